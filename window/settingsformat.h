#ifndef NUMBRAVA_SETTINGSFORMAT_H
#define NUMBRAVA_SETTINGSFORMAT_H

#include <QMetaType>
#include <QSettings>

// The saved games' INI file, read and written byte for byte as the toolkit's
// own INI format does for what this program stores, with one difference that
// matters: a write that did not reach the file in full reports failure, so
// the settings store never puts a truncated file in place of the last good
// one (the toolkit's own INI writer misses a write that fails while the last
// buffered bytes go out, as on a full disk). The program reads its file
// through the toolkit's store in this format; its saves are the same text
// (iniText), which the saves' writer puts on disk beside the GUI thread.
//
// Values the program never writes (quoted or escaped text, lists, typed
// values) are kept as they stand in the file and written back unchanged.
struct IniRawValue
{
    QString text;
};
Q_DECLARE_METATYPE(IniRawValue)

// The toolkit's INI text of one map of keys ("Group/key") and values.
QByteArray iniText(const QSettings::SettingsMap &map);

// Parses INI text as the settings store reads its file.
QSettings::SettingsMap parseIniText(const QByteArray &text);

// The read and write functions of the registered format. The write fails
// when any byte could not be written or flushed to the device.
bool readIniFile(QIODevice &device, QSettings::SettingsMap &map);
bool writeIniFile(QIODevice &device, const QSettings::SettingsMap &map);

// The format "ini" built from the two functions above, registered once; the
// store's file lies where the toolkit's INI files of the same scope lie.
QSettings::Format checkedIniFormat();

#endif // NUMBRAVA_SETTINGSFORMAT_H

#ifndef NUMBRAVA_SETTINGSFORMAT_H
#define NUMBRAVA_SETTINGSFORMAT_H

#include <QByteArray>
#include <QSettings>

// The saved games' INI file. The toolkit's own INI store reads it, so the
// program sees in a file whatever the toolkit, and so every earlier version
// of the game, sees in it, also in a file a person or another tool edited.
// The program writes the file itself (iniText), with the bytes the toolkit's
// own INI writer writes for the same keys and values: the saves' writer puts
// them on disk beside the GUI thread and, unlike the toolkit's store,
// notices a write that did not reach the disk in full.

// Every key of the store with the value the store gives for it; nothing of a
// store whose reading throws.
QSettings::SettingsMap readSettings(const QSettings &file);

// The toolkit's INI text of one map of keys ("Group/key") and values, as
// its store writes it for the same map. It differs where the toolkit's
// writer would change what its reader reads, only ever for what a file, not
// the program, put in the map: a group named "general" in another spelling
// than "General" keeps its spelling (the toolkit's writer spells them all
// "General", so the group would read back under another name wherever keys
// are case sensitive); a typed value the older stream form cannot carry is
// written in the newer one; and a date and time in a time zone the toolkit
// does not know, on which its writer crashes, is written as the invalid
// date and time it equals.
QByteArray iniText(const QSettings::SettingsMap &map);

#endif // NUMBRAVA_SETTINGSFORMAT_H

#ifndef NUMBRAVA_SETTINGSFOLDER_H
#define NUMBRAVA_SETTINGSFOLDER_H

#include <QSettings>
#include <QString>

// The folder that holds the saved games, NumbravaApp.ini, in a store of the
// given format: the format the main window's store has. The toolkit keeps one
// parsed copy of a file for every store that opens it, and on Windows a store
// of another case sensitivity would not find the saved keys in that copy.
// Only the path is worked out: the file is neither created nor written.
QString settingsFolder(QSettings::Format format);

#endif // NUMBRAVA_SETTINGSFOLDER_H

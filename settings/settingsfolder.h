#ifndef NUMBRAVA_SETTINGSFOLDER_H
#define NUMBRAVA_SETTINGSFOLDER_H

#include <QString>

// The saved games' file, NumbravaApp.ini, where the toolkit's INI store of
// the main window keeps it. Only the path is worked out: no file is read,
// created or written, for what stands there may be no file that can be read
// (a named pipe would hold the start for good).
QString settingsFilePath();

#endif // NUMBRAVA_SETTINGSFOLDER_H

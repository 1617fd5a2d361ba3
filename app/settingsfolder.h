#ifndef NUMBRAVA_SETTINGSFOLDER_H
#define NUMBRAVA_SETTINGSFOLDER_H

#include <QString>

// The folder that holds the saved games, NumbravaApp.ini. Only the path is
// worked out: the file is neither created nor written.
QString settingsFolder();

#endif // NUMBRAVA_SETTINGSFOLDER_H

#ifndef NUMBRAVA_SETTINGSFOLDER_H
#define NUMBRAVA_SETTINGSFOLDER_H

#include <QString>

// The saved games' file, NumbravaApp.ini, where the toolkit's INI store of
// the main window keeps it. Only the path is worked out: no file is read,
// created or written, for what stands there may be no file that can be read
// (a named pipe would hold the start for good).
QString settingsFilePath();

// What keeps saves from reaching exactly that file, known before any save
// is tried.
struct SettingsFileProblem
{
    enum Kind {
        None,
        // The file lies in the folder an environment variable names
        // (XDG_CONFIG_HOME, or HOME without it) with bytes that are no text
        // in the locale's encoding: the toolkit read them as other
        // characters, and its path names another folder.
        FolderNameNotInLocale,
        // The path is too long for the temporary file a save writes beside
        // the file before it takes the file's place.
        PathTooLong,
    };
    Kind kind = None;
    QString variable; // the variable, for FolderNameNotInLocale
};

SettingsFileProblem settingsFileProblem(const QString &fileName);

#endif // NUMBRAVA_SETTINGSFOLDER_H

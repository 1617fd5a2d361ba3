#ifndef NUMBRAVA_SETTINGSNAME_H
#define NUMBRAVA_SETTINGSNAME_H

#include <QString>

// The organisation and application name the saved games are kept under: the
// folder NumbravaApp and the file NumbravaApp.ini in the user's settings
// folder. The program's organisation name is the same, so that every store
// the toolkit opens for the program finds the same file.
inline QString settingsName()
{
    return QStringLiteral("NumbravaApp");
}

#endif // NUMBRAVA_SETTINGSNAME_H

#ifndef NUMBRAVA_UNREADABLESETTINGS_H
#define NUMBRAVA_UNREADABLESETTINGS_H

#include <QString>
#include <QStringList>

// Makes sure the main window's INI store can read the saved games' file at
// filePath, and the organisation's file it reads as well, before it opens
// them. What stands there and is no regular file (a named pipe, a socket, a
// folder, a link to nothing), or a file whose reading throws (a damaged value
// that claims a list of billions of items), is moved aside, beside it, to a
// name that says so: nothing the player had is deleted, and the next start
// finds no such file. Returns the new names, none when every file stays. A
// file that reads well is left decoded in the toolkit's copy, which the
// window's store then takes.
QStringList setAsideUnreadableSettings(const QString &filePath);

#endif // NUMBRAVA_UNREADABLESETTINGS_H

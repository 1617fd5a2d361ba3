#ifndef NUMBRAVA_SETASIDEBOX_H
#define NUMBRAVA_SETASIDEBOX_H

#include <QStringList>

class QWidget;

// Tells the player, once, that the saved games could not be read and where
// the files that held them now are; returns when the player has closed the box.
void tellSettingsSetAside(QWidget *pParent, const QStringList &asidePaths);

#endif // NUMBRAVA_SETASIDEBOX_H

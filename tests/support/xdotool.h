#ifndef NUMBRAVA_XDOTOOL_H
#define NUMBRAVA_XDOTOOL_H

#include <QString>
#include <QStringList>

// Types keys on the X display as the user would, through the XTEST extension:
// "xdotool key KEYS", for instance "Escape" or "ctrl+shift+F5". True once
// xdotool has sent them all.
bool xdotoolKey(const QString &keys);

// Types the keys one after another, nGapMs apart, as a fast typist does.
bool xdotoolKeys(const QStringList &keys, int nGapMs);

#endif // NUMBRAVA_XDOTOOL_H

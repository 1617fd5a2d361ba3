#ifndef NUMBRAVA_FOREGROUNDRIGHT_H
#define NUMBRAVA_FOREGROUNDRIGHT_H

#include <QtGlobal>

// Lets another process of the player's bring its window to the front. On
// Windows only the process that has the foreground, or one it allows, may
// take it; a running game asked by a new start to show itself would only
// flash its taskbar button otherwise. Elsewhere it does nothing.
void allowToTakeForeground(qint64 nPid);

#endif // NUMBRAVA_FOREGROUNDRIGHT_H

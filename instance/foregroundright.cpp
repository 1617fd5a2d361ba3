#include "foregroundright.h"

#ifdef Q_OS_WIN
#include <qt_windows.h>
#endif

void allowToTakeForeground(qint64 nPid)
{
#ifdef Q_OS_WIN
    // Fails harmlessly when this process has no foreground right to give.
    AllowSetForegroundWindow(static_cast<DWORD>(nPid));
#else
    Q_UNUSED(nPid)
#endif
}

#include "pendinginput.h"

#include <qpa/qwindowsysteminterface.h>

#ifdef Q_OS_WIN
void playPendingKeyboardMessages();
#endif

void playPendingInput()
{
#ifdef Q_OS_WIN
    playPendingKeyboardMessages();
#endif
    // What the display sent before the Esc has been read by now: it waits in
    // the toolkit's queue of window-system events, in its order. (The
    // portal's Esc, which comes over the session bus, is handed on only once
    // the toolkit has caught up with the display.)
    QWindowSystemInterface::flushWindowSystemEvents(QEventLoop::AllEvents);
}

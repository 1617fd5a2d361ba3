#include <QCoreApplication>

#include <windows.h>

// Keyboard messages come after posted ones, so keys typed before the hot key
// may still wait in the thread's queue; they are handled while they are older
// than the hot-key message being handled now. Bounded: a held key's repeats
// keep coming.
void playPendingKeyboardMessages()
{
    const LONG nHotKeyTime = GetMessageTime();
    MSG message;
    for (int nRound = 0; nRound < 64; ++nRound) {
        if (!PeekMessageW(&message, nullptr, WM_KEYFIRST, WM_KEYLAST, PM_NOREMOVE) ||
            LONG(message.time - DWORD(nHotKeyTime)) > 0)
            return;
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

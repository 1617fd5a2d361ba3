#include "hotkeybackend.h"

#include <QGuiApplication>

std::unique_ptr<HotKeyBackend> createPlatformHotKeyBackend()
{
#if defined(Q_OS_WIN)
    // Hot keys belong to the thread, not to a window, so they work under any
    // Qt platform plugin.
    return createWindowsHotKeyBackend();
#elif defined(NUMBRAVA_HOTKEY_X11)
    // The same binary may run on X11, on Wayland or offscreen.
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        return createX11HotKeyBackend();
    }
    return createNoHotKeyBackend();
#else
    return createNoHotKeyBackend();
#endif
}

#include "hotkeybackend.h"

#include <QGuiApplication>

std::unique_ptr<HotKeyBackend> createPlatformHotKeyBackend()
{
#if defined(Q_OS_WIN)
    // Hot keys belong to the thread, not to a window, so they work under any
    // Qt platform plugin.
    return createWindowsHotKeyBackend();
#elif defined(NUMBRAVA_HOTKEY_X11)
    // The same binary may run on X11, on Wayland or offscreen. Under XWayland
    // an X key grab sees only the keys typed into X windows, so the desktop
    // portal is asked as well there, and the grab serves in X windows
    // whatever the portal answers.
    const QString platform = QGuiApplication::platformName();
    const bool bWaylandSession = qEnvironmentVariableIsSet("WAYLAND_DISPLAY") ||
        qEnvironmentVariable("XDG_SESSION_TYPE") == QLatin1String("wayland");
    if (platform == QLatin1String("xcb")) {
        if (bWaylandSession)
            return createPortalHotKeyBackend(createX11HotKeyBackend());
        return createX11HotKeyBackend();
    }
    if (platform.startsWith(QLatin1String("wayland")))
        return createPortalHotKeyBackend(nullptr);
    return createNoHotKeyBackend();
#else
    return createNoHotKeyBackend();
#endif
}

#include "displaycatchup.h"

#include <QGuiApplication>
#include <qpa/qplatformnativeinterface.h>

#include <dlfcn.h>

struct wl_display;

namespace {

// libwayland-client's wl_display_roundtrip(): it asks the compositor for an
// answer and dispatches on this thread every event of the main queue until
// the answer comes. The compositor handles a client's requests in order and
// sends its events in order, so every event it sent before has been
// dispatched by then. Qt's Wayland platform dispatches that queue on the GUI
// thread, keys into its queue of window-system events, and makes the same
// round trip itself.
using Roundtrip = int (*)(wl_display *);

class WaylandDisplayCatchUp : public DisplayCatchUp
{
public:
    explicit WaylandDisplayCatchUp(QObject *pParent)
        : DisplayCatchUp(pParent)
    {
        // The platform plugin has loaded the library: the game takes that
        // copy, and so needs it only where the plugin runs.
        m_pLibrary = dlopen("libwayland-client.so.0", RTLD_LAZY | RTLD_NOLOAD);
        if (m_pLibrary)
            m_roundtrip = reinterpret_cast<Roundtrip>(dlsym(m_pLibrary, "wl_display_roundtrip"));
        if (QPlatformNativeInterface *pNative = QGuiApplication::platformNativeInterface())
            m_pDisplay = static_cast<wl_display *>(
                pNative->nativeResourceForIntegration(QByteArrayLiteral("wl_display")));
    }

    ~WaylandDisplayCatchUp() override
    {
        if (m_pLibrary)
            dlclose(m_pLibrary);
    }

    // Without the library or the display, what is already read has to do.
    void start() override
    {
        if (m_roundtrip && m_pDisplay)
            m_roundtrip(m_pDisplay);
        emit caughtUp();
    }

private:
    void *m_pLibrary = nullptr;
    Roundtrip m_roundtrip = nullptr;
    wl_display *m_pDisplay = nullptr;
};

} // namespace

DisplayCatchUp *createWaylandDisplayCatchUp(QObject *pParent)
{
    return new WaylandDisplayCatchUp(pParent);
}

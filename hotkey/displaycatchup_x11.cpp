#include "displaycatchup.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QX11Info>

#include <xcb/xcb.h>

namespace {

// The program sends itself a message through the X server. The server
// handles a client's requests in order and sends its events in the order it
// makes them, so the message comes after every event the server sent before
// it; the toolkit's reader thread passes the events on in that order, and the
// GUI thread converts them in it. When the message reaches the native event
// filter, the events before it are converted.
class X11DisplayCatchUp : public DisplayCatchUp, public QAbstractNativeEventFilter
{
public:
    X11DisplayCatchUp(xcb_connection_t *pConnection, xcb_window_t nRootWindow, QObject *pParent)
        : DisplayCatchUp(pParent)
        , m_pConnection(pConnection)
        , m_nRootWindow(nRootWindow)
    {
    }

    ~X11DisplayCatchUp() override
    {
        if (m_nWindow != XCB_NONE) {
            xcb_destroy_window(m_pConnection, m_nWindow);
            xcb_flush(m_pConnection);
        }
    }

    void start() override
    {
        if (m_nWindow == XCB_NONE) {
            // Never mapped, and no other client knows of it.
            m_nWindow = xcb_generate_id(m_pConnection);
            xcb_create_window(m_pConnection, XCB_COPY_FROM_PARENT, m_nWindow, m_nRootWindow, 0, 0,
                              1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0,
                              nullptr);
        }
        if (!m_bWaiting) {
            QCoreApplication::instance()->installNativeEventFilter(this);
            m_bWaiting = true;
        }
        // Only the last message sent ends the wait.
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = m_nWindow;
        message.type = XCB_ATOM_NONE;
        message.data.data32[0] = ++m_nSent;
        // Without an event mask the server sends it to the window's maker
        // alone.
        xcb_send_event(m_pConnection, false, m_nWindow, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char *>(&message));
        xcb_flush(m_pConnection);
    }

    bool nativeEventFilter(const QByteArray &eventType, void *message, long *) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        const auto *pEvent = static_cast<const xcb_generic_event_t *>(message);
        // A sent event carries the top bit.
        if ((pEvent->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
            return false;
        const auto *pMessage = reinterpret_cast<const xcb_client_message_event_t *>(pEvent);
        if (pMessage->window != m_nWindow)
            return false;
        if (pMessage->data.data32[0] == m_nSent) {
            m_bWaiting = false;
            QCoreApplication::instance()->removeNativeEventFilter(this);
            emit caughtUp();
        }
        // The toolkit has no window of that name to give it to.
        return true;
    }

private:
    xcb_connection_t *m_pConnection;
    xcb_window_t m_nRootWindow;
    xcb_window_t m_nWindow = XCB_NONE; // the messages' window, made at the first start
    quint32 m_nSent = 0; // the number of the last message sent
    bool m_bWaiting = false; // the filter is installed
};

} // namespace

DisplayCatchUp *createX11DisplayCatchUp(QObject *pParent)
{
    return new X11DisplayCatchUp(QX11Info::connection(), QX11Info::appRootWindow(), pParent);
}

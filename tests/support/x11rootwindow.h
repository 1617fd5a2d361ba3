#ifndef NUMBRAVA_X11ROOTWINDOW_H
#define NUMBRAVA_X11ROOTWINDOW_H

#include <QString>
#include <QtTest>

#include <xcb/xcb.h>

// The root window of the test's X display, and a connection the test keeps
// to the end. Xvfb starts over when its last client leaves, and that clears
// the root window's properties; the AT-SPI bus launcher leaves the display
// right after it has put the accessibility bus's address there, so the test
// stays on it, as a desktop always has clients (its window manager at least).
class X11RootWindow
{
public:
    ~X11RootWindow()
    {
        if (m_pDisplay)
            xcb_disconnect(m_pDisplay);
    }

    // The test's display, or another one (":N"). Right after an earlier
    // session has left, the server may still be starting over and turn
    // clients away.
    bool connect(const QString &display = QString())
    {
        const QByteArray name = display.toLatin1();
        const bool bConnected = QTest::qWaitFor(
            [&] {
                if (m_pDisplay)
                    xcb_disconnect(m_pDisplay);
                m_pDisplay = xcb_connect(name.isEmpty() ? nullptr : name.constData(), nullptr);
                return xcb_connection_has_error(m_pDisplay) == 0;
            },
            20000);
        if (bConnected)
            m_root = xcb_setup_roots_iterator(xcb_get_setup(m_pDisplay)).data->root;
        return bConnected;
    }

    // A string property, empty when the root window has none of that name.
    QString property(const char *name) const
    {
        const xcb_get_property_cookie_t cookie =
            xcb_get_property(m_pDisplay, 0, m_root, atom(name), XCB_ATOM_ANY, 0, 1024);
        xcb_get_property_reply_t *pReply = xcb_get_property_reply(m_pDisplay, cookie, nullptr);
        if (!pReply)
            return QString();
        const QString value =
            QString::fromLatin1(static_cast<const char *>(xcb_get_property_value(pReply)),
                                xcb_get_property_value_length(pReply));
        free(pReply);
        return value;
    }

    bool hasProperty(const char *name) const { return !property(name).isEmpty(); }

    void deleteProperty(const char *name)
    {
        xcb_delete_property(m_pDisplay, m_root, atom(name));
        xcb_flush(m_pDisplay);
    }

private:
    xcb_atom_t atom(const char *name) const
    {
        const xcb_intern_atom_cookie_t cookie =
            xcb_intern_atom(m_pDisplay, 0, uint16_t(qstrlen(name)), name);
        xcb_intern_atom_reply_t *pReply = xcb_intern_atom_reply(m_pDisplay, cookie, nullptr);
        const xcb_atom_t atom = pReply ? pReply->atom : xcb_atom_t(XCB_ATOM_NONE);
        free(pReply);
        return atom;
    }

    xcb_connection_t *m_pDisplay = nullptr;
    xcb_window_t m_root = 0;
};

#endif // NUMBRAVA_X11ROOTWINDOW_H

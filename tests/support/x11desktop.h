#ifndef NUMBRAVA_X11DESKTOP_H
#define NUMBRAVA_X11DESKTOP_H

#include "x11screen.h"

#include <QByteArray>
#include <QRect>
#include <QSize>
#include <QVector>

#include <xcb/xcb.h>

#include <cstring>

// A window's size hints as its program set them (WM_NORMAL_HINTS), in the
// device's pixels.
struct SizeHints
{
    QSize minimum;
    QSize increment;
    QSize base;
};

// What a test does to an X desktop and asks of it beyond the screen's
// windows and pixels: the desktop's X resources (Xft.dpi, as xrdb -merge sets
// them), a panel along the bottom edge that takes room from the windows, the
// work area the window manager leaves them, and a window's size hints. The
// connection, and with it the panel, stays until the object goes.
class X11Desktop : public X11Screen
{
public:
    bool isConnected() const { return xcb_connection_has_error(m_pConnection) == 0; }

    // Adds resource lines ("Xft.dpi: 144") to those on the root window, which
    // programs read as they start. Xvfb clears them when its last client
    // leaves, unless it runs with -noreset.
    void mergeResources(const QByteArray &lines)
    {
        QByteArray resources = rootText(XCB_ATOM_RESOURCE_MANAGER);
        if (!resources.isEmpty() && !resources.endsWith('\n'))
            resources += '\n';
        resources += lines;
        if (!resources.endsWith('\n'))
            resources += '\n';
        xcb_change_property(m_pConnection, XCB_PROP_MODE_REPLACE, m_pScreen->root,
                            XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING, 8,
                            uint32_t(resources.size()), resources.constData());
        sync();
    }

    // A dock nHeight device pixels high along the screen's bottom edge, which
    // the window manager keeps free of other windows, as a desktop's task bar.
    void addPanel(int nHeight)
    {
        const xcb_window_t panel = xcb_generate_id(m_pConnection);
        const int nTop = m_pScreen->height_in_pixels - nHeight;
        xcb_create_window(m_pConnection, XCB_COPY_FROM_PARENT, panel, m_pScreen->root, 0,
                          int16_t(nTop), m_pScreen->width_in_pixels, uint16_t(nHeight), 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, m_pScreen->root_visual, 0, nullptr);
        const xcb_atom_t dock = atom("_NET_WM_WINDOW_TYPE_DOCK");
        xcb_change_property(m_pConnection, XCB_PROP_MODE_REPLACE, panel,
                            atom("_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM, 32, 1, &dock);
        // left, right, top, bottom, then each side's start and end.
        const uint32_t strut[12] = {0, 0, 0, uint32_t(nHeight),
                                    0, 0, 0, 0,
                                    0, 0, 0, uint32_t(m_pScreen->width_in_pixels - 1)};
        xcb_change_property(m_pConnection, XCB_PROP_MODE_REPLACE, panel,
                            atom("_NET_WM_STRUT_PARTIAL"), XCB_ATOM_CARDINAL, 32, 12, strut);
        xcb_map_window(m_pConnection, panel);
        sync();
    }

    // The room the window manager leaves to windows on the first desktop.
    QRect workArea() const
    {
        const QVector<quint32> area = property(m_pScreen->root, "_NET_WORKAREA");
        if (area.size() < 4)
            return QRect();
        return QRect(int(area[0]), int(area[1]), int(area[2]), int(area[3]));
    }

    SizeHints sizeHints(xcb_window_t window) const
    {
        // flags, x, y, width, height, minimum, maximum, increment, aspects,
        // base, gravity
        const QVector<quint32> hints = property(window, "WM_NORMAL_HINTS");
        SizeHints sizes;
        if (hints.size() < 17)
            return sizes;
        constexpr quint32 minimumGiven = 1u << 4;
        constexpr quint32 incrementGiven = 1u << 6;
        constexpr quint32 baseGiven = 1u << 8;
        if (hints[0] & minimumGiven)
            sizes.minimum = QSize(int(hints[5]), int(hints[6]));
        if (hints[0] & incrementGiven)
            sizes.increment = QSize(int(hints[9]), int(hints[10]));
        if (hints[0] & baseGiven)
            sizes.base = QSize(int(hints[15]), int(hints[16]));
        return sizes;
    }

private:
    // Waits until the server has handled every request sent before.
    void sync() const
    {
        std::free(
            xcb_get_input_focus_reply(m_pConnection, xcb_get_input_focus(m_pConnection), nullptr));
    }

    QByteArray rootText(xcb_atom_t property) const
    {
        Reply<xcb_get_property_reply_t> reply(
            xcb_get_property_reply(m_pConnection,
                                   xcb_get_property(m_pConnection, 0, m_pScreen->root, property,
                                                    XCB_ATOM_STRING, 0, 1u << 20),
                                   nullptr));
        if (!reply || reply->format != 8)
            return QByteArray();
        return QByteArray(static_cast<const char *>(xcb_get_property_value(reply.get())),
                          xcb_get_property_value_length(reply.get()));
    }
};

#endif // NUMBRAVA_X11DESKTOP_H

/*
 * Each query sends its request over one xcb connection and blocks for the reply, so it tells how
 * things stand at that moment; only the screen's description is kept from the start. A query that
 * gets no usable reply gives an empty or false result instead of an error, and the window
 * manager's properties all come through property().
 */
#ifndef NUMBRAVA_X11SCREEN_H
#define NUMBRAVA_X11SCREEN_H

#include <QImage>
#include <QRect>
#include <QSize>
#include <QVector>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

struct FreeDeleter
{
    // xcb allocates replies with malloc, so they need free, not delete.
    void operator()(void *p) const { std::free(p); }
};
template<typename T>
using Reply = std::unique_ptr<T, FreeDeleter>;

// What a test asks the X server, in the device's pixels: the screen, where
// the window manager put a window and how it framed it, and the screen's
// pixels.
class X11Screen
{
public:
    X11Screen()
        : m_pConnection(xcb_connect(nullptr, nullptr))
    {
        // This points into the setup data that the connection owns, so it must not be used after
        // xcb_disconnect.
        m_pScreen = xcb_setup_roots_iterator(xcb_get_setup(m_pConnection)).data;
    }
    ~X11Screen() { xcb_disconnect(m_pConnection); }

    QSize size() const { return QSize(m_pScreen->width_in_pixels, m_pScreen->height_in_pixels); }

    // The window's inside, in screen coordinates.
    QRect clientRect(xcb_window_t window) const
    {
        Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(
            m_pConnection, xcb_get_geometry(m_pConnection, window), nullptr));
        // The geometry's own x and y are relative to the parent, which is the frame once the
        // window is reparented, so the inside's corner is translated to the root instead.
        Reply<xcb_translate_coordinates_reply_t> origin(xcb_translate_coordinates_reply(
            m_pConnection, xcb_translate_coordinates(m_pConnection, window, m_pScreen->root, 0, 0),
            nullptr));
        if (!geometry || !origin)
            return QRect();
        return QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
    }

    // The inside with the window manager's title bar and borders around it.
    QRect frameRect(xcb_window_t window) const
    {
        const QVector<quint32> extents = property(window, "_NET_FRAME_EXTENTS");
        if (extents.size() != 4)
            return QRect();
        // The extents come as left, right, top, bottom: with 5, 5, 30, 5 an inside of 400x300 at
        // (105, 130) gives a frame of 410x335 at (100, 100).
        return clientRect(window).adjusted(-int(extents[0]), -int(extents[2]), int(extents[1]),
                                           int(extents[3]));
    }

    // Whether the window manager has put the window into a frame of its own.
    bool isReparented(xcb_window_t window) const
    {
        Reply<xcb_query_tree_reply_t> tree(
            xcb_query_tree_reply(m_pConnection, xcb_query_tree(m_pConnection, window), nullptr));
        return tree && tree->parent != tree->root;
    }

    bool isMaximised(xcb_window_t window) const
    {
        // Both atoms are needed, as a window maximised in one direction carries just one; without
        // the property the list is empty and the answer false.
        const QVector<quint32> state = property(window, "_NET_WM_STATE");
        return state.contains(atom("_NET_WM_STATE_MAXIMIZED_VERT")) &&
            state.contains(atom("_NET_WM_STATE_MAXIMIZED_HORZ"));
    }

    QImage grab() const
    {
        const QSize screen = size();
        Reply<xcb_get_image_reply_t> image(xcb_get_image_reply(
            m_pConnection,
            xcb_get_image(m_pConnection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_pScreen->root, 0, 0,
                          screen.width(), screen.height(), ~0u),
            nullptr));
        // Xvfb's 24-bit screens keep 32 bits a pixel, blue first.
        if (!image || image->depth != 24 ||
            xcb_get_image_data_length(image.get()) != screen.width() * screen.height() * 4)
            return QImage();
        // QImage only wraps the reply's bytes, which are freed on return, so the copy is what
        // makes the result outlive this call.
        return QImage(xcb_get_image_data(image.get()), screen.width(), screen.height(),
                      QImage::Format_RGB32)
            .copy();
    }

protected:
    xcb_atom_t atom(const char *name) const
    {
        Reply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
            m_pConnection, xcb_intern_atom(m_pConnection, 0, std::strlen(name), name), nullptr));
        return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

    QVector<quint32> property(xcb_window_t window, const char *name) const
    {
        // The length counts 32-bit units, so at most 64 values are read. A property that is not
        // set comes back with format 0 and gives an empty list.
        Reply<xcb_get_property_reply_t> reply(
            xcb_get_property_reply(m_pConnection,
                                   xcb_get_property(m_pConnection, 0, window, atom(name),
                                                    XCB_GET_PROPERTY_TYPE_ANY, 0, 64),
                                   nullptr));
        QVector<quint32> values;
        if (!reply || reply->format != 32)
            return values;
        const auto *pData = static_cast<const quint32 *>(xcb_get_property_value(reply.get()));
        // The length is in bytes: 16 bytes make 4 values.
        for (int i = 0; i < xcb_get_property_value_length(reply.get()) / 4; ++i)
            values.append(pData[i]);
        return values;
    }

    xcb_connection_t *m_pConnection;
    xcb_screen_t *m_pScreen;
};

#endif // NUMBRAVA_X11SCREEN_H

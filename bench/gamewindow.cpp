/*
 * Finds a named window by walking the X window tree with blocking XCB requests. findShownWindow
 * takes windows off a pending list, adds their children, and tests name, then viewability, then
 * size. The helpers each wait for their reply, turn a missing one into an empty or zero result,
 * and free it, so a window that vanishes during the walk is merely passed over.
 */
#include "gamewindow.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The value of a text property, or "" when the window has none.
std::string textProperty(xcb_connection_t *pConnection, xcb_window_t window, xcb_atom_t property,
                         xcb_atom_t type)
{
    // The length counts 32-bit units, so at most 1024 bytes are read and a longer text is cut
    // there.
    xcb_get_property_reply_t *pReply = xcb_get_property_reply(
        pConnection, xcb_get_property(pConnection, 0, window, property, type, 0, 256), nullptr);
    std::string text;
    if (pReply && pReply->format == 8)
        text.assign(static_cast<const char *>(xcb_get_property_value(pReply)),
                    std::size_t(xcb_get_property_value_length(pReply)));
    std::free(pReply);
    return text;
}

// The EWMH name in UTF-8 if the window has one, else the ICCCM one.
std::string windowName(xcb_connection_t *pConnection, xcb_window_t window)
{
    const xcb_atom_t netWmName = internAtom(pConnection, "_NET_WM_NAME");
    const xcb_atom_t utf8String = internAtom(pConnection, "UTF8_STRING");
    const std::string name = textProperty(pConnection, window, netWmName, utf8String);
    return name.empty()
        ? textProperty(pConnection, window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY)
        : name;
}

bool isViewable(xcb_connection_t *pConnection, xcb_window_t window)
{
    xcb_get_window_attributes_reply_t *pReply = xcb_get_window_attributes_reply(
        pConnection, xcb_get_window_attributes(pConnection, window), nullptr);
    // Viewable is stricter than mapped: a mapped window inside an unmapped parent does not count.
    const bool bViewable = pReply && pReply->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(pReply);
    return bViewable;
}

// Where the window's inside is, in root coordinates.
ShownWindow placeOf(xcb_connection_t *pConnection, xcb_window_t root, xcb_window_t window)
{
    ShownWindow shown;
    xcb_get_geometry_reply_t *pGeometry =
        xcb_get_geometry_reply(pConnection, xcb_get_geometry(pConnection, window), nullptr);
    // Geometry gives a position relative to the parent, which may be a frame, so the window's own
    // origin (0, 0) is translated to the root instead.
    xcb_translate_coordinates_reply_t *pPlace = xcb_translate_coordinates_reply(
        pConnection, xcb_translate_coordinates(pConnection, window, root, 0, 0), nullptr);
    if (pGeometry && pPlace) {
        shown.window = window;
        shown.x = pPlace->dst_x;
        shown.y = pPlace->dst_y;
        shown.width = pGeometry->width;
        shown.height = pGeometry->height;
    }
    std::free(pGeometry);
    std::free(pPlace);
    return shown;
}

std::vector<xcb_window_t> children(xcb_connection_t *pConnection, xcb_window_t window)
{
    xcb_query_tree_reply_t *pReply =
        xcb_query_tree_reply(pConnection, xcb_query_tree(pConnection, window), nullptr);
    std::vector<xcb_window_t> windows;
    if (pReply) {
        const xcb_window_t *pChildren = xcb_query_tree_children(pReply);
        windows.assign(pChildren, pChildren + xcb_query_tree_children_length(pReply));
    }
    std::free(pReply);
    return windows;
}

} // namespace

xcb_atom_t internAtom(xcb_connection_t *pConnection, const char *name)
{
    // The 0 makes the server create the atom if no client has interned that name yet.
    xcb_intern_atom_reply_t *pReply = xcb_intern_atom_reply(
        pConnection, xcb_intern_atom(pConnection, 0, std::strlen(name), name), nullptr);
    const xcb_atom_t atom = pReply ? pReply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(pReply);
    return atom;
}

ShownWindow findShownWindow(xcb_connection_t *pConnection, xcb_window_t root,
                            const std::string &name)
{
    ShownWindow best;
    std::vector<xcb_window_t> pending = children(pConnection, root);
    while (!pending.empty()) {
        const xcb_window_t window = pending.back();
        pending.pop_back();
        // Children are queued before the name test, because a frame with another name may still
        // hold the window sought.
        const std::vector<xcb_window_t> inner = children(pConnection, window);
        pending.insert(pending.end(), inner.begin(), inner.end());
        if (windowName(pConnection, window) != name || !isViewable(pConnection, window))
            continue;
        const ShownWindow shown = placeOf(pConnection, root, window);
        // The best area starts at 0, so a failed placeOf never wins, equal areas keep the earlier
        // find, and no match returns XCB_WINDOW_NONE.
        if (shown.width * shown.height > best.width * best.height)
            best = shown;
    }
    return best;
}

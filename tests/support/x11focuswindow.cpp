// x11focuswindow
//
// Another X client with the keyboard focus: maps a small window on the default
// screen, gives it the input focus, prints "focused" once the server confirms
// it, and stays until its standard input closes. Prints "unfocused" and exits
// with 1 when the focus could not be set.

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

int main()
{
    xcb_connection_t *pConnection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(pConnection)) {
        std::fprintf(stderr, "x11focuswindow: cannot open the display\n");
        xcb_disconnect(pConnection);
        return 2;
    }
    const xcb_screen_t *pScreen = xcb_setup_roots_iterator(xcb_get_setup(pConnection)).data;

    const xcb_window_t window = xcb_generate_id(pConnection);
    const uint32_t eventMask = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_KEY_PRESS;
    xcb_create_window(pConnection, XCB_COPY_FROM_PARENT, window, pScreen->root, 0, 0, 320, 200, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, pScreen->root_visual, XCB_CW_EVENT_MASK,
                      &eventMask);
    const char title[] = "x11focuswindow";
    xcb_change_property(pConnection, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME,
                        XCB_ATOM_STRING, 8, std::strlen(title), title);
    xcb_map_window(pConnection, window);
    xcb_flush(pConnection);

    // Only a viewable window can take the focus.
    while (xcb_generic_event_t *pEvent = xcb_wait_for_event(pConnection)) {
        const bool mapped = (pEvent->response_type & ~0x80) == XCB_MAP_NOTIFY;
        std::free(pEvent);
        if (mapped) {
            break;
        }
    }
    xcb_set_input_focus(pConnection, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
    xcb_get_input_focus_reply_t *pFocus =
        xcb_get_input_focus_reply(pConnection, xcb_get_input_focus(pConnection), nullptr);
    const bool focused = pFocus && pFocus->focus == window;
    std::free(pFocus);
    std::puts(focused ? "focused" : "unfocused");
    std::fflush(stdout);

    if (focused) {
        while (std::getchar() != EOF) {}
    }
    xcb_disconnect(pConnection);
    return focused ? 0 : 1;
}

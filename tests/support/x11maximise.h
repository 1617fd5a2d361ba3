#ifndef NUMBRAVA_X11MAXIMISE_H
#define NUMBRAVA_X11MAXIMISE_H

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

// Asks the window manager to maximise the window or to give it back its
// normal size, as its title bar's button does: a _NET_WM_STATE message to
// the root window. True once the server has taken it.
inline bool setMaximised(xcb_window_t window, bool bMaximised)
{
    xcb_connection_t *pConnection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(pConnection)) {
        xcb_disconnect(pConnection);
        return false;
    }
    const auto atom = [&](const char *name) {
        xcb_intern_atom_reply_t *pReply = xcb_intern_atom_reply(
            pConnection, xcb_intern_atom(pConnection, 0, uint16_t(std::strlen(name)), name),
            nullptr);
        const xcb_atom_t value = pReply ? pReply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(pReply);
        return value;
    };
    xcb_client_message_event_t message;
    std::memset(&message, 0, sizeof message);
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = atom("_NET_WM_STATE");
    message.data.data32[0] = bMaximised ? 1 : 0; // _NET_WM_STATE_ADD, _NET_WM_STATE_REMOVE
    message.data.data32[1] = atom("_NET_WM_STATE_MAXIMIZED_VERT");
    message.data.data32[2] = atom("_NET_WM_STATE_MAXIMIZED_HORZ");
    message.data.data32[3] = 1; // from an application
    xcb_screen_t *pScreen = xcb_setup_roots_iterator(xcb_get_setup(pConnection)).data;
    xcb_generic_error_t *pError =
        xcb_request_check(pConnection,
                          xcb_send_event_checked(pConnection, 0, pScreen->root,
                                                 XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT |
                                                     XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                                                 reinterpret_cast<const char *>(&message)));
    const bool bSent = pError == nullptr;
    std::free(pError);
    xcb_disconnect(pConnection);
    return bSent;
}

#endif // NUMBRAVA_X11MAXIMISE_H

// x11closewindow WINDOW
//
// Asks the X client that owns WINDOW (a decimal or 0x-prefixed window id) to
// close it, as a window manager's close button does: a WM_DELETE_WINDOW
// message of the WM_PROTOCOLS kind. Exits with 0 once the server has taken it.

#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

xcb_atom_t internAtom(xcb_connection_t *pConnection, const char *name)
{
    xcb_intern_atom_reply_t *pReply = xcb_intern_atom_reply(
        pConnection, xcb_intern_atom(pConnection, 0, std::strlen(name), name), nullptr);
    const xcb_atom_t atom = pReply ? pReply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(pReply);
    return atom;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: x11closewindow WINDOW\n");
        return 2;
    }
    const xcb_window_t window = xcb_window_t(std::strtoul(argv[1], nullptr, 0));
    xcb_connection_t *pConnection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(pConnection)) {
        std::fprintf(stderr, "x11closewindow: cannot open the display\n");
        xcb_disconnect(pConnection);
        return 2;
    }

    xcb_client_message_event_t message;
    std::memset(&message, 0, sizeof message);
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = internAtom(pConnection, "WM_PROTOCOLS");
    message.data.data32[0] = internAtom(pConnection, "WM_DELETE_WINDOW");
    message.data.data32[1] = XCB_CURRENT_TIME;
    // Checked, so the server has taken the message before this client goes:
    // requests still in flight at a disconnect may be dropped.
    xcb_generic_error_t *pError =
        xcb_request_check(pConnection,
                          xcb_send_event_checked(pConnection, 0, window, XCB_EVENT_MASK_NO_EVENT,
                                                 reinterpret_cast<const char *>(&message)));
    const int nResult = pError ? 1 : 0;
    if (pError)
        std::fprintf(stderr, "x11closewindow: the server refused the message (%d)\n",
                     pError->error_code);
    std::free(pError);
    xcb_disconnect(pConnection);
    return nResult;
}

// x11grabber KEYSYM [MODIFIERS]
//
// Another X client holding a key: grabs KEYSYM (an X keysym name such as
// "Escape") under the modifier mask MODIFIERS (a number, default 0) on the
// root window of the default screen. Prints "grabbed" when the server granted
// the grab and then keeps it until its standard input closes; prints "refused"
// and exits with 1 when another client holds the key already.

#include <X11/Xlib.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::vector<xcb_keycode_t> keycodesOf(xcb_connection_t *pConnection, xcb_keysym_t keysym)
{
    std::vector<xcb_keycode_t> keycodes;
    xcb_key_symbols_t *pSymbols = xcb_key_symbols_alloc(pConnection);
    if (xcb_keycode_t *pFound = xcb_key_symbols_get_keycode(pSymbols, keysym)) {
        for (const xcb_keycode_t *pKeycode = pFound; *pKeycode != XCB_NO_SYMBOL; ++pKeycode) {
            keycodes.push_back(*pKeycode);
        }
        std::free(pFound);
    }
    xcb_key_symbols_free(pSymbols);
    return keycodes;
}

bool check(xcb_connection_t *pConnection, xcb_void_cookie_t cookie)
{
    xcb_generic_error_t *pError = xcb_request_check(pConnection, cookie);
    std::free(pError);
    return pError == nullptr;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: x11grabber KEYSYM [MODIFIERS]\n");
        return 2;
    }
    const KeySym keysym = XStringToKeysym(argv[1]);
    const uint16_t modifiers = argc == 3 ? uint16_t(std::stoul(argv[2], nullptr, 0)) : 0;

    xcb_connection_t *pConnection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(pConnection)) {
        std::fprintf(stderr, "x11grabber: cannot open the display\n");
        xcb_disconnect(pConnection);
        return 2;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(pConnection)).data->root;
    const std::vector<xcb_keycode_t> keycodes =
        keysym == NoSymbol ? std::vector<xcb_keycode_t>() : keycodesOf(pConnection, keysym);
    if (keycodes.empty()) {
        std::fprintf(stderr, "x11grabber: no key produces %s\n", argv[1]);
        xcb_disconnect(pConnection);
        return 2;
    }

    bool granted = true;
    for (const xcb_keycode_t keycode : keycodes) {
        granted = check(pConnection,
                        xcb_grab_key_checked(pConnection, 1, root, modifiers, keycode,
                                             XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC)) &&
            granted;
    }
    std::puts(granted ? "grabbed" : "refused");
    std::fflush(stdout);

    if (granted) {
        while (std::getchar() != EOF) {}
        // Ungrab and wait for the server, so that the keys are free once this
        // process has ended.
        for (const xcb_keycode_t keycode : keycodes) {
            check(pConnection, xcb_ungrab_key_checked(pConnection, keycode, root, modifiers));
        }
    }
    xcb_disconnect(pConnection);
    return granted ? 0 : 1;
}

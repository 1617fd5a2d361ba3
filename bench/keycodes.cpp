/*
 * Turns a key name into a keysym, and a keysym into the keycode that the server's current keyboard
 * mapping gives it.
 */
#include "keycodes.h"

#include <X11/keysym.h>

#include <cstdlib>

xcb_keysym_t keysymOf(const std::string &name)
{
    if (name == "Left")
        return XK_Left;
    if (name == "Up")
        return XK_Up;
    if (name == "Right")
        return XK_Right;
    if (name == "Down")
        return XK_Down;
    // Printable Latin-1 characters are their own keysyms.
    return name.size() == 1 ? xcb_keysym_t(static_cast<unsigned char>(name[0])) : 0;
}

xcb_keycode_t keycodeOf(xcb_connection_t *pConnection, xcb_keysym_t keysym)
{
    const xcb_setup_t *pSetup = xcb_get_setup(pConnection);
    const int nCodes = pSetup->max_keycode - pSetup->min_keycode + 1;
    xcb_get_keyboard_mapping_reply_t *pReply = xcb_get_keyboard_mapping_reply(
        pConnection, xcb_get_keyboard_mapping(pConnection, pSetup->min_keycode, nCodes), nullptr);
    xcb_keycode_t keycode = 0;
    if (pReply) {
        const xcb_keysym_t *pKeysyms = xcb_get_keyboard_mapping_keysyms(pReply);
        for (int n = 0; n < nCodes && keycode == 0; ++n) {
            // Each keycode owns a row of keysyms_per_keycode entries, and only its first,
            // unmodified one is compared. With min_keycode 8, a match at n = 30 gives keycode 38.
            // Keysym 0 is refused because it would match unassigned keys.
            if (keysym != 0 && pKeysyms[n * pReply->keysyms_per_keycode] == keysym)
                keycode = xcb_keycode_t(pSetup->min_keycode + n);
        }
    }
    std::free(pReply);
    return keycode;
}

/*
 * Matches arrow names exactly, case included, then falls back to a single byte's value: "a" gives
 * 97, "left" gives 0.
 */
#include "keynames.h"

#include <X11/keysym.h>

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

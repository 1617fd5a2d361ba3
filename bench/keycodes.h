#ifndef NUMBRAVA_KEYCODES_H
#define NUMBRAVA_KEYCODES_H

#include <xcb/xcb.h>

#include <string>

// Left, Up, Right, Down or one printable character; 0 for anything else.
xcb_keysym_t keysymOf(const std::string &name);

// The key that gives the keysym without a modifier, or 0.
xcb_keycode_t keycodeOf(xcb_connection_t *pConnection, xcb_keysym_t keysym);

#endif // NUMBRAVA_KEYCODES_H

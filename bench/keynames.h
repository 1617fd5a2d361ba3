#ifndef NUMBRAVA_KEYNAMES_H
#define NUMBRAVA_KEYNAMES_H

#include <xcb/xcb.h>

#include <string>

// The keysym a key named on the command line stands for: Left, Up, Right,
// Down or one printable character; 0 for anything else.
xcb_keysym_t keysymOf(const std::string &name);

#endif // NUMBRAVA_KEYNAMES_H

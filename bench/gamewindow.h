#ifndef NUMBRAVA_GAMEWINDOW_H
#define NUMBRAVA_GAMEWINDOW_H

#include <xcb/xcb.h>

#include <string>

// A window as the X server shows it: its id and its place on the screen.
struct ShownWindow
{
    xcb_window_t window = XCB_WINDOW_NONE;
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

xcb_atom_t internAtom(xcb_connection_t *pConnection, const char *name);

// The largest viewable window of that name anywhere under the root: a window
// manager puts the game's window inside a frame of its own, and Qt gives a
// hidden 1x1 helper window the same name.
ShownWindow findShownWindow(xcb_connection_t *pConnection, xcb_window_t root,
                            const std::string &name);

#endif // NUMBRAVA_GAMEWINDOW_H

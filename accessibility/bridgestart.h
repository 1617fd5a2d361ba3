#ifndef NUMBRAVA_BRIDGESTART_H
#define NUMBRAVA_BRIDGESTART_H

// Starts the toolkit's link to the screen readers' bus (AT-SPI) so that the
// game registers there however it finds the bus. Qt 5.15 as Debian builds it
// checks right after making the link whether a screen reader is on, and then
// builds its side of the bus before the bus's address, asked of the session
// bus, has come: nothing reaches the bus, and a reader never finds the game
// (a native Wayland game always, an X11 game where the root window names no
// bus). When the address comes, the link builds its side itself. So where
// the bus is found through the session bus, that early check is dropped.
// Call once, right after the application object is made.
void startAccessibilityBridge();

#endif // NUMBRAVA_BRIDGESTART_H

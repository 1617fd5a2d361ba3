#ifndef NUMBRAVA_WINDOWICON_H
#define NUMBRAVA_WINDOWICON_H

#include <QIcon>

// The product's window icon, shared by the main window and every message box:
// a picture drawn for each size up to 128 px, the small ones pixel by pixel.
// A screen of ratio 2 shows each size up to 64 px from the picture of twice
// its size, and the one whose double has no picture of its own, 48 px, from
// its @2x file.
QIcon productWindowIcon();

#endif // NUMBRAVA_WINDOWICON_H

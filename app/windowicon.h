#ifndef NUMBRAVA_WINDOWICON_H
#define NUMBRAVA_WINDOWICON_H

#include <QIcon>

// The product's window icon, shared by the main window and every message box:
// the small sizes come from their own pictures, 48 px and up from the one
// 120 px tile.
QIcon productWindowIcon();

#endif // NUMBRAVA_WINDOWICON_H

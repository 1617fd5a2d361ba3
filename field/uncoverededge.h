#ifndef NUMBRAVA_UNCOVEREDEDGE_H
#define NUMBRAVA_UNCOVEREDEDGE_H

class QWidget;

// At a fractional scale a window's backing store, whose size the toolkit
// takes from the window's size in whole logical pixels, can fall a device
// pixel short of the window itself: at 1.75 a window 874 pixels wide holds
// 499 logical pixels, 873.25 device pixels, stored as 873. Nothing the
// window paints then reaches its last column or row, which would keep what
// the screen showed there before, a larger window's tiles for one. On X11
// the server fills them with the window's colour instead; elsewhere this
// does nothing.
namespace UncoveredEdge {

// After every change of the window's size.
void fill(QWidget *pWindow);

} // namespace UncoveredEdge

#endif // NUMBRAVA_UNCOVEREDEDGE_H

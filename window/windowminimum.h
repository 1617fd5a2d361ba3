#ifndef NUMBRAVA_WINDOWMINIMUM_H
#define NUMBRAVA_WINDOWMINIMUM_H

#include <QObject>

class QWidget;

// How small the window may get: what its parts need and no more. The help
// line wraps onto more lines as the window narrows, which the main window's
// layout leaves out of its minimum; given less height than its parts need, a
// layout lays them over each other. So the central container's minimum
// height is what its parts take at its narrowest, and the field, the one part
// that can give up room, gets whatever is left above its own minimum.
//
// A window manager sizes the window in steps that the toolkit asks for, one
// logical pixel's worth of device pixels rounded (2 at 150 %), counted from a
// base size, and rounds a size down to a step: counted from nothing, the
// window came out a device pixel under its minimum (590 wide against 591). The
// base size is the minimum itself, so every step lies at or above it.
class WindowMinimum : public QObject
{
public:
    explicit WindowMinimum(QWidget *pCentral);

    void refit();

protected:
    bool eventFilter(QObject *pWatched, QEvent *pEvent) override;

private:
    QWidget *m_pCentral;
    QWidget *m_pWindow;
};

#endif // NUMBRAVA_WINDOWMINIMUM_H

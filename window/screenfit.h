#ifndef NUMBRAVA_SCREENFIT_H
#define NUMBRAVA_SCREENFIT_H

#include <QObject>
#include <QPointer>
#include <QSize>

class QMainWindow;
class QScreen;

// Keeps the whole window on its screen. Where the window fits with a
// 500 × 500 field nothing changes; on a smaller screen the field, the one
// part that can give up room, takes a smaller minimum, down to the smallest
// board that still paints. A window larger than its screen would hide part of
// the board on X11, and on Wayland it breaks the protocol of a maximised
// window, which ends the program.
class ScreenFit : public QObject
{
    Q_OBJECT

public:
    explicit ScreenFit(QMainWindow *pWindow);

    // What the screen keeps from the window: a title bar and borders, and
    // panels the platform may not report (Wayland tells no work area).
    static QSize frameReserve() { return QSize(16, 96); }
    // The field's minimum for the room the screen leaves and the height that
    // the window's other parts take at that width.
    static QSize fieldMinimum(const QSize &room, int nOthersHeight, int nSmallestSide);

public slots:
    void refit();

protected:
    bool eventFilter(QObject *pWatched, QEvent *pEvent) override;

private slots:
    void followScreen(QScreen *pScreen);

private:
    int othersHeight(int nWidth) const;

    QMainWindow *m_pWindow;
    QPointer<QScreen> m_pScreen;
};

#endif // NUMBRAVA_SCREENFIT_H

#ifndef NUMBRAVA_WINDOWONSCREEN_H
#define NUMBRAVA_WINDOWONSCREEN_H

#include <QObject>
#include <QRect>
#include <QSize>

class QWidget;

// Keeps the window inside the available area of its screen when the game,
// not the player, puts it elsewhere. Coming back from maximised or full
// screen, the window manager gives the window the place and size it had
// before, which its minimum may since have outgrown (a larger board, its
// bottom then below the screen); a minimum that grows while the window is
// normal makes it taller downwards. Where the player puts it is left alone.
class WindowOnScreen : public QObject
{
public:
    explicit WindowOnScreen(QWidget *pWindow);

protected:
    bool eventFilter(QObject *pWatched, QEvent *pEvent) override;

private:
    bool isWhole() const;
    void fit();

    QWidget *m_pWindow;
    QSize m_minimum;
    QRect m_whole; // the window's place while maximised or full screen
    bool m_bComingBack = false; // left the whole screen, its own place still to come
};

#endif // NUMBRAVA_WINDOWONSCREEN_H

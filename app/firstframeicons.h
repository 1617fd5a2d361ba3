#ifndef NUMBRAVA_FIRSTFRAMEICONS_H
#define NUMBRAVA_FIRSTFRAMEICONS_H

#include <QObject>

class QWidget;

// The icons the desktop shows for the game, in the title bar and the task
// bar, and the application's own, are set once the window has painted its
// first frame: reading the first picture loads every image plugin, and that
// frame needs none of it.
class FirstFrameIcons : public QObject
{
public:
    explicit FirstFrameIcons(QWidget *pWindow);

protected:
    bool eventFilter(QObject *pWatched, QEvent *pEvent) override;

private:
    void setIcons();

    QWidget *m_pWindow;
    bool m_bPainted = false;
};

#endif // NUMBRAVA_FIRSTFRAMEICONS_H

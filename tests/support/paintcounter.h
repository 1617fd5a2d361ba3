#ifndef NUMBRAVA_PAINTCOUNTER_H
#define NUMBRAVA_PAINTCOUNTER_H

#include <QEvent>
#include <QObject>

// Counts the paint events of the widgets it filters.
struct PaintCounter : QObject
{
    int nPaints = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        nPaints += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
};

#endif // NUMBRAVA_PAINTCOUNTER_H

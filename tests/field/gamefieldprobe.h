#ifndef NUMBRAVA_GAMEFIELDPROBE_H
#define NUMBRAVA_GAMEFIELDPROBE_H

#include "gamefield.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QPainter>
#include <QTimerEvent>

#include <random>

// The tests' window into the field's display state. The field treats every
// timer event as one animation tick, so tick() lets a test step the
// animation frame by frame without running the event loop.
class GameFieldProbe
{
    // Lets only the ticks of tick() through, whose timer id is 0.
    class ClockHolder : public QObject
    {
    public:
        using QObject::QObject;
        bool eventFilter(QObject *, QEvent *event) override
        {
            return event->type() == QEvent::Timer &&
                static_cast<QTimerEvent *>(event)->timerId() != 0;
        }
    };

public:
    static int frame(const GameField &field) { return field.m_nFrame; }
    static int spacing(const GameField &field) { return field.m_nSpacing; }
    static QPointF offset(const GameField &field) { return field.m_offset; }
    static QRectF rect(const GameField &field, int r, int c) { return field.m_rects[r][c]; }
    static QRectF moveRect(const GameField &field, int r, int c) { return field.m_moveRects[r][c]; }
    static QRectF mergeRect(const GameField &field, int r, int c)
    {
        return field.m_mergeRects[r][c];
    }
    static QRectF newRect(const GameField &field, int r, int c) { return field.m_newRects[r][c]; }
    static QBrush brush(const GameField &field, int r, int c) { return field.m_brushes[r][c]; }
    static const Cell &cell(const GameField &field, int r, int c) { return field.m_cells[r][c]; }
    static const Cell &prevCell(const GameField &field, int r, int c)
    {
        return field.m_prevCells[r][c];
    }
    static int outcome(const GameField &field) { return field.m_nOutcome; }
    static bool winShown(const GameField &field) { return field.m_bWinShown; }
    static bool canMove(const GameField &field) { return field.m_bCanMove; }
    static std::mt19937 random(const GameField &field) { return field.m_random; }

    static QColor tileColor(const GameField &field, int value) { return field.tileColor(value); }
    static QColor textColor(const GameField &field, int value, bool isNew)
    {
        return field.textColor(value, isNew);
    }
    static QBrush tileBrush(const GameField &field, int value, const QRectF &rect)
    {
        return field.tileBrush(value, rect);
    }
    static int pictureIndex(const GameField &field, int nTile) { return field.pictureIndex(nTile); }
    static int evaluate(GameField &field) { return field.evaluate(field.m_pGame->snapshot()); }
    static int applyStep(GameField &field, const StepResult &result)
    {
        return field.applyStep(result);
    }
    // A board whose new tiles land where the seed says, not the clock.
    static void setSeededGame(GameField &field, std::uint32_t nSeed)
    {
        field.m_pGame = std::make_unique<GameAlgorithm>(field.m_nSize, nSeed);
    }
    // The bytes of every picture the renderer holds, and what its tile
    // pictures may take.
    static qint64 heldBytes(const GameField &field) { return field.m_renderer.heldBytes(); }
    static qint64 tileBudget(const GameField &field) { return field.m_renderer.tileBudget(); }

    // The field's painting without its cached pictures, shape by shape.
    static void paintDirect(GameField &field, QPainter &painter) { field.paintDirect(painter); }

    // Stand-ins for the side-panel pictures, which are not part of the tests.
    static void setPictures(GameField &field, const QList<QPixmap> &pictures)
    {
        field.m_pictures = PanelPictures(pictures);
    }

    static void tick(GameField &field, int nTicks = 1)
    {
        for (int i = 0; i < nTicks; ++i) {
            QTimerEvent event(0);
            QCoreApplication::sendEvent(&field, &event);
        }
    }

    // Keeps the field's own 10 ms timer from ticking, so that a test that
    // runs the event loop still decides alone when a frame passes. The field
    // stops and starts its timer itself, so its events are held back, not
    // only the timer now running.
    static void holdClock(GameField &field)
    {
        QAbstractEventDispatcher::instance()->unregisterTimers(&field);
        field.installEventFilter(new ClockHolder(&field));
    }
};

#endif // NUMBRAVA_GAMEFIELDPROBE_H

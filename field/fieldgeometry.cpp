#include "gamefield.h"

#include <QResizeEvent>

// Every resize, also the one applyStep sends after each step, lays the board
// out anew and replays the last step from frame 0.
void GameField::resizeEvent(QResizeEvent *event)
{
    m_nFrame = 0;
    const int w = event->size().width();
    const int h = event->size().height();
    // A wide widget centres the board horizontally, a tall one vertically;
    // the half pixel is kept.
    const double dx = (w - h) / 2.0;
    m_offset = dx >= 0 ? QPointF(dx, 0) : QPointF(0, -dx);

    const int nSide = qMin(width(), height());
    const double cell = double(nSide - (m_nSize + 1) * m_nSpacing) / m_nSize;
    const double pitch = cell + m_nSpacing;
    for (int r = 0; r < m_nSize; ++r) {
        for (int c = 0; c < m_nSize; ++c)
            m_rects[r][c] = QRectF(c * pitch, r * pitch, cell, cell);
    }
    // Merged tiles swell a little past their cells, and so past the board.
    const double overflow = 0.125 * cell + 2;
    m_animationArea = QRectF(m_offset, QSizeF(nSide, nSide))
                          .adjusted(-overflow, -overflow, overflow, overflow)
                          .toAlignedRect();
    // A field that paints at all covers every pixel with its background, so
    // the window need not paint what lies beneath it first.
    setAttribute(Qt::WA_OpaquePaintEvent, int(cell / 2) >= 6);
    resetAnimation();
    wakeAnimation();
    update();
}

// The top-left corner of the first cell in widget coordinates: the board's
// corner and one gap.
QPointF GameField::boardOrigin() const
{
    return m_offset + QPointF(m_nSpacing, m_nSpacing);
}

#include "gamefield.h"

#include "uncoverededge.h"

#include <QResizeEvent>

#include <cmath>

// Every resize, also the one applyStep sends after each step, lays the board
// out anew and replays the last step from frame 0.
void GameField::resizeEvent(QResizeEvent *event)
{
    m_nFrame = 0;
    layOut(event->size());
    // The resize every step sends keeps the size, and the panels and the
    // window's edge with it. The field grows and shrinks with its window.
    if (event->size() != event->oldSize()) {
        preparePanelPictures();
        UncoveredEdge::fill(window());
    }
    resetAnimation();
    wakeAnimation();
    repaintAll();
}

// Where the board and its cells lie in a widget of this size.
void GameField::layOut(const QSize &size)
{
    // A wide widget centres the board horizontally, a tall one vertically;
    // the half pixel is kept.
    const double dx = (size.width() - size.height()) / 2.0;
    m_offset = dx >= 0 ? QPointF(dx, 0) : QPointF(0, -dx);

    const int nSide = qMin(width(), height());
    const double cell = double(nSide - (m_nSize + 1) * m_nSpacing) / m_nSize;
    const double pitch = cell + m_nSpacing;
    for (int r = 0; r < m_nSize; ++r) {
        for (int c = 0; c < m_nSize; ++c)
            m_rects[r][c] = QRectF(c * pitch, r * pitch, cell, cell);
    }
    // A field that paints at all covers every pixel with its background, so
    // the window need not paint what lies beneath it first.
    setAttribute(Qt::WA_OpaquePaintEvent, int(cell / 2) >= 6);
}

// Where the widget lies on its window's device pixels, as the window paints
// it: the window places it in whole logical pixels, which at a fractional
// ratio may begin inside a device pixel.
DeviceGrid GameField::screenGrid() const
{
    const qreal ratio = devicePixelRatioF();
    return DeviceGrid{ratio, QPointF(mapTo(window(), QPoint())) * ratio};
}

// The smallest square in which the board still reads: cells of 13 px, whose
// numbers up to 64 are drawn 6 px high. Below a cell of 12 px nothing is
// painted at all.
int GameField::smallestReadableSide() const
{
    return m_nSize * 13 + (m_nSize + 1) * m_nSpacing;
}

// A field with room shows a 500 × 500 board.
QSize GameField::sizeHint() const
{
    return QSize(500, 500);
}

// The whole pixels of cell (nRow, nCol) in widget coordinates; empty before
// the first layout.
QRect GameField::cellRect(int nRow, int nCol) const
{
    return m_rects[nRow][nCol].translated(boardOrigin()).toAlignedRect();
}

// The top-left corner of the first cell in widget coordinates: the board's
// corner and one gap.
QPointF GameField::boardOrigin() const
{
    return m_offset + QPointF(m_nSpacing, m_nSpacing);
}

// The picture grows from 64 px at score 0 toward the free width as the score
// rises; larger boards need proportionally larger scores.
GameField::PanelGeometry GameField::panelGeometry(int nScore, bool bRight) const
{
    PanelGeometry panel;
    double free = m_offset.x() - 2 * m_nSpacing;
    if (free < 150)
        return panel;
    if (free > 256)
        free = 256;
    const int nDivisor = (m_nSize * m_nSize * m_nSize * m_nSize) / 256;
    const double q = (nScore / 10000.0) / nDivisor;
    const double size = 64 + (free - 64) * std::tanh(q);

    const QPointF centre(bRight ? width() - m_offset.x() / 2 : m_offset.x() / 2, height() / 2);
    const double frameSide = size + 2 * m_nSpacing;
    panel.bShown = true;
    panel.frame =
        QRectF(centre.x() - frameSide / 2, centre.y() - frameSide / 2, frameSide, frameSide);
    panel.picture = QRectF(centre.x() - size / 2, centre.y() - size / 2, size, size);
    panel.scoreBox = QRectF(centre.x() - 128, panel.frame.top() - 32, 256, 32);
    panel.tileBox = QRectF(centre.x() - 128, panel.frame.bottom(), 256, 32);
    return panel;
}

// The pictures the panels are to show are read beside the GUI thread until
// the frame that shows them: the first resize comes before the window is on
// the screen.
void GameField::preparePanelPictures() const
{
    for (const bool bRight : {false, true}) {
        const int nScore = bRight ? m_nBestScore : m_pGame->score();
        const int nTile = bRight ? m_nBestTile : m_pGame->maxTile();
        if (panelGeometry(nScore, bRight).bShown)
            m_pictures.prepare(pictureIndex(nTile), devicePixelRatioF());
    }
}

// The left panel shows this game, the right one the best of all games.
PanelSprite GameField::panelSprite(bool bRight) const
{
    PanelSprite sprite;
    sprite.bRight = bRight;
    sprite.nScore = bRight ? m_nBestScore : m_pGame->score();
    sprite.nTile = bRight ? m_nBestTile : m_pGame->maxTile();
    const PanelGeometry panel = panelGeometry(sprite.nScore, bRight);
    sprite.bShown = panel.bShown;
    sprite.area = panel.frame.united(panel.scoreBox).united(panel.tileBox);
    // A picture is read only for a panel that shows it.
    if (sprite.bShown)
        sprite.nPictureKey =
            m_pictures.at(pictureIndex(sprite.nTile), devicePixelRatioF()).cacheKey();
    return sprite;
}

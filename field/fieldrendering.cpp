#include "gamefield.h"

#include <QPainter>

// How finely a picture's place on the pixel grid is kept: exactly (to the
// 64th of a pixel the painter itself works in) where tiles stand, and to an
// eighth of a pixel along the way a tile slides, where no one frame lasts.
namespace {

const qreal ExactQuantum = 1.0 / 64;
const qreal SlideQuantum = 1.0 / 8;

enum LookFlag { NewTile = 1, BodyThemeGirls = 2, RightPanel = 4 };

} // namespace

// The same picture as paintDirect, from pixmaps drawn once: the background
// with the empty cells, every tile in its look, and the side panels.
void GameField::paintCached(QPainter &painter, const QRegion &region)
{
    if (m_cachedSize != size()) {
        m_cachedSize = size();
        dropCachedPictures();
    }
    paintBoardLayer(painter);

    // The sparkle's gradients are new on every frame; merged tiles are
    // painted as they are then.
    const bool bSparkle = m_nFrame >= 13 && m_nFrame <= 18;
    for (int r = 0; r < m_nSize; ++r) {
        for (int c = 0; c < m_nSize; ++c) {
            const QRectF &moving = m_moveRects[r][c];
            if (!isNullRect(moving)) {
                const QRectF &start = m_rects[r][c];
                drawCachedTile(painter, moving, nullptr, m_prevCells[r][c], themeGirls,
                               moving.x() != start.x() ? SlideQuantum : ExactQuantum,
                               moving.y() != start.y() ? SlideQuantum : ExactQuantum);
            }
            const QRectF &resting = m_mergeRects[r][c];
            if (!isNullRect(resting)) {
                if (bSparkle && m_cells[r][c].isMerged) {
                    painter.save();
                    painter.translate(boardOrigin());
                    drawTile(painter, resting, m_brushes[r][c], m_cells[r][c]);
                    painter.restore();
                } else {
                    drawCachedTile(painter, resting, &m_brushes[r][c], m_cells[r][c],
                                   m_bBrushesThemeGirls, ExactQuantum, ExactQuantum);
                }
            }
            const QRectF &growing = m_newRects[r][c];
            if (!isNullRect(growing))
                drawCachedTile(painter, growing, nullptr, m_cells[r][c], themeGirls, ExactQuantum,
                               ExactQuantum);
        }
    }

    for (const bool bRight : {false, true}) {
        const int nScore = bRight ? m_nBestScore : m_pGame->score();
        const int nTile = bRight ? m_nBestTile : m_pGame->maxTile();
        const PanelGeometry panel = panelGeometry(nScore, bRight);
        const QRectF area = panel.frame.united(panel.scoreBox).united(panel.tileBox);
        if (!panel.bShown || !region.intersects(area.toAlignedRect()))
            continue;
        const TileLook look{TileLook::Panel, nScore, nTile,
                            (bRight ? RightPanel : 0) | (themeGirls ? BodyThemeGirls : 0)};
        m_tileCache.draw(painter, QPointF(), area, look, ExactQuantum, ExactQuantum,
                         [&](QPainter &panelPainter) {
                             panelPainter.setPen(Qt::NoPen);
                             panelPainter.setBrush(tileColor(0));
                             drawScorePanel(panelPainter, nScore, nTile, bRight);
                         });
    }
}

// The gradient and the empty cells change only with the size and the theme.
// The gradient is drawn straight into the layer, so the widget-sized
// background picture of the direct painting is not kept beside it.
void GameField::paintBoardLayer(QPainter &painter)
{
    const qreal ratio = devicePixelRatioF();
    if (m_boardLayer.isNull() || m_boardLayer.devicePixelRatioF() != ratio) {
        m_boardLayer = QPixmap(size() * ratio);
        m_boardLayer.setDevicePixelRatio(ratio);
        QPainter layer(&m_boardLayer);
        layer.setRenderHint(QPainter::Antialiasing);
        fillBackground(layer);
        layer.setPen(Qt::NoPen);
        layer.setBrush(tileColor(0));
        layer.translate(boardOrigin());
        paintEmptyCells(layer);
    }
    painter.drawPixmap(0, 0, m_boardLayer);
}

void GameField::dropCachedPictures()
{
    m_tileCache.clear();
    m_boardLayer = QPixmap();
}

// A tile in its look: value, new or not, and the theme of its fill, which for
// the resting tiles is the one their brushes were built in until the next
// tick. The numbers take the current theme, as the cache is emptied with
// every theme change.
void GameField::drawCachedTile(QPainter &painter, const QRectF &rect, const QBrush *pBrush,
                               const Cell &cell, bool bBodyThemeGirls, qreal quantumX,
                               qreal quantumY)
{
    if (cell.value == 0)
        return;
    const TileLook look{TileLook::Tile, cell.value, 0,
                        (cell.isNew ? NewTile : 0) | (bBodyThemeGirls ? BodyThemeGirls : 0)};
    m_tileCache.draw(
        painter, boardOrigin(), rect, look, quantumX, quantumY, [&](QPainter &tilePainter) {
            drawTile(tilePainter, rect, pBrush ? *pBrush : tileBrush(cell.value, rect), cell);
        });
}

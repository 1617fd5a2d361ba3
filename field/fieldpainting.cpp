#include "gamefield.h"

#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QRadialGradient>
#include <cmath>

namespace {

// Numbers shrink as they get longer, so every value fits its tile.
int numberPixelSize(int value, double width)
{
    if (value < 128)
        return int(width / 2);
    if (value < 1024)
        return int(width / 2.5);
    if (value < 16384)
        return int(width / 3);
    if (value < 131072)
        return int(width / 3.5);
    return int(width / 4);
}

} // namespace

bool GameField::isNullRect(const QRectF &rect)
{
    return rect == QRectF();
}

void GameField::paintEvent(QPaintEvent *event)
{
    // Before the first resize, and on cells narrower than 12 px, nothing at all.
    if (int(m_rects[0][0].width() / 2) < 6)
        return;

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Cached pictures pay off on the screen and on images; a vector device
    // (a print, a PDF, an SVG) gets the shapes and the text themselves.
    if (painter.paintEngine()->type() == QPaintEngine::Raster)
        m_renderer.paint(painter, event->region(), currentFrame());
    else
        paintDirect(painter);
}

// Every shape and text drawn as it is, in painting order.
void GameField::paintDirect(QPainter &painter) const
{
    fillBackground(painter, rect());

    painter.setPen(Qt::NoPen);
    painter.setBrush(tileColor(0));

    painter.save();
    painter.translate(boardOrigin());
    paintEmptyCells(painter);
    // Later layers cover earlier ones where tiles overlap.
    for (int r = 0; r < m_nSize; ++r) {
        for (int c = 0; c < m_nSize; ++c) {
            const QRectF &moving = m_moveRects[r][c];
            if (!isNullRect(moving))
                drawTile(painter, moving, tileBrush(m_prevCells[r][c].value, moving),
                         m_prevCells[r][c]);
            const QRectF &resting = m_mergeRects[r][c];
            if (!isNullRect(resting))
                drawTile(painter, resting, m_brushes[r][c], m_cells[r][c]);
            const QRectF &growing = m_newRects[r][c];
            if (!isNullRect(growing))
                drawTile(painter, growing, tileBrush(m_cells[r][c].value, growing), m_cells[r][c]);
        }
    }
    painter.restore();

    drawScorePanel(painter, m_pGame->score(), m_pGame->maxTile(), false);
    drawScorePanel(painter, m_nBestScore, m_nBestTile, true);
}

// Every cell gets the empty-cell colour, occupied or not; the painter stands
// at the board's first cell.
void GameField::paintEmptyCells(QPainter &painter) const
{
    for (int r = 0; r < m_nSize; ++r) {
        for (int c = 0; c < m_nSize; ++c)
            painter.drawRoundedRect(m_rects[r][c], m_nSpacing, m_nSpacing, Qt::AbsoluteSize);
    }
}

// The renderer's pictures: the background with the empty cells, one tile,
// one side panel.
void GameField::drawBoard(QPainter &painter, const QRectF &area) const
{
    fillBackground(painter, area);
    painter.setPen(Qt::NoPen);
    painter.setBrush(tileColor(0));
    painter.translate(boardOrigin());
    paintEmptyCells(painter);
}

void GameField::drawSprite(QPainter &painter, const TileSprite &sprite) const
{
    Cell cell;
    cell.value = sprite.nValue;
    cell.isNew = sprite.bNew;
    drawTile(painter, sprite.rect,
             sprite.pBrush ? *sprite.pBrush : tileBrush(sprite.nValue, sprite.rect), cell);
}

void GameField::drawPanel(QPainter &painter, const PanelSprite &panel) const
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(tileColor(0));
    drawScorePanel(painter, panel.nScore, panel.nTile, panel.bRight);
}

// The gradient lies on the widget; past its edges it keeps its last colour.
void GameField::fillBackground(QPainter &painter, const QRectF &area) const
{
    QRadialGradient gradient(width() / 2, height() / 2, qMin(width(), height()));
    gradient.setColorAt(0, QColor(QLatin1String("#555")));
    gradient.setColorAt(0.5, QColor(QLatin1String("#444")));
    gradient.setColorAt(0.75, QColor(QLatin1String("#333")));
    gradient.setColorAt(1, QColor(QLatin1String("#111")));
    painter.fillRect(area, gradient);
}

// The outermost stop reaches the corners of a square tile; the darker rim
// makes the tile look raised.
QBrush GameField::tileBrush(int value, const QRectF &rect) const
{
    const QColor color = tileColor(value);
    QRadialGradient gradient(rect.center(), rect.width() / 2 * std::sqrt(2.0));
    gradient.setCoordinateMode(QGradient::LogicalMode);
    gradient.setSpread(QGradient::PadSpread);
    gradient.setColorAt(0, color.darker(110));
    gradient.setColorAt(0.4, color);
    gradient.setColorAt(0.9, color);
    gradient.setColorAt(1.0, color.darker(125));
    return QBrush(gradient);
}

void GameField::drawTile(QPainter &painter, const QRectF &rect, const QBrush &brush,
                         const Cell &cell) const
{
    if (isNullRect(rect) || cell.value == 0)
        return;
    painter.setPen(Qt::NoPen);
    painter.setBrush(brush);
    painter.drawRoundedRect(rect, m_nSpacing, m_nSpacing, Qt::AbsoluteSize);
    // A tile early in its growth is too small to carry a number.
    if (rect.width() < 4)
        return;
    painter.setPen(QPen(textColor(cell.value, cell.isNew), 2));
    QFont font;
    font.setPixelSize(numberPixelSize(cell.value, rect.width()));
    painter.setFont(font);
    painter.drawText(rect, Qt::AlignCenter, QString::number(cell.value));
}

void GameField::drawScorePanel(QPainter &painter, int nScore, int nTile, bool bRight) const
{
    const PanelGeometry panel = panelGeometry(nScore, bRight);
    if (!panel.bShown)
        return;
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(panel.frame, m_nSpacing, m_nSpacing, Qt::AbsoluteSize);

    // The picture made for the device it lands on, which may be an image of
    // another ratio than the screen's.
    const QPixmap &picture =
        m_pictures.at(pictureIndex(nTile), painter.device()->devicePixelRatioF());
    painter.drawPixmap(panel.picture, picture, QRectF(0, 0, picture.width(), picture.height()));

    QFont font;
    font.setPixelSize(30);
    font.setStyleStrategy(QFont::PreferAntialias);
    painter.setFont(font);
    painter.setPen(QPen(QColor(QLatin1String(bRight ? "DeepPink" : "Lime")), 2));
    painter.drawText(panel.scoreBox, Qt::AlignCenter, QString::number(nScore));

    font.setPixelSize(20);
    painter.setFont(font);
    painter.setPen(QPen(QColor(QLatin1String("White")), 2));
    painter.drawText(panel.tileBox, Qt::AlignCenter, QString::number(nTile));
}

// Picture 1 stands for tiles below 128k, and every doubling of the tile moves
// one picture on, up to picture 16. k grows with the board.
int GameField::pictureIndex(int nTile) const
{
    const int k = (m_nSize * m_nSize) / 16;
    for (int i = 0; i <= 14; ++i) {
        if (nTile < k * 128 * (1 << i))
            return i;
    }
    return 15;
}

// The numbers are drawn in the application's default font: when the desktop
// changes it, the field shows the new one at once.
bool GameField::event(QEvent *event)
{
    if (event->type() == QEvent::ApplicationFontChange)
        repaintAll();
    return QWidget::event(event);
}

// A window nobody sees, minimised for one, needs no pictures; they are
// drawn again when it shows.
void GameField::hideEvent(QHideEvent *event)
{
    m_renderer.release();
    QWidget::hideEvent(event);
}

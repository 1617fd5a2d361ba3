#include "fieldrenderer.h"

#include <QFont>

#include <cmath>

namespace {

// How finely a picture's place on the device's pixel grid is kept: exactly
// (to the 64th of a pixel the painter itself works in) where tiles stand,
// since a number placed a quarter of a pixel off can round onto the next
// pixel; to an eighth of a pixel along the way a tile slides, where no one
// frame lasts. So one picture of a value serves every cell at the same
// fraction of a pixel, and every frame of a slide that falls on it.
const qreal ExactQuantum = 1.0 / 64;
const qreal SlideQuantum = 1.0 / 8;

// The tile pictures may take twice the board's own pixels, one board of
// tiles at rest and one more of sliding or growing ones, up to a bound that
// keeps a long game's memory flat on the largest screens too.
const qreal BudgetBoards = 2;
const qint64 MaxBudget = 12 * 1024 * 1024;

enum LookFlag { NewTile = 1, FillThemeGirls = 2, NumberThemeGirls = 4 };

int in64ths(qreal value)
{
    return int(std::lround(value * 64));
}

int bytesOf(const QPixmap &pixmap)
{
    return pixmap.width() * pixmap.height() * pixmap.depth() / 8;
}

} // namespace

FieldRenderer::FieldRenderer(const FieldShapes &shapes)
    : m_shapes(shapes)
{
}

FieldRenderer::Placing FieldRenderer::Placing::of(const PixelPicture &picture)
{
    return Placing{picture.ratioKey(), in64ths(picture.x().fraction),
                   in64ths(picture.y().fraction)};
}

bool FieldRenderer::Placing::operator==(const Placing &other) const
{
    return nRatio == other.nRatio && nFractionX == other.nFractionX &&
        nFractionY == other.nFractionY;
}

bool FieldRenderer::BoardKey::operator==(const BoardKey &other) const
{
    return size == other.size && bThemeGirls == other.bThemeGirls && placing == other.placing;
}

bool FieldRenderer::PanelKey::operator==(const PanelKey &other) const
{
    return panel.bShown == other.panel.bShown && panel.area == other.panel.area &&
        panel.nScore == other.panel.nScore && panel.nTile == other.panel.nTile &&
        panel.bRight == other.panel.bRight && panel.nPictureKey == other.panel.nPictureKey &&
        bThemeGirls == other.bThemeGirls && placing == other.placing && nFont == other.nFont;
}

void FieldRenderer::paint(QPainter &painter, const QRegion &region, const FieldFrame &frame)
{
    const DeviceGrid grid = DeviceGrid::of(painter);
    const int nFont = fontGeneration();
    const qreal side = frame.board.width() * grid.ratio;
    m_tiles.setBudget(qMin(qint64(BudgetBoards * side * side * 4), MaxBudget));

    paintBoard(painter, frame, grid);
    // Only the tiles the region covers.
    for (const TileSprite &sprite : frame.tiles) {
        const PixelPicture picture = placeTile(sprite, frame, grid);
        if (region.intersects(picture.area()))
            paintTile(painter, picture, sprite, frame, nFont);
    }
    for (const PanelSprite &panel : frame.panels) {
        if (panel.bShown && region.intersects(panel.area.toAlignedRect()))
            paintPanel(painter, panel, frame, grid, nFont);
    }
}

// The numbers are drawn in the application's default font, which the
// desktop may change while the game runs.
int FieldRenderer::fontGeneration()
{
    const QString key = QFont().key();
    if (key != m_fontKey) {
        m_fontKey = key;
        ++m_nFont;
    }
    return m_nFont;
}

// The gradient and the empty cells change only with the size, the theme and
// the grid. The picture reaches past the widget on every side and is opaque
// to its edge, so the widget's last device pixels, only partly inside it,
// are covered whole: what a repaint leaves of them would stay on the screen.
void FieldRenderer::paintBoard(QPainter &painter, const FieldFrame &frame, const DeviceGrid &grid)
{
    const PixelPicture picture(grid, QPointF(), QRectF(QPointF(), QSizeF(frame.size)), ExactQuantum,
                               ExactQuantum);
    const BoardKey key{frame.size, frame.bThemeGirls, Placing::of(picture)};
    if (m_board.isNull() || !(m_boardKey == key)) {
        m_boardKey = key;
        m_board = QPixmap();
        m_board = picture.draw(
            [&](QPainter &boardPainter) { m_shapes.drawBoard(boardPainter, picture.bounds()); });
    }
    picture.blit(painter, m_board);
}

// What a tile's picture shows and how it lies on the device's pixel grid.
TileKey FieldRenderer::tileKey(const PixelPicture &picture, const TileSprite &sprite,
                               const FieldFrame &frame, int nFont)
{
    const QSizeF deviceSize = picture.deviceSize();
    TileKey key;
    key.nValue = sprite.nValue;
    key.nLook = (sprite.bNew ? NewTile : 0) | (sprite.bFillThemeGirls ? FillThemeGirls : 0) |
        (frame.bThemeGirls ? NumberThemeGirls : 0);
    key.nRatio = picture.ratioKey();
    key.nFont = nFont;
    key.nWidth = in64ths(deviceSize.width());
    key.nHeight = in64ths(deviceSize.height());
    key.nFractionX = in64ths(picture.x().fraction);
    key.nFractionY = in64ths(picture.y().fraction);
    return key;
}

PixelPicture FieldRenderer::placeTile(const TileSprite &sprite, const FieldFrame &frame,
                                      const DeviceGrid &grid)
{
    return PixelPicture(grid, frame.boardOrigin, sprite.rect,
                        sprite.bSlidingX ? SlideQuantum : ExactQuantum,
                        sprite.bSlidingY ? SlideQuantum : ExactQuantum);
}

void FieldRenderer::paintTile(QPainter &painter, const PixelPicture &picture,
                              const TileSprite &sprite, const FieldFrame &frame, int nFont)
{
    // A sparkle's gradient is drawn anew on every frame: painted as it is.
    if (sprite.bSparkle) {
        painter.save();
        painter.translate(frame.boardOrigin);
        m_shapes.drawSprite(painter, sprite);
        painter.restore();
        return;
    }
    const TileKey key = tileKey(picture, sprite, frame, nFont);
    if (const QPixmap *pCached = m_tiles.find(key)) {
        picture.blit(painter, *pCached);
        return;
    }
    const QPixmap pixmap =
        picture.draw([&](QPainter &tilePainter) { m_shapes.drawSprite(tilePainter, sprite); });
    m_tiles.insert(key, pixmap);
    picture.blit(painter, pixmap);
}

// The panels change with the score, so each keeps only its last picture.
void FieldRenderer::paintPanel(QPainter &painter, const PanelSprite &panel, const FieldFrame &frame,
                               const DeviceGrid &grid, int nFont)
{
    const PixelPicture picture(grid, QPointF(), panel.area, ExactQuantum, ExactQuantum);
    PanelKey key;
    key.panel = panel;
    key.bThemeGirls = frame.bThemeGirls;
    key.placing = Placing::of(picture);
    key.nFont = nFont;
    PanelPicture &slot = m_panels[panel.bRight ? 1 : 0];
    if (slot.pixmap.isNull() || !(slot.key == key)) {
        slot.key = key;
        slot.pixmap = QPixmap();
        slot.pixmap =
            picture.draw([&](QPainter &panelPainter) { m_shapes.drawPanel(panelPainter, panel); });
    }
    picture.blit(painter, slot.pixmap);
}

FieldRenderer::Stamp FieldRenderer::stamp(const TileSprite &sprite, const FieldFrame &frame,
                                          const DeviceGrid &grid)
{
    const PixelPicture picture = placeTile(sprite, frame, grid);
    // The picture it would be drawn from, and where; a sparkle shows
    // something new every time.
    const TileKey key = tileKey(picture, sprite, frame, m_nFont);
    const int nSight = sprite.bSparkle ? ++m_nSparkles : 0;
    return Stamp{{key.nValue, key.nLook, nSight, picture.x().nPixel, picture.y().nPixel,
                  key.nFractionX, key.nFractionY, key.nWidth, key.nHeight},
                 picture.area()};
}

void FieldRenderer::release()
{
    m_tiles.clear();
    m_board = QPixmap();
    for (PanelPicture &panel : m_panels)
        panel = PanelPicture();
}

qint64 FieldRenderer::heldBytes() const
{
    qint64 nBytes = m_tiles.bytes() + bytesOf(m_board);
    for (const PanelPicture &panel : m_panels)
        nBytes += bytesOf(panel.pixmap);
    return nBytes;
}

qint64 FieldRenderer::tileBudget() const
{
    return m_tiles.budget();
}

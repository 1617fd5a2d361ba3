#include "tilecache.h"

#include <QHashFunctions>

namespace {

// Enough for every tile of a 16x16 board at 4K in both layers' looks, with
// room for the frames of a slide; older pictures go first.
const int MaxKilobytes = 96 * 1024;

} // namespace

bool operator==(const TileCache::Key &a, const TileCache::Key &b)
{
    return a.look.nKind == b.look.nKind && a.look.nValue == b.look.nValue &&
        a.look.nExtra == b.look.nExtra && a.look.nFlags == b.look.nFlags && a.nWidth == b.nWidth &&
        a.nHeight == b.nHeight && a.nFractionX == b.nFractionX && a.nFractionY == b.nFractionY;
}

uint qHash(const TileCache::Key &key, uint seed)
{
    const int parts[] = {key.look.nKind, key.look.nValue, key.look.nExtra, key.look.nFlags,
                         key.nWidth,     key.nHeight,     key.nFractionX,  key.nFractionY};
    return qHashRange(std::begin(parts), std::end(parts), seed);
}

TileCache::TileCache()
{
    m_pixmaps.setMaxCost(MaxKilobytes);
}

void TileCache::clear()
{
    m_pixmaps.clear();
}

// The fraction is rounded to the quantum; a fraction that rounds up to a
// whole pixel moves the picture on by one.
TileCache::Placement TileCache::place(qreal device, qreal quantum)
{
    int nPixel = int(std::floor(device));
    qreal fraction = std::round((device - nPixel) / quantum) * quantum;
    if (fraction >= 1) {
        ++nPixel;
        fraction -= 1;
    }
    return {nPixel, fraction};
}

QPixmap TileCache::newPixmap(qreal ratio, const QSizeF &deviceSize, const QPointF &fraction)
{
    QPixmap pixmap(int(std::ceil(fraction.x() + deviceSize.width())) + 2 * TileCacheMargin,
                   int(std::ceil(fraction.y() + deviceSize.height())) + 2 * TileCacheMargin);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

void TileCache::blit(QPainter &painter, const QPixmap &pixmap, int nX, int nY, qreal ratio)
{
    painter.drawPixmap(QPointF((nX - TileCacheMargin) / ratio, (nY - TileCacheMargin) / ratio),
                       pixmap);
}

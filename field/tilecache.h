#ifndef NUMBRAVA_TILECACHE_H
#define NUMBRAVA_TILECACHE_H

#include <QCache>
#include <QPainter>
#include <QPixmap>
#include <QRectF>

#include <cmath>

// What a cached picture shows, apart from its size and where it sits on the
// pixel grid: a tile of one value in one look, or a side panel.
struct TileLook
{
    enum Kind { Tile, Panel };
    int nKind = Tile;
    int nValue = 0; // the tile's value, or the panel's score
    int nExtra = 0; // the panel's tile
    int nFlags = 0; // new tile, themes, right-hand panel
};

// Pictures the field paints on every frame, drawn once into device-pixel-
// ratio-aware pixmaps and copied from then on. A picture is drawn at the
// same fraction of a pixel as on the screen and copied to a whole pixel, so
// its antialiased edges, gradient and number come out as painted directly.
// Where a picture moves, its place can be rounded to a coarser fraction
// (quantum), so one pixmap serves many frames.
class TileCache
{
public:
    TileCache();

    void clear();

    // Draws the picture that paint(painter) paints into rect; rect is in the
    // logical coordinates of a painter with no transform beyond origin.
    // paint gets a painter set up for those same coordinates.
    template<typename Paint>
    void draw(QPainter &painter, const QPointF &origin, const QRectF &rect, const TileLook &look,
              qreal quantumX, qreal quantumY, Paint paint);

private:
    struct Key
    {
        TileLook look;
        int nWidth, nHeight, nFractionX, nFractionY; // in 1/64 device pixel
    };
    friend bool operator==(const Key &a, const Key &b);
    friend uint qHash(const Key &key, uint seed);

    // Where a picture goes on the device: the whole pixel and the fraction.
    struct Placement
    {
        int nPixel;
        qreal fraction;
    };
    static Placement place(qreal device, qreal quantum);
    static QPixmap newPixmap(qreal ratio, const QSizeF &deviceSize, const QPointF &fraction);
    static void blit(QPainter &painter, const QPixmap &pixmap, int nX, int nY, qreal ratio);

    QCache<Key, QPixmap> m_pixmaps;
};

// A margin of whole pixels around every picture catches antialiasing that
// reaches past its rectangle.
constexpr int TileCacheMargin = 2;

template<typename Paint>
void TileCache::draw(QPainter &painter, const QPointF &origin, const QRectF &rect,
                     const TileLook &look, qreal quantumX, qreal quantumY, Paint paint)
{
    const qreal ratio = painter.device()->devicePixelRatioF();
    const QPointF device = (origin + rect.topLeft()) * ratio;
    const Placement x = place(device.x(), quantumX);
    const Placement y = place(device.y(), quantumY);
    const QSizeF deviceSize = rect.size() * ratio;
    const Key key{look, int(std::lround(deviceSize.width() * 64)),
                  int(std::lround(deviceSize.height() * 64)), int(std::lround(x.fraction * 64)),
                  int(std::lround(y.fraction * 64))};

    QPixmap pixmap;
    if (const QPixmap *pCached = m_pixmaps.object(key)) {
        pixmap = *pCached;
    } else {
        pixmap = newPixmap(ratio, deviceSize, QPointF(x.fraction, y.fraction));
        {
            QPainter pixmapPainter(&pixmap);
            pixmapPainter.setRenderHint(QPainter::Antialiasing);
            pixmapPainter.translate((TileCacheMargin + x.fraction) / ratio - rect.x(),
                                    (TileCacheMargin + y.fraction) / ratio - rect.y());
            paint(pixmapPainter);
        }
        m_pixmaps.insert(key, new QPixmap(pixmap), pixmap.width() * pixmap.height() * 4 / 1024 + 1);
    }
    blit(painter, pixmap, x.nPixel, y.nPixel, ratio);
}

#endif // NUMBRAVA_TILECACHE_H

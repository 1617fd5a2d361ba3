#ifndef NUMBRAVA_TILECACHE_H
#define NUMBRAVA_TILECACHE_H

#include <QCache>
#include <QPixmap>

// A picture of a tile: what it shows and how it lies on the device's pixel
// grid. Equal keys are equal pixels.
struct TileKey
{
    int nValue = 0;
    int nLook = 0; // new or not, the fill's and the number's themes
    int nRatio = 0; // device pixel ratio, in thousandths
    int nFont = 0; // the renderer's count of the default font's changes
    int nWidth = 0, nHeight = 0; // in 1/64 device pixel
    int nFractionX = 0, nFractionY = 0; // in 1/64 device pixel
};

bool operator==(const TileKey &a, const TileKey &b);
uint qHash(const TileKey &key, uint seed);

// The tile pictures, least recently used first out once they take more
// than the budget.
class TileCache
{
public:
    TileCache();

    void setBudget(qint64 nBytes);
    qint64 budget() const;
    qint64 bytes() const;
    void clear();

    const QPixmap *find(const TileKey &key) const;
    // Keeps a copy of the pixmap (a shared one: it costs no pixels).
    void insert(const TileKey &key, const QPixmap &pixmap);

private:
    // Costs are kept in KiB, which the int of QCache holds for any screen.
    QCache<TileKey, QPixmap> m_pixmaps;
};

#endif // NUMBRAVA_TILECACHE_H

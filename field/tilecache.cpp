/*
 * Keeps tile pixmaps in a QCache that counts cost in KiB. With the starting budget of zero nothing
 * stays, so setBudget() has to come before insert() can have any effect.
 */
#include "tilecache.h"

#include <QHashFunctions>

bool operator==(const TileKey &a, const TileKey &b)
{
    return a.nValue == b.nValue && a.nLook == b.nLook && a.nRatio == b.nRatio &&
        a.nFont == b.nFont && a.nWidth == b.nWidth && a.nHeight == b.nHeight &&
        a.nFractionX == b.nFractionX && a.nFractionY == b.nFractionY;
}

uint qHash(const TileKey &key, uint seed)
{
    const int parts[] = {key.nValue, key.nLook,   key.nRatio,     key.nFont,
                         key.nWidth, key.nHeight, key.nFractionX, key.nFractionY};
    return qHashRange(std::begin(parts), std::end(parts), seed);
}

namespace {

int kilobytes(const QPixmap &pixmap)
{
    // A 100 x 100 pixmap at 32 bits takes 40000 bytes, which gives 39 + 1 = 40. The added one
    // keeps a tiny pixmap from costing nothing.
    return int(qint64(pixmap.width()) * pixmap.height() * pixmap.depth() / 8 / 1024) + 1;
}

} // namespace

TileCache::TileCache()
{
    m_pixmaps.setMaxCost(0);
}

void TileCache::setBudget(qint64 nBytes)
{
    const int nKilobytes = int(nBytes / 1024);
    if (nKilobytes != m_pixmaps.maxCost())
        m_pixmaps.setMaxCost(nKilobytes);
}

qint64 TileCache::budget() const
{
    return qint64(m_pixmaps.maxCost()) * 1024;
}

qint64 TileCache::bytes() const
{
    return qint64(m_pixmaps.totalCost()) * 1024;
}

void TileCache::clear()
{
    m_pixmaps.clear();
}

const QPixmap *TileCache::find(const TileKey &key) const
{
    // The cache still owns the result: a later insert(), clear() or smaller budget may delete it.
    return m_pixmaps.object(key);
}

void TileCache::insert(const TileKey &key, const QPixmap &pixmap)
{
    // A picture larger than the whole budget is not kept at all.
    m_pixmaps.insert(key, new QPixmap(pixmap), kilobytes(pixmap));
}

#include "gamefield.h"

#include <QRadialGradient>

#include <algorithm>
#include <climits>

// Timeline, in frames of 10 ms after a step:
//   0-1   start-of-step tiles at their start cells
//   2-12  tiles slide to their end cells
//   13-18 merged tiles sparkle
//   19-24 merged tiles swell to 1.25 times
//   25-35 tiles placed by the step grow from nothing

namespace {

QRectF centredRect(const QPointF &centre, double width, double height)
{
    return QRectF(centre.x() - width / 2, centre.y() - height / 2, width, height);
}

} // namespace

void GameField::resetAnimation()
{
    for (int r = 0; r < m_nSize; ++r) {
        for (int c = 0; c < m_nSize; ++c) {
            m_moveRects[r][c] = m_prevCells[r][c].sources.size() == 1 ? m_rects[r][c] : QRectF();
            m_mergeRects[r][c] = QRectF();
            m_newRects[r][c] =
                m_cells[r][c].isNew ? centredRect(m_rects[r][c].center(), 0, 0) : QRectF();
            m_brushes[r][c] = QBrush();
        }
    }
}

// What the frame shows: the three layers' tiles, in painting order, and the
// side panels, which only a step changes.
FieldFrame GameField::currentFrame() const
{
    FieldFrame frame = tileFrame();
    frame.panels[0] = panelSprite(false);
    frame.panels[1] = panelSprite(true);
    return frame;
}

// The frame's board and tiles, all that can change from tick to tick.
FieldFrame GameField::tileFrame() const
{
    FieldFrame frame;
    frame.size = size();
    const int nSide = qMin(width(), height());
    frame.board = QRectF(m_offset, QSizeF(nSide, nSide));
    frame.boardOrigin = boardOrigin();
    frame.bThemeGirls = themeGirls;
    frame.tiles.reserve(std::size_t(m_nSize * m_nSize));
    const bool bSparkle = m_nFrame >= 13 && m_nFrame <= 18;
    for (int r = 0; r < m_nSize; ++r) {
        for (int c = 0; c < m_nSize; ++c) {
            const Cell &prevCell = m_prevCells[r][c];
            const Cell &cell = m_cells[r][c];
            const QRectF &moving = m_moveRects[r][c];
            if (!isNullRect(moving) && prevCell.value != 0)
                frame.tiles.push_back({moving, prevCell.value, prevCell.isNew, nullptr, themeGirls,
                                       false, moving.x() != m_rects[r][c].x(),
                                       moving.y() != m_rects[r][c].y()});
            const QRectF &resting = m_mergeRects[r][c];
            if (!isNullRect(resting) && cell.value != 0)
                frame.tiles.push_back({resting, cell.value, cell.isNew, &m_brushes[r][c],
                                       m_bBrushesThemeGirls, bSparkle && cell.isMerged, false,
                                       false});
            // A tile that has not begun to grow shows nothing.
            const QRectF &growing = m_newRects[r][c];
            if (!growing.isEmpty() && cell.value != 0)
                frame.tiles.push_back(
                    {growing, cell.value, cell.isNew, nullptr, themeGirls, false, false, false});
        }
    }
    return frame;
}

namespace {

bool byKey(const FieldRenderer::Stamp &a, const FieldRenderer::Stamp &b)
{
    return a.key < b.key;
}

// Beyond this many changed tiles one rectangle around them all is cheaper
// to work out than their exact union, and repaints hardly more.
const int MaxChangedRects = 64;

} // namespace

// Where the current frame's tiles put what, in an order that lets two frames
// be compared.
std::vector<FieldRenderer::Stamp> GameField::frameStamps()
{
    const FieldFrame frame = tileFrame();
    const DeviceGrid grid = screenGrid();
    std::vector<FieldRenderer::Stamp> stamps;
    stamps.reserve(frame.tiles.size());
    for (const TileSprite &sprite : frame.tiles)
        stamps.push_back(m_renderer.stamp(sprite, frame, grid));
    std::sort(stamps.begin(), stamps.end(), byKey);
    return stamps;
}

void GameField::repaintAll()
{
    m_stamps = frameStamps();
    update();
}

// Repaints only where this frame shows something the last one did not: a
// tile that moved, grew, changed its fill or went.
void GameField::repaintChanges()
{
    std::vector<FieldRenderer::Stamp> stamps = frameStamps();
    QVector<QRect> changed;
    auto before = m_stamps.cbegin();
    auto after = stamps.cbegin();
    while (before != m_stamps.cend() || after != stamps.cend()) {
        if (after == stamps.cend() || (before != m_stamps.cend() && byKey(*before, *after))) {
            changed.append(before++->area);
        } else if (before == m_stamps.cend() || byKey(*after, *before)) {
            changed.append(after++->area);
        } else {
            ++before;
            ++after;
        }
    }
    m_stamps = std::move(stamps);
    if (changed.isEmpty())
        return;
    QRegion region;
    if (changed.size() > MaxChangedRects) {
        QRect bounds;
        for (const QRect &rect : changed)
            bounds |= rect;
        region = bounds;
    } else {
        for (const QRect &rect : changed)
            region += rect;
    }
    update(region);
}

void GameField::animateMoves()
{
    if (m_nFrame < 2) {
        for (int r = 0; r < m_nSize; ++r) {
            for (int c = 0; c < m_nSize; ++c)
                m_moveRects[r][c] =
                    m_prevCells[r][c].sources.size() == 1 ? m_rects[r][c] : QRectF();
        }
        return;
    }
    if (m_nFrame > 12) {
        for (int r = 0; r < m_nSize; ++r) {
            for (int c = 0; c < m_nSize; ++c)
                m_moveRects[r][c] = QRectF();
        }
        return;
    }

    const double t = (m_nFrame - 2) / 10.0;
    for (int r = 0; r < m_nSize; ++r) {
        for (int c = 0; c < m_nSize; ++c) {
            m_moveRects[r][c] = QRectF();
            if (m_prevCells[r][c].sources.size() != 1)
                continue;
            const int nSource = m_prevCells[r][c].sources.front();
            bool bFound = false;
            for (int r1 = 0; r1 < m_nSize && !bFound; ++r1) {
                for (int c1 = 0; c1 < m_nSize && !bFound; ++c1) {
                    const std::vector<int> &sources = m_cells[r1][c1].sources;
                    if (std::find(sources.begin(), sources.end(), nSource) == sources.end())
                        continue;
                    bFound = true;
                    const QPointF c0 = m_rects[r][c].center();
                    const QPointF c1Centre = m_rects[r1][c1].center();
                    QRectF moved = m_rects[r][c];
                    moved.moveCenter(QPointF((1 - t) * c0.x() + t * c1Centre.x(),
                                             (1 - t) * c0.y() + t * c1Centre.y()));
                    m_moveRects[r][c] = moved;
                }
            }
        }
    }
}

void GameField::animateMerges()
{
    // At rest the resting layer only changes with the theme; rebuilding the
    // same brushes on every tick would keep the program busy while idle.
    if (m_nFrame > 25 && !m_bRestingStale)
        return;
    m_bRestingStale = false;
    m_bBrushesThemeGirls = themeGirls;
    for (int r = 0; r < m_nSize; ++r) {
        for (int c = 0; c < m_nSize; ++c) {
            const Cell &cell = m_cells[r][c];
            if (m_nFrame < 13) {
                m_mergeRects[r][c] = QRectF();
                continue;
            }
            if (cell.isNew)
                continue;
            m_mergeRects[r][c] = m_rects[r][c];
            if (m_nFrame <= 18) {
                m_brushes[r][c] = cell.isMerged ? sparkleBrush(cell, m_mergeRects[r][c])
                                                : tileBrush(cell.value, m_mergeRects[r][c]);
                continue;
            }
            if (m_nFrame <= 24 && cell.isMerged) {
                const QRectF &rest = m_rects[r][c];
                m_mergeRects[r][c] =
                    centredRect(rest.center(), rest.width() * 1.25, rest.height() * 1.25);
            }
            // A theme switch reaches the resting tiles here, on the next tick.
            m_brushes[r][c] = tileBrush(cell.value, m_mergeRects[r][c]);
        }
    }
}

// Stops flicker between the colours of the tile's neighbours in value (half,
// double, or white) and settle on the tile's own colour as the frames go by.
QBrush GameField::sparkleBrush(const Cell &cell, const QRectF &rect)
{
    const int v = cell.value;
    const QColor a = tileColor(v);
    const QColor b = tileColor(v / 2);
    // The largest tile cannot double within an int; its colour is that of
    // the largest int, which darkens exactly as far.
    const int nDouble = v > INT_MAX / 2 ? INT_MAX : 2 * v;
    const QColor cColor = m_random() % 2 == 0 ? tileColor(nDouble) : QColor(Qt::white);

    QRadialGradient gradient(rect.center(), rect.width() / 2);
    gradient.setCoordinateMode(QGradient::LogicalMode);
    gradient.setSpread(QGradient::PadSpread);
    const unsigned nDivisor = unsigned(m_nFrame - 12);
    for (int k = 0; k <= 9; ++k) {
        const QColor x = m_random() % 2 == 0 ? b : cColor;
        gradient.setColorAt(k / 10.0, m_random() % nDivisor == 0 ? x : a);
    }
    return QBrush(gradient);
}

void GameField::animateNewTiles()
{
    for (int r = 0; r < m_nSize; ++r) {
        for (int c = 0; c < m_nSize; ++c) {
            if (!m_cells[r][c].isNew) {
                m_newRects[r][c] = QRectF();
                continue;
            }
            const QRectF &rest = m_rects[r][c];
            if (m_nFrame < 25) {
                m_newRects[r][c] = centredRect(rest.center(), 0, 0);
            } else if (m_nFrame <= 35) {
                const double t = (m_nFrame - 25) / 10.0;
                m_newRects[r][c] = centredRect(rest.center(), rest.width() * t, rest.height() * t);
            } else {
                m_newRects[r][c] = rest;
            }
        }
    }
}

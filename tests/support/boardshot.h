#ifndef NUMBRAVA_BOARDSHOT_H
#define NUMBRAVA_BOARDSHOT_H

#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QVector>

#include <algorithm>
#include <vector>

// What a screenshot shows of a 4×4 board of the first start's colours
// ("Professional", field/tilecolors.cpp), found from its pixels alone: the
// cells, each tile's colour, and tile colours where no tile stands.
namespace BoardShot {

// The empty cells' colour, also the side panels' frames.
inline QRgb emptyCellColour()
{
    return qRgb(0x99, 0x99, 0x99);
}

// The flat ring of a tile of this value, 0 for an empty cell.
inline QRgb tileColour(int nValue)
{
    static const char *const names[] = {
        "Ivory",          "LemonChiffon", "PapayaWhip", "Moccasin", "LightPink", "SandyBrown",
        "Goldenrod",      "Chocolate",    "Sienna",     "Brown",    "DeepPink",  "LimeGreen",
        "MediumSeaGreen", "Teal",         "SteelBlue",  "RoyalBlue"};
    int nIndex = 0;
    while (nValue > 2 && nIndex < 15) {
        nValue /= 2;
        ++nIndex;
    }
    return nValue == 0 ? emptyCellColour() : QColor(QLatin1String(names[nIndex])).rgb();
}

// Tile colours of a short game, 2 to 1024. 2048's is the best score's too.
inline bool isShortGameTileColour(QRgb colour)
{
    static const std::vector<QRgb> colours = [] {
        std::vector<QRgb> list;
        for (int nValue = 2; nValue <= 1024; nValue *= 2)
            list.push_back(tileColour(nValue) & RGB_MASK);
        return list;
    }();
    return std::find(colours.cbegin(), colours.cend(), colour & RGB_MASK) != colours.cend();
}

inline bool isCellColour(QRgb colour)
{
    return (colour & RGB_MASK) == (emptyCellColour() & RGB_MASK) || isShortGameTileColour(colour);
}

inline QRgb at(const QImage &image, int nX, int nY)
{
    return reinterpret_cast<const QRgb *>(image.constScanLine(nY))[nX] & RGB_MASK;
}

// Runs of a colour test along a line, as [first, last] pairs, of at least
// nLeast pixels.
template<typename Test>
std::vector<std::pair<int, int>> runs(int nLength, int nLeast, Test test)
{
    std::vector<std::pair<int, int>> found;
    int nStart = -1;
    for (int i = 0; i <= nLength; ++i) {
        const bool bIn = i < nLength && test(i);
        if (bIn && nStart < 0)
            nStart = i;
        if (!bIn && nStart >= 0) {
            if (i - nStart >= nLeast)
                found.emplace_back(nStart, i - 1);
            nStart = -1;
        }
    }
    return found;
}

struct Board
{
    QRect bounds;
    QRect cells[4][4]; // the pixels of each cell wholly in its colour
    QString failure; // why no board of four by four cells was found
};

// How many pixels of cells' colours each column (Qt::Vertical) or each row
// (Qt::Horizontal) of area holds.
inline std::vector<int> cellPixels(const QImage &image, const QRect &area,
                                   Qt::Orientation orientation)
{
    const bool bColumns = orientation == Qt::Vertical;
    std::vector<int> counts(std::size_t(bColumns ? area.width() : area.height()));
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (isCellColour(at(image, x, y)))
                ++counts[std::size_t(bColumns ? x - area.left() : y - area.top())];
        }
    }
    return counts;
}

// The bands of columns or rows that hold at least half of the most any of
// them holds; a cell is wider than a stray column or two of old pixels.
inline auto bandsOfCells(const std::vector<int> &counts)
{
    const int nMost = counts.empty() ? 0 : *std::max_element(counts.cbegin(), counts.cend());
    return runs(int(counts.size()), 3,
                [&](int i) { return nMost > 0 && counts[std::size_t(i)] * 2 >= nMost; });
}

// The board inside area: the columns, then within them the rows, where
// cells' colours make up at least half of the most any column holds. The side
// panels' frames are too small to count, their pictures lie outside.
inline Board findBoard(const QImage &image, const QRect &area)
{
    Board board;
    const auto boardColumns = bandsOfCells(cellPixels(image, area, Qt::Vertical));
    if (boardColumns.empty()) {
        board.failure = QStringLiteral("no cells");
        return board;
    }
    const int nLeft = area.left() + boardColumns.front().first;
    const int nRight = area.left() + boardColumns.back().second;
    const auto boardRows = bandsOfCells(cellPixels(
        image, QRect(QPoint(nLeft, area.top()), QPoint(nRight, area.bottom())), Qt::Horizontal));
    if (boardRows.empty()) {
        board.failure = QStringLiteral("no rows of cells");
        return board;
    }
    board.bounds = QRect(QPoint(nLeft, area.top() + boardRows.front().first),
                         QPoint(nRight, area.top() + boardRows.back().second));

    // Each row of cells is read on a line a fifth of a cell above its
    // bottom, each column likewise, clear of the numbers and of the tiles'
    // darker rims: tile and empty cell alike show their flat colour there up
    // to their antialiased edges.
    const QRect &bounds = board.bounds;
    const double pitchX = bounds.width() / 4.0;
    const double pitchY = bounds.height() / 4.0;
    int nLeft4[4][4];
    int nRight4[4][4];
    for (int nRow = 0; nRow < 4; ++nRow) {
        const int nY = bounds.top() + int((nRow + 0.8) * pitchY);
        const auto found = runs(bounds.width(), int(pitchX / 2), [&](int i) {
            return isCellColour(at(image, bounds.left() + i, nY));
        });
        if (found.size() != 4) {
            board.failure =
                QStringLiteral("row %1 shows %2 cells at y %3").arg(nRow).arg(found.size()).arg(nY);
            return board;
        }
        for (int nCol = 0; nCol < 4; ++nCol) {
            nLeft4[nRow][nCol] = bounds.left() + found[std::size_t(nCol)].first;
            nRight4[nRow][nCol] = bounds.left() + found[std::size_t(nCol)].second;
        }
    }
    for (int nCol = 0; nCol < 4; ++nCol) {
        const int nX = bounds.left() + int((nCol + 0.8) * pitchX);
        const auto found = runs(bounds.height(), int(pitchY / 2), [&](int i) {
            return isCellColour(at(image, nX, bounds.top() + i));
        });
        if (found.size() != 4) {
            board.failure = QStringLiteral("column %1 shows %2 cells at x %3")
                                .arg(nCol)
                                .arg(found.size())
                                .arg(nX);
            return board;
        }
        for (int nRow = 0; nRow < 4; ++nRow)
            board.cells[nRow][nCol] =
                QRect(QPoint(nLeft4[nRow][nCol], bounds.top() + found[std::size_t(nRow)].first),
                      QPoint(nRight4[nRow][nCol], bounds.top() + found[std::size_t(nRow)].second));
    }
    return board;
}

// Empty when every value lies within one of the values' median, else what
// does not.
inline QString spreadBeyondOne(const QString &what, std::vector<int> values)
{
    std::vector<int> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    const int nMedian = sorted[sorted.size() / 2];
    if (sorted.front() >= nMedian - 1 && sorted.back() <= nMedian + 1)
        return QString();
    QStringList texts;
    for (const int nValue : values)
        texts << QString::number(nValue);
    return QStringLiteral("%1: %2").arg(what, texts.join(QLatin1Char(' ')));
}

// Empty when the cells are of one size and the gaps between them of one
// width, each to a device pixel, else what differs.
inline QString unevenCells(const Board &board)
{
    std::vector<int> widths, heights, gapsX, gapsY;
    for (int nRow = 0; nRow < 4; ++nRow) {
        for (int nCol = 0; nCol < 4; ++nCol) {
            const QRect &cell = board.cells[nRow][nCol];
            widths.push_back(cell.width());
            heights.push_back(cell.height());
            if (nCol > 0)
                gapsX.push_back(cell.left() - board.cells[nRow][nCol - 1].right() - 1);
            if (nRow > 0)
                gapsY.push_back(cell.top() - board.cells[nRow - 1][nCol].bottom() - 1);
        }
    }
    QStringList faults;
    for (const QString &fault : {spreadBeyondOne(QStringLiteral("cell widths"), widths),
                                 spreadBeyondOne(QStringLiteral("cell heights"), heights),
                                 spreadBeyondOne(QStringLiteral("gaps across"), gapsX),
                                 spreadBeyondOne(QStringLiteral("gaps down"), gapsY)}) {
        if (!fault.isEmpty())
            faults << fault;
    }
    return faults.join(QStringLiteral("; "));
}

// Whether every cell shows the colour of its value, read on the cell's
// line (values row by row, as the saved game lists them).
inline bool showsValues(const QImage &image, const Board &board, const std::vector<int> &values)
{
    if (values.size() != 16)
        return false;
    for (int nRow = 0; nRow < 4; ++nRow) {
        for (int nCol = 0; nCol < 4; ++nCol) {
            const QRect &cell = board.cells[nRow][nCol];
            const QRgb colour = at(image, cell.center().x(), cell.top() + cell.height() * 4 / 5);
            if (colour != (tileColour(values[std::size_t(nRow * 4 + nCol)]) & RGB_MASK))
                return false;
        }
    }
    return true;
}

// The pixels of area with a tile's colour that lie in no cell and in none
// of the excluded rectangles, named with their colours, the first few only,
// and their count.
inline QString strayTileColours(const QImage &image, const QRect &area, const Board &board,
                                const QVector<QRect> &excluded)
{
    QVector<QRect> allowed = excluded;
    // A cell's antialiased edge and its tile's darker rim.
    for (const auto &row : board.cells) {
        for (const QRect &cell : row)
            allowed << cell.adjusted(-2, -2, 2, 2);
    }
    int nStray = 0;
    QStringList first;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb colour = at(image, x, y);
            if (!isShortGameTileColour(colour))
                continue;
            const QPoint point(x, y);
            if (std::any_of(allowed.cbegin(), allowed.cend(),
                            [&](const QRect &rect) { return rect.contains(point); }))
                continue;
            if (++nStray <= 8)
                first << QStringLiteral("(%1, %2) #%3")
                             .arg(x)
                             .arg(y)
                             .arg(colour, 6, 16, QLatin1Char('0'));
        }
    }
    if (nStray == 0)
        return QString();
    return QStringLiteral("%1 pixels of tile colours outside the tiles: %2")
        .arg(nStray)
        .arg(first.join(QStringLiteral(", ")));
}

// The bounds of a shape of the colour within area: the rows, then within
// them the columns, where the colour makes up at least half of the most any
// row holds. A side panel's frame where the area holds one, without the
// antialiased text beside it that may pass through the same grey; null where
// the area holds none.
inline QRect shapeBounds(const QImage &image, const QRect &area, QRgb colour)
{
    const auto inColour = [&](int nX, int nY) { return at(image, nX, nY) == (colour & RGB_MASK); };
    std::vector<int> rows(std::size_t(qMax(0, area.height())));
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            rows[std::size_t(y - area.top())] += inColour(x, y) ? 1 : 0;
    }
    if (rows.empty())
        return QRect();
    const int nMostInRow = *std::max_element(rows.cbegin(), rows.cend());
    const auto shapeRows = runs(area.height(), 1, [&](int i) {
        return nMostInRow > 0 && rows[std::size_t(i)] * 2 >= nMostInRow;
    });
    if (shapeRows.empty())
        return QRect();
    const int nTop = area.top() + shapeRows.front().first;
    const int nBottom = area.top() + shapeRows.back().second;
    std::vector<int> columns(std::size_t(area.width()));
    for (int y = nTop; y <= nBottom; ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            columns[std::size_t(x - area.left())] += inColour(x, y) ? 1 : 0;
    }
    const int nMostInColumn = *std::max_element(columns.cbegin(), columns.cend());
    const auto shapeColumns =
        runs(area.width(), 1, [&](int i) { return columns[std::size_t(i)] * 2 >= nMostInColumn; });
    return QRect(QPoint(area.left() + shapeColumns.front().first, nTop),
                 QPoint(area.left() + shapeColumns.back().second, nBottom));
}

} // namespace BoardShot

#endif // NUMBRAVA_BOARDSHOT_H

#include "stepsummary.h"

#include <QLocale>

// More new tiles than this (the 16 of a 16x16 step) are only counted: a list
// of places that long is more than a player wants to hear after every key.
static constexpr int MaxPlacesSpoken = 4;

QString StepSummary::text(Direction direction, const StepResult &result)
{
    // Tiles keep their order along a line and only slide toward the edge, so
    // a step moved something exactly when a cell that got no new tile holds
    // another value than before.
    bool bMoved = false;
    int nMerges = 0;
    long long nGain = 0;
    for (std::size_t k = 0; k < result.after.size() && k < result.before.size(); ++k) {
        const Cell &cell = result.after[k].cell;
        if (!cell.isNew && cell.value != result.before[k].cell.value)
            bMoved = true;
        // A merged tile that slid on leaves its flag on the emptied cell.
        if (cell.isMerged && cell.value != 0) {
            ++nMerges;
            nGain += cell.value;
        }
    }

    QString what;
    if (!bMoved)
        what = tr("%1: nothing moves").arg(directionName(direction));
    else if (nMerges == 0)
        what = tr("%1: no merges").arg(directionName(direction));
    else if (nMerges == 1)
        what = tr("%1: 1 merge, +%2").arg(directionName(direction), QLocale().toString(nGain));
    else
        what =
            tr("%1: %2 merges, +%3")
                .arg(directionName(direction), QString::number(nMerges), QLocale().toString(nGain));

    const QString tiles = newTiles(result.after);
    return tiles.isEmpty() ? what : tr("%1; %2").arg(what, tiles);
}

QString StepSummary::newGameText(const std::vector<PlacedCell> &cells)
{
    const QString tiles = newTiles(cells);
    return tiles.left(1).toUpper() + tiles.mid(1);
}

QString StepSummary::newTiles(const std::vector<PlacedCell> &cells)
{
    QStringList places;
    int nCount = 0;
    for (const PlacedCell &placed : cells) {
        if (!placed.cell.isNew)
            continue;
        ++nCount;
        places << tr("new %1 at %2").arg(placed.cell.value).arg(place(placed.row, placed.col));
    }
    if (nCount > MaxPlacesSpoken)
        return tr("%1 new tiles").arg(nCount);
    return places.join(tr("; "));
}

QString StepSummary::directionName(Direction direction)
{
    switch (direction) {
    case Direction::Up:
        return tr("Up");
    case Direction::Down:
        return tr("Down");
    case Direction::Left:
        return tr("Left");
    case Direction::Right:
        break;
    }
    return tr("Right");
}

QString StepSummary::place(int nRow, int nCol)
{
    return tr("row %1, column %2").arg(nRow + 1).arg(nCol + 1);
}

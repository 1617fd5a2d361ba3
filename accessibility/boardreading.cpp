/*
 * Builds the spoken text of the board from its cell values, going through rows and columns in
 * order.
 */
#include "boardreading.h"

#include "gamealgorithm.h"

#include <QStringList>

QString BoardReading::text(const GameAlgorithm &game)
{
    QStringList rows;
    for (int r = 0; r < game.size(); ++r) {
        QStringList cells;
        for (int c = 0; c < game.size(); ++c)
            cells << cellName(game.cell(r, c).value);
        rows << tr("Row %1: %2.").arg(r + 1).arg(cells.join(tr(", ")));
    }
    return rows.join(QLatin1Char(' '));
}

QString BoardReading::cellName(int nValue)
{
    // A value of 0 marks a cell without a tile.
    return nValue == 0 ? tr("empty") : QString::number(nValue);
}

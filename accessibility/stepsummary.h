#ifndef NUMBRAVA_STEPSUMMARY_H
#define NUMBRAVA_STEPSUMMARY_H

#include "direction.h"
#include "stepresult.h"

#include <QCoreApplication>
#include <QString>

// What one step did, in the few words a screen reader speaks after it:
// "Left: 2 merges, +24; new 2 at row 4, column 1". Rows and columns count
// from 1, as a player says them.
class StepSummary
{
    Q_DECLARE_TR_FUNCTIONS(StepSummary)

public:
    static QString text(Direction direction, const StepResult &result);
    // Where a new game's first tiles came: "New 2 at row 1, column 3; new 2
    // at row 4, column 1".
    static QString newGameText(const std::vector<PlacedCell> &cells);
    static QString directionName(Direction direction);
    static QString place(int nRow, int nCol);

private:
    static QString newTiles(const std::vector<PlacedCell> &cells);
};

#endif // NUMBRAVA_STEPSUMMARY_H

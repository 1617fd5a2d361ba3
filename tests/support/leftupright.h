#ifndef NUMBRAVA_LEFTUPRIGHT_H
#define NUMBRAVA_LEFTUPRIGHT_H

#include "boardfixture.h"

#include <QString>

#include <numeric>
#include <vector>

// The board that the tests of keys typed just before a quit start from, and
// what it becomes after Left, Up and Right.

// One tile in each row and each column, so that a step toward a side packs
// every row or column against it.
inline const std::vector<int> &diagonalBoard()
{
    static const std::vector<int> diagonal{2, 0, 0, 0, 0, 4, 0, 0, 0, 0, 8, 0, 0, 0, 0, 16};
    return diagonal;
}

inline int boardTotal(const std::vector<int> &values)
{
    return std::accumulate(values.cbegin(), values.cend(), 0);
}

// A 4×4 board just after a step toward one side (the right one when
// bRight): in every row the tiles lie against that side, but for one row at
// most, where the step's new tile came.
inline bool packedToward(const std::vector<int> &values, bool bRight)
{
    int nUnpackedRows = 0;
    for (int nRow = 0; nRow < 4; ++nRow) {
        bool bGap = false;
        bool bUnpacked = false;
        for (int nStep = 0; nStep < 4; ++nStep) {
            const int nCol = bRight ? 3 - nStep : nStep;
            const bool bTile = values[std::size_t(nRow * 4 + nCol)] != 0;
            bUnpacked = bUnpacked || (bTile && bGap);
            bGap = bGap || !bTile;
        }
        nUnpackedRows += bUnpacked ? 1 : 0;
    }
    return nUnpackedRows <= 1;
}

// The diagonal board after the three steps: each step brings one new tile
// of 2 or 4, and the last went to the right.
inline bool isAfterLeftUpRight(const std::vector<int> &values)
{
    if (values.size() != diagonalBoard().size())
        return false;
    const int nAdded = boardTotal(values) - boardTotal(diagonalBoard());
    return nAdded >= 6 && nAdded <= 12 && packedToward(values, true);
}

inline QString boardChange(const std::vector<int> &before, const std::vector<int> &after)
{
    return boardText(4, before) + QStringLiteral(" became ") + boardText(4, after);
}

#endif // NUMBRAVA_LEFTUPRIGHT_H

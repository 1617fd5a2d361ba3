#include "gamefield.h"

#include "outcome.h"

// Won goes before Lost: a step that reaches the target and leaves the board
// stuck is still a win.
int GameField::evaluate(const std::vector<PlacedCell> &cells)
{
    int nResult = PlayOn;
    int nFree = 0;
    const unsigned nTarget = unsigned(targetValue(m_nSize));
    for (const PlacedCell &placed : cells) {
        if (placed.cell.value == 0)
            ++nFree;
        if (unsigned(placed.cell.value) >= nTarget)
            nResult = Won;
    }
    if (nFree > 0 || m_pGame->canMerge())
        return nResult;
    m_bCanMove = false;
    return nResult == PlayOn ? Lost : Won;
}

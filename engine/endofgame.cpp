/*
 * Tests each cell against its right and lower neighbours; two empty cells yield mergeValue 0, so
 * free space alone never counts as a merge.
 */
#include "gamealgorithm.h"

bool GameAlgorithm::canMerge() const
{
    for (int r = 0; r < m_nSize; ++r) {
        for (int c = 0; c + 1 < m_nSize; ++c) {
            if (mergeValue(m_cells[r][c].value, m_cells[r][c + 1].value) != 0)
                return true;
        }
    }
    for (int c = 0; c < m_nSize; ++c) {
        for (int r = 0; r + 1 < m_nSize; ++r) {
            if (mergeValue(m_cells[r][c].value, m_cells[r + 1][c].value) != 0)
                return true;
        }
    }
    return false;
}

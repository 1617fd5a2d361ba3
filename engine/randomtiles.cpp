#include "gamealgorithm.h"

// Each tile takes two draws, first its cell and then its value, so the same
// seed on the same board always gives the same tiles.
void GameAlgorithm::addRandomTiles(int nCount, std::vector<PlacedCell> freeCells)
{
    for (int i = 0; i < nCount; ++i) {
        const int nIndex = randomFreeIndex(freeCells);
        if (nIndex < 0)
            continue;
        const auto it = freeCells.begin() + nIndex;
        Cell &cell = m_cells[it->row][it->col];
        cell = Cell();
        cell.value = randomTileValue();
        cell.isNew = true;
        freeCells.erase(it);
    }
}

int GameAlgorithm::randomFreeIndex(const std::vector<PlacedCell> &freeCells)
{
    if (freeCells.empty())
        return -1;
    const std::size_t nDraw = m_random();
    return static_cast<int>(nDraw % freeCells.size());
}

int GameAlgorithm::randomTileValue()
{
    return m_random() % 10 == 9 ? 4 : 2;
}

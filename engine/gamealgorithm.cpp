#include "gamealgorithm.h"

#include <QDateTime>

#include <algorithm>
#include <climits>

namespace {

std::uint32_t timeSeed()
{
    // The low 32 bits of the clock: every game starts from a new sequence.
    return static_cast<std::uint32_t>(QDateTime::currentMSecsSinceEpoch());
}

} // namespace

GameAlgorithm::GameAlgorithm(int nSize)
    : GameAlgorithm(nSize, timeSeed())
{
}

GameAlgorithm::GameAlgorithm(int nSize, std::uint32_t nSeed)
    : m_nSize(nSize)
    , m_random(nSeed)
{
    clear();
    placeFirstTiles();
}

void GameAlgorithm::placeFirstTiles()
{
    std::vector<PlacedCell> allCells;
    allCells.reserve(static_cast<std::size_t>(m_nSize * m_nSize));
    for (int r = 0; r < m_nSize; ++r) {
        for (int c = 0; c < m_nSize; ++c)
            allCells.push_back(PlacedCell{r, c, Cell()});
    }
    addRandomTiles(2 * tilesPerStep(), std::move(allCells));
}

int GameAlgorithm::tilesPerStep() const
{
    const int nQuarter = m_nSize / 4;
    return nQuarter * nQuarter;
}

StepResult GameAlgorithm::step(Direction direction)
{
    for (int r = 0; r < m_nSize; ++r) {
        for (int c = 0; c < m_nSize; ++c) {
            Cell &cell = m_cells[r][c];
            cell.isMerged = false;
            cell.isNew = false;
            cell.sources.clear();
            if (cell.value != 0)
                cell.sources.push_back(r * m_nSize + c);
        }
    }

    StepResult result;
    result.before = snapshot();
    mergePass(direction);
    slidePass(direction);
    addRandomTiles(tilesPerStep(), freeCells());
    result.after = snapshot();
    return result;
}

// Only tiles that are neighbours when the step begins can merge, and the tile
// a merge makes is never compared again: S is emptied, and the walk goes on
// away from the destination edge.
void GameAlgorithm::mergePass(Direction direction)
{
    const int n = m_nSize;
    switch (direction) {
    case Direction::Up:
        for (int r = 1; r < n; ++r) {
            for (int c = 0; c < n; ++c)
                mergePair(m_cells[r - 1][c], m_cells[r][c]);
        }
        break;
    case Direction::Down:
        for (int r = n - 2; r >= 0; --r) {
            for (int c = 0; c < n; ++c)
                mergePair(m_cells[r + 1][c], m_cells[r][c]);
        }
        break;
    case Direction::Left:
        for (int r = 0; r < n; ++r) {
            for (int c = 1; c < n; ++c)
                mergePair(m_cells[r][c - 1], m_cells[r][c]);
        }
        break;
    case Direction::Right:
        for (int r = 0; r < n; ++r) {
            for (int c = n - 2; c >= 0; --c)
                mergePair(m_cells[r][c + 1], m_cells[r][c]);
        }
        break;
    }
}

void GameAlgorithm::mergePair(Cell &target, Cell &source)
{
    const int m = mergeValue(source.value, target.value);
    if (m == 0)
        return;
    target.value = m;
    target.isMerged = true;
    target.sources.insert(target.sources.end(), source.sources.begin(), source.sources.end());
    source.setValue(0);
    addToScore(m);
}

void GameAlgorithm::addToScore(int nPoints)
{
    // A score read from an edited settings file may already be near the top.
    const long long sum = static_cast<long long>(m_nScore) + nPoints;
    m_nScore = sum > INT_MAX ? INT_MAX : static_cast<int>(sum);
}

// Tiles nearer the destination edge move first, so tiles keep their order
// along the line and nothing merges here.
void GameAlgorithm::slidePass(Direction direction)
{
    const int n = m_nSize;
    switch (direction) {
    case Direction::Up:
        for (int r = 1; r < n; ++r) {
            for (int c = 0; c < n; ++c)
                slideTile(r, c, -1, 0);
        }
        break;
    case Direction::Down:
        for (int r = n - 2; r >= 0; --r) {
            for (int c = 0; c < n; ++c)
                slideTile(r, c, 1, 0);
        }
        break;
    case Direction::Left:
        for (int r = 0; r < n; ++r) {
            for (int c = 1; c < n; ++c)
                slideTile(r, c, 0, -1);
        }
        break;
    case Direction::Right:
        for (int r = 0; r < n; ++r) {
            for (int c = n - 2; c >= 0; --c)
                slideTile(r, c, 0, 1);
        }
        break;
    }
}

// Moves one tile a cell at a time, taking its whole record along, for as long
// as the cell in front of it is empty.
void GameAlgorithm::slideTile(int nRow, int nCol, int nRowStep, int nColStep)
{
    auto inside = [this](int nIndex) { return nIndex >= 0 && nIndex < m_nSize; };
    while (m_cells[nRow][nCol].value != 0 && inside(nRow + nRowStep) && inside(nCol + nColStep) &&
           m_cells[nRow + nRowStep][nCol + nColStep].value == 0) {
        Cell &from = m_cells[nRow][nCol];
        m_cells[nRow + nRowStep][nCol + nColStep] = from;
        from.setValue(0);
        nRow += nRowStep;
        nCol += nColStep;
    }
}

std::vector<PlacedCell> GameAlgorithm::snapshot() const
{
    std::vector<PlacedCell> cells;
    cells.reserve(static_cast<std::size_t>(m_nSize * m_nSize));
    for (int r = 0; r < m_nSize; ++r) {
        for (int c = 0; c < m_nSize; ++c)
            cells.push_back(PlacedCell{r, c, m_cells[r][c]});
    }
    return cells;
}

std::vector<PlacedCell> GameAlgorithm::freeCells() const
{
    std::vector<PlacedCell> cells;
    for (int r = 0; r < m_nSize; ++r) {
        for (int c = 0; c < m_nSize; ++c) {
            if (m_cells[r][c].value == 0)
                cells.push_back(PlacedCell{r, c, Cell()});
        }
    }
    return cells;
}

int GameAlgorithm::maxTile() const
{
    int nMax = 0;
    for (int r = 0; r < m_nSize; ++r) {
        for (int c = 0; c < m_nSize; ++c)
            nMax = std::max(nMax, m_cells[r][c].value);
    }
    return nMax;
}

void GameAlgorithm::clear()
{
    for (auto &row : m_cells) {
        for (Cell &cell : row)
            cell = Cell();
    }
}

int GameAlgorithm::mergeValue(int a, int b)
{
    // Doubling past the int range would be undefined; such tiles stay apart.
    if (a != b || a > INT_MAX / 2 || a < INT_MIN / 2)
        return 0;
    return 2 * a;
}

#ifndef NUMBRAVA_GAMEALGORITHM_H
#define NUMBRAVA_GAMEALGORITHM_H

#include "cell.h"
#include "direction.h"
#include "stepresult.h"

#include <QString>

#include <cstdint>
#include <random>
#include <vector>

// The board of one game: the cells, the score and the random source of new
// tiles. Only the top-left N x N cells of the fixed 64 x 64 grid are used, so
// no board size needs an allocation of its own. Large: create it on the heap.
class GameAlgorithm
{
public:
    static constexpr int MaxSize = 64;

    explicit GameAlgorithm(int nSize);
    // The same board with a given seed, so that a game can be replayed.
    GameAlgorithm(int nSize, std::uint32_t nSeed);

    StepResult step(Direction direction);
    std::vector<PlacedCell> snapshot() const;

    int size() const { return m_nSize; }
    int score() const { return m_nScore; }
    void setScore(int nScore) { m_nScore = nScore; }
    int maxTile() const;
    const Cell &cell(int nRow, int nCol) const { return m_cells[nRow][nCol]; }
    void clear();

    static int mergeValue(int a, int b);
    bool canMerge() const;

    void addRandomTiles(int nCount, std::vector<PlacedCell> freeCells);
    int randomFreeIndex(const std::vector<PlacedCell> &freeCells);
    int randomTileValue();

    QString toText() const;
    void fromText(const QString &text);

private:
    void placeFirstTiles();
    void mergePass(Direction direction);
    void slidePass(Direction direction);
    void slideTile(int nRow, int nCol, int nRowStep, int nColStep);
    void mergePair(Cell &target, Cell &source);
    void addToScore(int nPoints);
    std::vector<PlacedCell> freeCells() const;
    int tilesPerStep() const;

    Cell m_cells[MaxSize][MaxSize];
    int m_nSize;
    int m_nScore = 0;
    std::mt19937 m_random;
};

#endif // NUMBRAVA_GAMEALGORITHM_H

#ifndef NUMBRAVA_BOARDFIXTURE_H
#define NUMBRAVA_BOARDFIXTURE_H

#include "gamealgorithm.h"

#include <QStringList>

#include <memory>
#include <vector>

// Boards for the tests, written as their saved text so every test starts
// from exactly the cells it names.
inline QString boardText(int nSize, const std::vector<int> &values)
{
    QStringList parts{QString::number(nSize)};
    for (int i = 0; i < nSize * nSize; ++i)
        parts << QString::number(i < int(values.size()) ? values[std::size_t(i)] : 0);
    return parts.join(QLatin1Char(' '));
}

inline std::unique_ptr<GameAlgorithm> makeBoard(int nSize, const std::vector<int> &values,
                                                std::uint32_t nSeed = 1)
{
    auto game = std::make_unique<GameAlgorithm>(nSize, nSeed);
    game->fromText(boardText(nSize, values));
    return game;
}

// A full board in which no two neighbours are equal: 2 and 4 alternate like
// the squares of a chessboard.
inline std::vector<int> checkerboard(int nSize)
{
    std::vector<int> values;
    for (int r = 0; r < nSize; ++r) {
        for (int c = 0; c < nSize; ++c)
            values.push_back((r + c) % 2 == 0 ? 2 : 4);
    }
    return values;
}

// A full board with five tile values where no two neighbours are equal, and
// where copying one tile onto a neighbour makes exactly one equal pair.
inline std::vector<int> fiveValuePattern(int nSize)
{
    std::vector<int> values;
    for (int r = 0; r < nSize; ++r) {
        for (int c = 0; c < nSize; ++c)
            values.push_back(2 << ((r + 2 * c) % 5));
    }
    return values;
}

inline std::vector<int> valuesOf(const GameAlgorithm &game)
{
    std::vector<int> values;
    for (int r = 0; r < game.size(); ++r) {
        for (int c = 0; c < game.size(); ++c)
            values.push_back(game.cell(r, c).value);
    }
    return values;
}

inline int countNewTiles(const GameAlgorithm &game)
{
    int nCount = 0;
    for (int r = 0; r < game.size(); ++r) {
        for (int c = 0; c < game.size(); ++c)
            nCount += game.cell(r, c).isNew ? 1 : 0;
    }
    return nCount;
}

#endif // NUMBRAVA_BOARDFIXTURE_H

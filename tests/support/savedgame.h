#ifndef NUMBRAVA_SAVEDGAME_H
#define NUMBRAVA_SAVEDGAME_H

#include "boardfixture.h"
#include "x11session.h"

#include <vector>

// A saved game of one size as the settings file holds it, for a game that
// starts on exactly that board.
struct SavedGame
{
    int nSize = 4;
    std::vector<int> values;
    int nScore = 0;
    int nBest = 0;
    int nBestTile = 0;

    // Writes it into the game's settings file, as the game of its size and
    // the size the game opens with.
    void writeTo(const GameProcess &game) const
    {
        auto store = game.store();
        const QString size = QStringLiteral("%1x%1").arg(nSize);
        for (int nEach : {4, 8, 16}) {
            store->setValue(QStringLiteral("MainWindow/pAction%1x%1Checked").arg(nEach),
                            nEach == nSize);
        }
        store->setValue(QStringLiteral("GameAlgorithm/GameAlgorithm") + size,
                        boardText(nSize, values));
        store->setValue(QStringLiteral("GameAlgorithm/GameAlgorithm%1score").arg(size), nScore);
        store->setValue(QStringLiteral("GameAlgorithm/GameAlgorithm%1best").arg(size), nBest);
        store->setValue(QStringLiteral("GameAlgorithm/GameAlgorithm%1btile").arg(size), nBestTile);
    }
};

// The values of a saved board text, "4 2 0 ...", without its size.
inline std::vector<int> boardValues(const QString &text)
{
    std::vector<int> values;
    for (const QString &part : text.split(QLatin1Char(' ')).mid(1))
        values.push_back(part.toInt());
    return values;
}

#endif // NUMBRAVA_SAVEDGAME_H

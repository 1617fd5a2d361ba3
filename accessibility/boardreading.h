#ifndef NUMBRAVA_BOARDREADING_H
#define NUMBRAVA_BOARDREADING_H

#include <QCoreApplication>
#include <QString>

class GameAlgorithm;

// The whole board in words, row by row, as a player who cannot see it asks
// for it: "Row 1: 2, 4, 8, empty. Row 2: ...".
class BoardReading
{
    Q_DECLARE_TR_FUNCTIONS(BoardReading)

public:
    static QString text(const GameAlgorithm &game);
    // One cell's tile, "2048", or "empty".
    static QString cellName(int nValue);
};

#endif // NUMBRAVA_BOARDREADING_H

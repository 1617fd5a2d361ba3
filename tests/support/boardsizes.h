#ifndef NUMBRAVA_BOARDSIZES_H
#define NUMBRAVA_BOARDSIZES_H

#include <QtTest>

// One data row for each board size the game offers, in the column "nSize".
inline void addBoardSizeRows()
{
    QTest::addColumn<int>("nSize");
    QTest::newRow("4x4") << 4;
    QTest::newRow("8x8") << 8;
    QTest::newRow("16x16") << 16;
}

#endif // NUMBRAVA_BOARDSIZES_H

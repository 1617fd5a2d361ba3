/*
 * Checks the two functions that settle how a game ends: the tile to reach for each board size, and
 * whether a board still holds a pair that can merge. Each test reads its rows from the matching
 * _data slot, and the merge rows become boards through makeBoard, which takes cells row by row.
 */
#include "boardfixture.h"
#include "outcome.h"

#include <QtTest>

class TestEndOfGame : public QObject
{
    Q_OBJECT

private slots:
    void targetValues_data();
    void targetValues();
    void canMerge_data();
    void canMerge();
};

void TestEndOfGame::targetValues_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("target");
    QTest::newRow("4x4") << 4 << 2048;
    QTest::newRow("8x8") << 8 << 8192;
    QTest::newRow("16x16") << 16 << 32768;
}

void TestEndOfGame::targetValues()
{
    QFETCH(int, size);
    QFETCH(int, target);
    QCOMPARE(targetValue(size), target);
}

void TestEndOfGame::canMerge_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<std::vector<int>>("values");
    QTest::addColumn<bool>("canMerge");

    auto withPair = [](int nSize, int nFirst, int nSecond) {
        std::vector<int> values = fiveValuePattern(nSize);
        // Copying one tile over another makes a single equal pair: cells 5 and 6 are neighbours in
        // row 1, cells 5 and 9 in column 1.
        values[std::size_t(nSecond)] = values[std::size_t(nFirst)];
        return values;
    };
    QTest::newRow("empty board") << 4 << std::vector<int>(16, 0) << false;
    QTest::newRow("full checkerboard") << 4 << checkerboard(4) << false;
    QTest::newRow("only equal pair in a row") << 4 << withPair(4, 5, 6) << true;
    QTest::newRow("only equal pair in a column") << 4 << withPair(4, 5, 9) << true;
    QTest::newRow("pair in the last column") << 8 << withPair(8, 55, 63) << true;
    QTest::newRow("equal tiles apart") << 4 << std::vector<int>{2, 0, 2} << false;
    // Cells 3 and 4 follow each other in the list but lie at (0, 3) and (1, 0), so they are not
    // neighbours.
    QTest::newRow("equal across the row end") << 4 << std::vector<int>{0, 0, 0, 8, 8} << false;
    QTest::newRow("16x16 checkerboard") << 16 << checkerboard(16) << false;
    QTest::newRow("five-value pattern") << 8 << fiveValuePattern(8) << false;
}

void TestEndOfGame::canMerge()
{
    QFETCH(int, size);
    QFETCH(std::vector<int>, values);
    QFETCH(bool, canMerge);
    QCOMPARE(makeBoard(size, values)->canMerge(), canMerge);
}

QTEST_APPLESS_MAIN(TestEndOfGame)
#include "tst_endofgame.moc"

/*
 * Checks the text form of a board, which is the size followed by the cells row by row, separated
 * by single spaces. Boards are written with toText and read back with fromText, then compared by
 * values, tile flags and score. Bad input falls into two kinds: a wrong layout or size leaves the
 * game untouched, while a bad value in a sound layout only empties its own cell.
 */
#include "boardfixture.h"
#include "boardsizes.h"

#include <QtTest>

class TestBoardText : public QObject
{
    Q_OBJECT

private slots:
    void roundTrip_data();
    void roundTrip();
    void loadedTilesAreOrdinaryTiles();
    void invalidTextLeavesBoardAlone_data();
    void invalidTextLeavesBoardAlone();
    void unreadableCellStaysEmpty_data();
    void unreadableCellStaysEmpty();
};

void TestBoardText::roundTrip_data()
{
    addBoardSizeRows();
}

void TestBoardText::roundTrip()
{
    QFETCH(int, nSize);
    GameAlgorithm played(nSize, 5);
    for (int i = 0; i < 30; ++i)
        played.step(i % 2 == 0 ? Direction::Left : Direction::Down);
    const QString text = played.toText();

    const QStringList parts = text.split(QLatin1Char(' '));
    // The split keeps empty parts, so a doubled space would raise the count: 17 parts for a 4x4
    // board.
    QCOMPARE(parts.size(), nSize * nSize + 1);
    QCOMPARE(parts.first(), QString::number(nSize));
    QVERIFY(!text.startsWith(QLatin1Char(' ')) && !text.endsWith(QLatin1Char(' ')));

    GameAlgorithm loaded(nSize, 6);
    // The text holds no score, so loading must leave this one as it is.
    loaded.setScore(77);
    loaded.fromText(text);
    QCOMPARE(valuesOf(loaded), valuesOf(played));
    QCOMPARE(loaded.toText(), text);
    QCOMPARE(loaded.score(), 77);
}

void TestBoardText::loadedTilesAreOrdinaryTiles()
{
    auto game = makeBoard(4, {0, 2, 0, 0, 0, 0, 16});
    const Cell &two = game->cell(0, 1);
    QCOMPARE(two.value, 2);
    // A loaded tile has its own position as its only source, counted row by row: row 0, column 1
    // is 1, and row 1, column 2 is 1 * 4 + 2 = 6.
    QCOMPARE(two.sources, std::vector<int>{1});
    QVERIFY(!two.isNew && !two.isMerged);
    QCOMPARE(game->cell(1, 2).sources, std::vector<int>{6});
    QVERIFY(game->cell(0, 0).sources.empty());
    QVERIFY(!game->cell(0, 0).isNew);
}

void TestBoardText::invalidTextLeavesBoardAlone_data()
{
    QTest::addColumn<QString>("text");
    // Starts with a space so that each row below can put its own size in front.
    const QString sixteen = QStringLiteral(" 2 0 0 0 0 0 0 0 0 0 0 0 0 0 0 4");
    QTest::newRow("empty") << QString();
    QTest::newRow("size only") << QStringLiteral("4");
    QTest::newRow("fifteen numbers") << QStringLiteral("4 2 0 0 0 0 0 0 0 0 0 0 0 0 0 4");
    QTest::newRow("seventeen numbers") << QStringLiteral("4") + sixteen + QStringLiteral(" 2");
    // The extra space makes an empty part, 18 in place of 17, as does the trailing one below.
    QTest::newRow("two spaces") << QStringLiteral("4 ") + sixteen;
    QTest::newRow("trailing space") << QStringLiteral("4") + sixteen + QStringLiteral(" ");
    QTest::newRow("size not a number") << QStringLiteral("x") + sixteen;
    QTest::newRow("size 5") << QStringLiteral("5") + sixteen;
    QTest::newRow("size 32") << QStringLiteral("32") + sixteen;
    // Well-formed text, refused only because the game is 4x4: loading does not change a game's
    // size.
    QTest::newRow("another valid size") << boardText(8, {2, 2, 4});
}

void TestBoardText::invalidTextLeavesBoardAlone()
{
    QFETCH(QString, text);
    GameAlgorithm game(4, 11);
    const QString before = game.toText();

    game.fromText(text);

    QCOMPARE(game.toText(), before);
    QCOMPARE(game.size(), 4);
    // The text does not show which tiles are new, so this catches a refused load that still
    // cleared the marks on the two starting tiles.
    QCOMPARE(countNewTiles(game), 2);
}

void TestBoardText::unreadableCellStaysEmpty_data()
{
    QTest::addColumn<QString>("cell");
    QTest::addColumn<int>("value");
    QTest::newRow("2") << QStringLiteral("2") << 2;
    // The largest power of two an int can hold, and still accepted.
    QTest::newRow("2^30") << QStringLiteral("1073741824") << (1 << 30);
    QTest::newRow("word") << QStringLiteral("two") << 0;
    // 1 is a power of two as well, but tiles start at 2.
    QTest::newRow("1") << QStringLiteral("1") << 0;
    QTest::newRow("negative") << QStringLiteral("-2") << 0;
    QTest::newRow("not a power of two") << QStringLiteral("6") << 0;
    QTest::newRow("2^31 - 1") << QStringLiteral("2147483647") << 0;
    // This is 2^32, a power of two that does not fit an int, so it must not wrap around into some
    // other value.
    QTest::newRow("past int range") << QStringLiteral("4294967296") << 0;
}

void TestBoardText::unreadableCellStaysEmpty()
{
    QFETCH(QString, cell);
    QFETCH(int, value);
    QStringList parts = boardText(4, {8, 16, 32, 64, 2, 4}).split(QLatin1Char(' '));
    // Part 0 is the size, so cell 1 * 4 + 1 = 5 is part 6; it replaces the 4.
    parts[6] = cell; // row 1, column 1
    GameAlgorithm game(4, 12);

    game.fromText(parts.join(QLatin1Char(' ')));

    // The neighbours must keep their values whatever the replaced cell holds.
    QCOMPARE(valuesOf(game),
             (std::vector<int>{8, 16, 32, 64, 2, value, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    QCOMPARE(game.cell(1, 1).sources.size(), std::size_t(value != 0 ? 1 : 0));
}

// These tests need no application object or event loop.
QTEST_APPLESS_MAIN(TestBoardText)
#include "tst_boardtext.moc"

/*
 * Checks how tiles are added to a board: how many at the start and after each step, which values
 * they take, and how many random numbers they use up. Seeded games make the results repeatable,
 * and a separate std::mt19937 with the same seed is run alongside to tell exactly how far a
 * board's own generator has advanced. A change in the number or order of draws therefore fails
 * here even if the boards still look right.
 */
#include "boardfixture.h"

#include <QtTest>

class TestNewTiles : public QObject
{
    Q_OBJECT

private slots:
    void firstTiles_data();
    void firstTiles();
    void tilesPerStep_data();
    void tilesPerStep();
    void fewerFreeCellsThanTiles();
    void drawsOnlyForPlacedTiles();
    void aboutOneTileInTenIsAFour();
    void sameSeedSameGame();
};

void TestNewTiles::firstTiles_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("tiles");
    QTest::newRow("4x4") << 4 << 2;
    // One tile per 8 cells: 64 / 8 = 8, twice what a step adds.
    QTest::newRow("8x8") << 8 << 8;
    QTest::newRow("16x16") << 16 << 32;
}

void TestNewTiles::firstTiles()
{
    QFETCH(int, size);
    QFETCH(int, tiles);
    const GameAlgorithm game(size);

    int nTiles = 0;
    // Runs over the largest board, not just the played size, since cell() can also be read beyond
    // the size and those cells must stay empty.
    for (int r = 0; r < GameAlgorithm::MaxSize; ++r) {
        for (int c = 0; c < GameAlgorithm::MaxSize; ++c) {
            const Cell &cell = game.cell(r, c);
            if (r >= size || c >= size) {
                QCOMPARE(cell.value, 0);
                continue;
            }
            if (cell.value == 0) {
                QVERIFY(!cell.isNew);
                continue;
            }
            ++nTiles;
            QVERIFY(cell.value == 2 || cell.value == 4);
            QVERIFY(cell.isNew);
            QVERIFY(!cell.isMerged);
            QVERIFY(cell.sources.empty());
        }
    }
    QCOMPARE(nTiles, tiles);
    QCOMPARE(game.score(), 0);
}

void TestNewTiles::tilesPerStep_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("tiles");
    QTest::newRow("4x4") << 4 << 1;
    QTest::newRow("8x8") << 8 << 4;
    QTest::newRow("16x16") << 16 << 16;
}

void TestNewTiles::tilesPerStep()
{
    QFETCH(int, size);
    QFETCH(int, tiles);
    GameAlgorithm game(size, 3);
    game.step(Direction::Up);
    QCOMPARE(countNewTiles(game), tiles);
}

void TestNewTiles::fewerFreeCellsThanTiles()
{
    // Only the last two cells of the top row are free, and stepping Left
    // neither moves nor merges anything: both get a tile, no more.
    std::vector<int> values = checkerboard(8);
    // An 8x8 step would add four tiles; with two cells free the count must drop to two.
    values[6] = 0;
    values[7] = 0;
    auto game = makeBoard(8, values);

    game->step(Direction::Left);

    QCOMPARE(countNewTiles(*game), 2);
    QVERIFY(game->cell(0, 6).isNew && game->cell(0, 7).isNew);
}

void TestNewTiles::drawsOnlyForPlacedTiles()
{
    // Three free cells on a 16x16 board: three tiles, two draws each. The
    // next draw of the board must then be the 71st of the sequence (64 went
    // to the 32 first tiles).
    const std::uint32_t nSeed = 99;
    std::vector<int> values = checkerboard(16);
    // The free cells end the top row, so stepping Left leaves them free for new tiles.
    values[13] = values[14] = values[15] = 0;
    auto game = makeBoard(16, values, nSeed);

    game->step(Direction::Left);
    QCOMPARE(countNewTiles(*game), 3);

    std::mt19937 reference(nSeed);
    // Skips 32 * 2 draws of the first tiles and 3 * 2 of the step, leaving the reference at draw
    // 71.
    reference.discard(64 + 6);
    // The index is the draw modulo the list's length. A list this long makes it very unlikely that
    // a generator at another position gives the same index.
    const std::vector<PlacedCell> many(100003);
    QCOMPARE(game->randomFreeIndex(many), int(reference() % many.size()));

    // An empty list gives -1 and must not use up a draw: the next line still matches the very next
    // number of the reference.
    QCOMPARE(game->randomFreeIndex({}), -1);
    QCOMPARE(game->randomFreeIndex(many), int(reference() % many.size()));

    // A full board takes no tile and so draws nothing.
    auto full = makeBoard(16, checkerboard(16), nSeed);
    full->step(Direction::Up);
    std::mt19937 fresh(nSeed);
    fresh.discard(64);
    QCOMPARE(full->randomFreeIndex(many), int(fresh() % many.size()));
}

void TestNewTiles::aboutOneTileInTenIsAFour()
{
    int nTwos = 0;
    int nFours = 0;
    for (std::uint32_t nSeed = 1; nSeed <= 1000; ++nSeed) {
        const GameAlgorithm game(16, nSeed);
        for (int r = 0; r < 16; ++r) {
            for (int c = 0; c < 16; ++c) {
                const int v = game.cell(r, c).value;
                if (v == 2)
                    ++nTwos;
                else if (v == 4)
                    ++nFours;
                else
                    QCOMPARE(v, 0);
            }
        }
    }
    // 1000 boards with 32 first tiles each.
    QCOMPARE(nTwos + nFours, 32000);
    const double share = double(nFours) / (nTwos + nFours);
    // With 32000 tiles the share of fours strays from 0.1 by about 0.0017 as a standard deviation,
    // so the limits leave ample room.
    QVERIFY2(share > 0.09 && share < 0.11, qPrintable(QString::number(share)));
}

void TestNewTiles::sameSeedSameGame()
{
    GameAlgorithm first(8, 2026);
    GameAlgorithm second(8, 2026);
    QCOMPARE(valuesOf(first), valuesOf(second));
    for (Direction direction : {Direction::Right, Direction::Down, Direction::Left}) {
        first.step(direction);
        second.step(direction);
        QCOMPARE(valuesOf(first), valuesOf(second));
    }
    // A different seed has to give a different board; otherwise the comparisons above would also
    // hold for a generator that ignores its seed.
    QVERIFY(valuesOf(GameAlgorithm(8, 2027)) != valuesOf(GameAlgorithm(8, 2026)));
}

QTEST_APPLESS_MAIN(TestNewTiles)
#include "tst_newtiles.moc"

/*
 * Checks what one step does to a board: how tiles slide and merge, what they score, which cells
 * they came from and how many new tiles follow. Most tests set up a known board with makeBoard,
 * step it and read the cells or the returned StepResult, whose before and after lists hold the
 * board on either side of the step. New tiles land at random, so the tests count them or leave
 * them out of comparisons instead of expecting them in a given cell.
 */
#include "boardfixture.h"

#include <QtTest>

#include <climits>

// Needed before Direction can be a QTest column: addColumn and QFETCH carry values through the
// meta-type system.
Q_DECLARE_METATYPE(Direction)

namespace {

// Cell (row, column) of position k along a line of a 4x4 board stepped in
// `direction`, counting from the destination edge.
QPoint linePosition(Direction direction, int k)
{
    // The QPoint holds the row in x and the column in y. For Right, k = 0 is (0, 3), the edge the
    // tiles move to, and k = 3 is (0, 0).
    switch (direction) {
    case Direction::Left:
        return {0, k};
    case Direction::Right:
        return {0, 3 - k};
    case Direction::Up:
        return {k, 0};
    case Direction::Down:
        return {3 - k, 0};
    }
    return {};
}

const char *directionName(Direction direction)
{
    switch (direction) {
    case Direction::Up:
        return "Up";
    case Direction::Down:
        return "Down";
    case Direction::Left:
        return "Left";
    case Direction::Right:
        return "Right";
    }
    return "";
}

} // namespace

class TestGameStep : public QObject
{
    Q_OBJECT

private slots:
    void workedRows_data();
    void workedRows();
    void mergedCellKeepsBothSources();
    void fourEqualTilesMakeTwoMerges();
    void sourcesAfterAnyStep();
    void stepThatMovesNothingStillAddsTiles_data();
    void stepThatMovesNothingStillAddsTiles();
    void fullStuckBoardStaysAsItIs();
    void snapshotsAreRowMajor();
    void mergeValue_data();
    void mergeValue();
    void largestTilesDoNotMerge();
    void scoreSaturates();
    void maxTileAndClear();
};

void TestGameStep::workedRows_data()
{
    QTest::addColumn<Direction>("direction");
    QTest::addColumn<QVector<int>>("before");
    QTest::addColumn<QVector<int>>("after");
    QTest::addColumn<int>("points");

    // Rows written from the destination edge outward; stepped Left they read
    // as on the board, the other directions are the same rows mirrored or
    // turned into columns.
    const struct
    {
        // Pairs are formed from the destination edge, and a tile merges at most once per step: 8 4
        // 4 8 gives 8 8 8, not 16 8. Equal tiles with a gap between them slide together without
        // merging, so 2 0 2 0 becomes 2 2 0 0.
        QVector<int> before;
        QVector<int> after;
        // The sum of the merged tiles, not of the number of merges: 2 2 2 2 makes two 4s and
        // scores 8.
        int points;
    } rows[] = {
        {{2, 2, 2, 0}, {4, 2, 0, 0}, 4}, {{2, 2, 2, 2}, {4, 4, 0, 0}, 8},
        {{4, 2, 2, 0}, {4, 4, 0, 0}, 4}, {{2, 0, 2, 0}, {2, 2, 0, 0}, 0},
        {{0, 2, 2, 4}, {4, 4, 0, 0}, 4}, {{8, 4, 4, 8}, {8, 8, 8, 0}, 8},
    };
    for (Direction direction :
         {Direction::Left, Direction::Right, Direction::Up, Direction::Down}) {
        for (const auto &row : rows) {
            QTest::addRow("%s %d %d %d %d", directionName(direction), row.before[0], row.before[1],
                          row.before[2], row.before[3])
                << direction << row.before << row.after << row.points;
        }
    }
}

void TestGameStep::workedRows()
{
    QFETCH(Direction, direction);
    QFETCH(QVector<int>, before);
    QFETCH(QVector<int>, after);
    QFETCH(int, points);

    std::vector<int> values(16, 0);
    for (int k = 0; k < 4; ++k) {
        const QPoint p = linePosition(direction, k);
        // Cells are stored row by row, so for Up the position k = 2 is cell (2, 0) and goes to
        // index 8.
        values[std::size_t(p.x() * 4 + p.y())] = before[k];
    }
    auto game = makeBoard(4, values);

    game->step(direction);

    QCOMPARE(game->score(), points);
    // The one tile added by the step may land anywhere, also on the line.
    for (int k = 0; k < 4; ++k) {
        const QPoint p = linePosition(direction, k);
        const Cell &cell = game->cell(p.x(), p.y());
        // A new tile on the line counts as an empty cell here, because the expected row describes
        // just the slide and the merges.
        QCOMPARE(cell.isNew ? 0 : cell.value, after[k]);
    }
    QCOMPARE(countNewTiles(*game), 1);
}

void TestGameStep::mergedCellKeepsBothSources()
{
    auto game = makeBoard(4, {0, 2, 2, 4});

    game->step(Direction::Left);

    const Cell &merged = game->cell(0, 0);
    QCOMPARE(merged.value, 4);
    QVERIFY(merged.isMerged);
    // Sources are cell indices, row * size + column, on the board before the step, with the tile
    // nearer the destination edge first.
    QCOMPARE(merged.sources, (std::vector<int>{1, 2}));
    const Cell &moved = game->cell(0, 1);
    QCOMPARE(moved.value, 4);
    QVERIFY(!moved.isMerged);
    QCOMPARE(moved.sources, (std::vector<int>{3}));
}

void TestGameStep::fourEqualTilesMakeTwoMerges()
{
    auto game = makeBoard(4, {0, 0, 0, 0, 2, 2, 2, 2});

    game->step(Direction::Right);

    QCOMPARE(game->cell(1, 3).value, 4);
    // Stepping Right starts at column 3, so the tile from cell 7 comes before the one from cell 6;
    // cells 5 and 4 form the second pair.
    QCOMPARE(game->cell(1, 3).sources, (std::vector<int>{7, 6}));
    QCOMPARE(game->cell(1, 2).value, 4);
    QCOMPARE(game->cell(1, 2).sources, (std::vector<int>{5, 4}));
    QVERIFY(game->cell(1, 2).isMerged && game->cell(1, 3).isMerged);
    QCOMPARE(game->score(), 8);
}

void TestGameStep::sourcesAfterAnyStep()
{
    // A played game: after every step each tile that was on the board when
    // the step began is accounted for exactly once.
    GameAlgorithm game(8, 42);
    // Turning through the four directions keeps tiles moving, so that slides, merges and new tiles
    // all get their turn in the 200 steps.
    const Direction directions[] = {Direction::Left, Direction::Down, Direction::Right,
                                    Direction::Up};
    for (int i = 0; i < 200; ++i) {
        const StepResult result = game.step(directions[i % 4]);
        std::vector<int> seen;
        for (const PlacedCell &placed : result.after) {
            const Cell &cell = placed.cell;
            if (cell.value == 0 || cell.isNew) {
                // Empty cells and tiles added by this step came from nowhere, so they must name no
                // source.
                QVERIFY(cell.sources.empty());
                continue;
            }
            QVERIFY(cell.sources.size() == 1 || cell.sources.size() == 2);
            // Two sources mean a merge and one a tile that slid or stayed; the flag and the list
            // must agree.
            QCOMPARE(cell.isMerged, cell.sources.size() == 2);
            seen.insert(seen.end(), cell.sources.begin(), cell.sources.end());
        }
        std::vector<int> expected;
        for (const PlacedCell &placed : result.before) {
            if (placed.cell.value != 0)
                expected.push_back(placed.row * 8 + placed.col);
        }
        // The sources were gathered in the order of the cells they ended in, while expected is
        // already ascending because the snapshot is row by row. Once sorted, a lost tile and one
        // counted twice both make the lists differ.
        std::sort(seen.begin(), seen.end());
        QCOMPARE(seen, expected);
    }
}

void TestGameStep::stepThatMovesNothingStillAddsTiles_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("added");
    QTest::newRow("4x4") << 4 << 1;
    // The number added grows with the area, one tile per 16 cells: 64 / 16 = 4 here.
    QTest::newRow("8x8") << 8 << 4;
    QTest::newRow("16x16") << 16 << 16;
}

void TestGameStep::stepThatMovesNothingStillAddsTiles()
{
    QFETCH(int, size);
    QFETCH(int, added);
    // A 2 and a 4 in the top-left corner: stepping Left moves and merges nothing.
    auto game = makeBoard(size, {2, 4});
    // A score other than zero shows that a step without merges leaves it alone rather than
    // resetting it.
    game->setScore(100);

    const StepResult result = game->step(Direction::Left);

    QCOMPARE(game->cell(0, 0).value, 2);
    QCOMPARE(game->cell(0, 1).value, 4);
    QCOMPARE(game->score(), 100);
    QCOMPARE(countNewTiles(*game), added);
    int nTiles = 0;
    for (const PlacedCell &placed : result.after)
        nTiles += placed.cell.value != 0 ? 1 : 0;
    // The two tiles that stayed plus the new ones: 2 + 4 = 6 on an 8x8 board.
    QCOMPARE(nTiles, 2 + added);
}

void TestGameStep::fullStuckBoardStaysAsItIs()
{
    auto game = makeBoard(4, checkerboard(4));
    for (Direction direction :
         {Direction::Up, Direction::Down, Direction::Left, Direction::Right}) {
        const StepResult result = game->step(direction);
        // With no free cell and no equal neighbours, no direction may change the board, so the
        // same board serves for all four steps.
        QCOMPARE(valuesOf(*game), checkerboard(4));
        QCOMPARE(countNewTiles(*game), 0);
        QCOMPARE(game->score(), 0);
        for (std::size_t k = 0; k < result.before.size(); ++k)
            QCOMPARE(result.after[k].cell.value, result.before[k].cell.value);
    }
}

void TestGameStep::snapshotsAreRowMajor()
{
    GameAlgorithm game(16, 7);
    const StepResult result = game.step(Direction::Down);
    QCOMPARE(result.before.size(), std::size_t(256));
    QCOMPARE(result.after.size(), std::size_t(256));
    for (int k = 0; k < 256; ++k) {
        // Entry k must be cell (k / 16, k % 16): entry 37, for example, is row 2, column 5. Code
        // that indexes a snapshot directly relies on this order.
        QCOMPARE(result.after[std::size_t(k)].row, k / 16);
        QCOMPARE(result.after[std::size_t(k)].col, k % 16);
        QCOMPARE(result.before[std::size_t(k)].row, k / 16);
        QCOMPARE(result.before[std::size_t(k)].col, k % 16);
        QCOMPARE(result.after[std::size_t(k)].cell.value, game.cell(k / 16, k % 16).value);
    }
}

void TestGameStep::mergeValue_data()
{
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("b");
    QTest::addColumn<int>("merged");
    QTest::newRow("equal") << 2 << 2 << 4;
    QTest::newRow("different") << 2 << 4 << 0;
    // Zero doubles as the answer for "no merge", so two empty cells must not count as an equal
    // pair.
    QTest::newRow("empty cells") << 0 << 0 << 0;
    QTest::newRow("2^29") << (1 << 29) << (1 << 29) << (1 << 30);
    // The sum would be 2^31, one more than a 32-bit int can hold, so 2^30 is the largest tile.
    QTest::newRow("2^30 would overflow") << (1 << 30) << (1 << 30) << 0;
}

void TestGameStep::mergeValue()
{
    QFETCH(int, a);
    QFETCH(int, b);
    QFETCH(int, merged);
    QCOMPARE(GameAlgorithm::mergeValue(a, b), merged);
}

void TestGameStep::largestTilesDoNotMerge()
{
    auto game = makeBoard(4, {1 << 30, 1 << 30});
    game->step(Direction::Left);
    // Both tiles stay where they are, as two different tiles would, and nothing is scored.
    QCOMPARE(game->cell(0, 0).value, 1 << 30);
    QCOMPARE(game->cell(0, 1).value, 1 << 30);
    QCOMPARE(game->score(), 0);
}

void TestGameStep::scoreSaturates()
{
    auto game = makeBoard(4, {1 << 29, 1 << 29});
    // The merge is worth 2^30 points but there is room for 5, so the score must stop at INT_MAX
    // instead of wrapping to a negative number.
    game->setScore(INT_MAX - 5);
    game->step(Direction::Left);
    QCOMPARE(game->cell(0, 0).value, 1 << 30);
    QCOMPARE(game->score(), INT_MAX);
}

void TestGameStep::maxTileAndClear()
{
    auto game = makeBoard(4, {2, 0, 64, 0, 8});
    game->setScore(1234);
    QCOMPARE(game->maxTile(), 64);
    game->clear();
    QCOMPARE(game->maxTile(), 0);
    // Clearing empties the cells but keeps the score; a caller that wants a fresh score has to set
    // it as well.
    QCOMPARE(game->score(), 1234);
    QCOMPARE(valuesOf(*game), std::vector<int>(16, 0));
}

QTEST_APPLESS_MAIN(TestGameStep)
#include "tst_gamestep.moc"

#include "accessibilityrecorder.h"
#include "boardsizes.h"
#include "fieldaccessible.h"
#include "fieldfixture.h"
#include "stepsummary.h"

#include <QtTest>

#include <QLocale>

namespace {

QAccessibleInterface *boardOf(GameField &field)
{
    return QAccessible::queryAccessibleInterface(&field);
}

QString cellName(GameField &field, int r, int c)
{
    return boardOf(field)->tableInterface()->cellAt(r, c)->text(QAccessible::Name);
}

QString nameOf(int nValue)
{
    return nValue == 0 ? QStringLiteral("empty") : QString::number(nValue);
}

// The only new tile of a 4x4 step, as the summary tells it.
QString newTileText(const GameAlgorithm &game)
{
    for (int r = 0; r < game.size(); ++r) {
        for (int c = 0; c < game.size(); ++c) {
            if (game.cell(r, c).isNew)
                return QStringLiteral("new %1 at row %2, column %3")
                    .arg(game.cell(r, c).value)
                    .arg(r + 1)
                    .arg(c + 1);
        }
    }
    return QString();
}

std::vector<int> rows(std::initializer_list<int> values)
{
    return std::vector<int>(values);
}

} // namespace

// The board as a screen reader finds it: a table of its cells read from the
// engine's board, and the events that tell a reader what a step did.
class TestFieldAccessible : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void tableOfEachSize_data();
    void tableOfEachSize();
    void cellNamesAndDescriptionOfAKnownBoard();
    void cellsLieWhereTheyArePainted();
    void stepTellsChangedCellsThenSummary();
    void stepThatMovesNothing_data();
    void stepThatMovesNothing();
    void newGameTellsEveryChangedCell();
    void nothingIsToldWhileNoReaderListens();
    void summaryTexts_data();
    void summaryTexts();
};

void TestFieldAccessible::initTestCase()
{
    // As the program sets it at start: numbers read the same everywhere.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestFieldAccessible::tableOfEachSize_data()
{
    addBoardSizeRows();
}

void TestFieldAccessible::tableOfEachSize()
{
    QFETCH(int, nSize);
    auto field = showField(nSize, 2, QSize(600, 600));
    QAccessibleInterface *pBoard = boardOf(*field);
    QVERIFY(pBoard);
    QCOMPARE(pBoard->role(), QAccessible::Table);
    QCOMPARE(pBoard->text(QAccessible::Name), QStringLiteral("Board %1 by %1").arg(nSize));
    QVERIFY(pBoard->state().focusable);
    QAccessibleTableInterface *pTable = pBoard->tableInterface();
    QVERIFY(pTable);
    QCOMPARE(pTable->rowCount(), nSize);
    QCOMPARE(pTable->columnCount(), nSize);
    QCOMPARE(pBoard->childCount(), nSize * nSize);
    QCOMPARE(pTable->rowDescription(2), QStringLiteral("row 3"));
    QCOMPARE(pTable->columnDescription(0), QStringLiteral("column 1"));
    QVERIFY(!pTable->cellAt(nSize, 0));
    QVERIFY(!pBoard->child(nSize * nSize));

    // Every cell knows its place, in the tree and on the board.
    for (int r = 0; r < nSize; ++r) {
        for (int c = 0; c < nSize; ++c) {
            QAccessibleInterface *pCell = pTable->cellAt(r, c);
            QVERIFY(pCell);
            QCOMPARE(pCell, pBoard->child(r * nSize + c));
            QCOMPARE(pCell->role(), QAccessible::Cell);
            QCOMPARE(pCell->parent(), pBoard);
            QCOMPARE(pBoard->indexOfChild(pCell), r * nSize + c);
            QAccessibleTableCellInterface *pPlace = pCell->tableCellInterface();
            QVERIFY(pPlace);
            QCOMPARE(pPlace->rowIndex(), r);
            QCOMPARE(pPlace->columnIndex(), c);
            QCOMPARE(pPlace->rowExtent(), 1);
            QCOMPARE(pPlace->columnExtent(), 1);
            QCOMPARE(pPlace->table(), pBoard);
        }
    }
}

void TestFieldAccessible::cellNamesAndDescriptionOfAKnownBoard()
{
    auto field = showField(4, 4, QSize(1000, 500));
    const std::vector<int> values = rows({2, 0, 4, 8, 0, 16, 0, 0, 2048, 0, 0, 0, 0, 0, 0, 65536});
    loadBoard(*field, values, 1204);
    field->setBestScore(5060);
    field->setBestTile(131072);
    for (int k = 0; k < 16; ++k)
        QCOMPARE(cellName(*field, k / 4, k % 4), nameOf(values[std::size_t(k)]));
    QCOMPARE(boardOf(*field)->text(QAccessible::Description),
             QStringLiteral("Score 1,204, best 5,060, largest tile 65,536, best tile 131,072"));
}

void TestFieldAccessible::cellsLieWhereTheyArePainted()
{
    auto field = showField(4, 4, QSize(1000, 500));
    QAccessibleInterface *pBoard = boardOf(*field);
    // 1000 x 500 with a gap of 4: the board starts at x 250, cells of 120 px.
    const QRect cell = pBoard->tableInterface()->cellAt(1, 2)->rect();
    QCOMPARE(cell.size(), QSize(120, 120));
    QCOMPARE(field->mapFromGlobal(cell.topLeft()), QPoint(250 + 4 + 2 * 124, 4 + 124));
    QCOMPARE(pBoard->childAt(cell.center().x(), cell.center().y()),
             pBoard->tableInterface()->cellAt(1, 2));
    // The gap between two cells is no cell.
    QVERIFY(!pBoard->childAt(cell.right() + 3, cell.center().y()));
}

void TestFieldAccessible::stepTellsChangedCellsThenSummary()
{
    AccessibilityRecorder recorder;
    auto field = showField(4, 4, QSize(1000, 500));
    const std::vector<int> before = rows({2, 2, 4, 8, 0, 0, 0, 16, 0, 0, 0, 0, 128, 0, 128, 0});
    loadBoard(*field, before, 1204);
    field->setBestScore(5060);
    field->setBestTile(512);
    boardOf(*field); // a reader that has looked at the board
    AccessibilityRecorder::events().clear();

    QTest::keyClick(field.get(), Qt::Key_Left);

    // While the step is still being animated the table already reads the
    // board after it.
    QVERIFY(GameFieldProbe::frame(*field) < 2);
    const std::vector<int> after = valuesOf(*field->game());
    for (int k = 0; k < 16; ++k)
        QCOMPARE(cellName(*field, k / 4, k % 4), nameOf(after[std::size_t(k)]));

    // One name change for every cell whose tile changed, telling its new
    // name, and the description last.
    std::vector<int> changed;
    for (int k = 0; k < 16; ++k) {
        if (before[std::size_t(k)] != after[std::size_t(k)])
            changed.push_back(k);
    }
    const std::vector<AccessibilityRecorder::Event> events = AccessibilityRecorder::events();
    QCOMPARE(events.size(), changed.size() + 1);
    for (std::size_t i = 0; i < changed.size(); ++i) {
        QCOMPARE(events[i].type, QAccessible::NameChanged);
        QCOMPARE(events[i].object, field.get());
        QCOMPARE(events[i].nChild, changed[i]);
        QCOMPARE(events[i].name, nameOf(after[std::size_t(changed[i])]));
    }
    const AccessibilityRecorder::Event &summary = events.back();
    QCOMPARE(summary.type, QAccessible::DescriptionChanged);
    QCOMPARE(summary.object, field.get());
    QCOMPARE(summary.nChild, -1);
    QCOMPARE(summary.description,
             QStringLiteral("Left: 1 merge, +4; %1. Score 1,208, best 5,060, largest tile 128, "
                            "best tile 512")
                 .arg(newTileText(*field->game())));
}

void TestFieldAccessible::stepThatMovesNothing_data()
{
    QTest::addColumn<std::vector<int>>("board");
    QTest::addColumn<int>("nNewTiles");
    // Packed to the left: the step only adds its new tile.
    QTest::newRow("room for a new tile")
        << rows({2, 4, 8, 16, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0}) << 1;
    // A full board gets no new tile: nothing at all changes.
    QTest::newRow("full board") << checkerboard(4) << 0;
}

void TestFieldAccessible::stepThatMovesNothing()
{
    QFETCH(std::vector<int>, board);
    QFETCH(int, nNewTiles);
    AccessibilityRecorder recorder;
    auto field = showField(4, 4, QSize(1000, 500));
    loadBoard(*field, board, 40);
    boardOf(*field);
    AccessibilityRecorder::events().clear();

    QTest::keyClick(field.get(), Qt::Key_Left);

    const std::vector<AccessibilityRecorder::Event> events = AccessibilityRecorder::events();
    QCOMPARE(int(events.size()), nNewTiles + 1);
    const QString told = events.back().description;
    QCOMPARE(events.back().type, QAccessible::DescriptionChanged);
    if (nNewTiles == 0) {
        QVERIFY2(told.startsWith(QStringLiteral("Left: nothing moves. Score 40,")),
                 qPrintable(told));
    } else {
        QCOMPARE(events.front().type, QAccessible::NameChanged);
        QVERIFY2(told.startsWith(QStringLiteral("Left: nothing moves; %1. Score 40,")
                                     .arg(newTileText(*field->game()))),
                 qPrintable(told));
    }
}

void TestFieldAccessible::newGameTellsEveryChangedCell()
{
    AccessibilityRecorder recorder;
    auto field = showField(4, 4, QSize(1000, 500));
    loadBoard(*field, checkerboard(4), 700);
    boardOf(*field);
    AccessibilityRecorder::events().clear();

    field->newGame();

    // The fresh board's two tiles and fourteen emptied cells; no step, so no
    // summary before the numbers.
    const std::vector<int> fresh = valuesOf(*field->game());
    int nChanged = 0;
    for (int k = 0; k < 16; ++k)
        nChanged += fresh[std::size_t(k)] != checkerboard(4)[std::size_t(k)] ? 1 : 0;
    const std::vector<AccessibilityRecorder::Event> events = AccessibilityRecorder::events();
    QCOMPARE(int(events.size()), nChanged + 1);
    QVERIFY(events.back().description.startsWith(QStringLiteral("Score 0, best 0,")));
}

void TestFieldAccessible::nothingIsToldWhileNoReaderListens()
{
    AccessibilityRecorder recorder;
    AccessibilityRecorder::setActive(false);
    auto field = showField(4, 4, QSize(1000, 500));
    loadBoard(*field, rows({2, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    QTest::keyClick(field.get(), Qt::Key_Left);
    QVERIFY(AccessibilityRecorder::events().empty());
}

void TestFieldAccessible::summaryTexts_data()
{
    QTest::addColumn<int>("nSize");
    QTest::addColumn<std::vector<int>>("board");
    QTest::addColumn<int>("direction");
    QTest::addColumn<QString>("beginning");
    QTest::addColumn<int>("nPlacesTold");

    std::vector<int> twoPairs(16, 0);
    twoPairs[0] = twoPairs[1] = 2;
    twoPairs[2] = twoPairs[3] = 4;
    QTest::newRow("two merges") << 4 << twoPairs << int(Direction::Left)
                                << QStringLiteral("Left: 2 merges, +12; ") << 1;
    std::vector<int> bigPair(16, 0);
    bigPair[4] = bigPair[8] = 1024;
    QTest::newRow("a large gain") << 4 << bigPair << int(Direction::Up)
                                  << QStringLiteral("Up: 1 merge, +2,048; ") << 1;
    std::vector<int> lone(16, 0);
    lone[5] = 2;
    QTest::newRow("a slide") << 4 << lone << int(Direction::Down)
                             << QStringLiteral("Down: no merges; ") << 1;
    QTest::newRow("to the right") << 4 << lone << int(Direction::Right)
                                  << QStringLiteral("Right: no merges; ") << 1;
    std::vector<int> lone8(64, 0);
    lone8[9] = 2;
    QTest::newRow("four new tiles are placed")
        << 8 << lone8 << int(Direction::Left) << QStringLiteral("Left: no merges; ") << 4;
    std::vector<int> lone16(256, 0);
    lone16[17] = 2;
    QTest::newRow("sixteen new tiles are counted")
        << 16 << lone16 << int(Direction::Left) << QStringLiteral("Left: no merges; 16 new tiles")
        << 0;
}

void TestFieldAccessible::summaryTexts()
{
    QFETCH(int, nSize);
    QFETCH(std::vector<int>, board);
    QFETCH(int, direction);
    QFETCH(QString, beginning);
    QFETCH(int, nPlacesTold);
    const auto game = makeBoard(nSize, board, 12345);
    const StepResult result = game->step(Direction(direction));
    const QString text = StepSummary::text(Direction(direction), result);
    QVERIFY2(text.startsWith(beginning), qPrintable(text));

    // Each new tile by its value and place, in board order.
    QStringList places;
    for (const PlacedCell &placed : result.after) {
        if (placed.cell.isNew)
            places << QStringLiteral("new %1 at row %2, column %3")
                          .arg(placed.cell.value)
                          .arg(placed.row + 1)
                          .arg(placed.col + 1);
    }
    if (nPlacesTold > 0) {
        QCOMPARE(places.size(), nPlacesTold);
        QCOMPARE(text, beginning + places.join(QStringLiteral("; ")));
    } else {
        QCOMPARE(text, beginning);
    }
}

QTEST_MAIN(TestFieldAccessible)
#include "tst_fieldaccessible.moc"

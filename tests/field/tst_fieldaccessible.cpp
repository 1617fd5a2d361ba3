#include "accessibilityrecorder.h"
#include "boardsizes.h"
#include "fieldaccessible.h"
#include "fieldfixture.h"
#include "stepsummary.h"

#include <QtTest>

#include <QLocale>
#include <QSignalSpy>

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
    void stepTellsChangedCellsAndSummary();
    void stepThatMovesNothing_data();
    void stepThatMovesNothing();
    void newGameTellsEveryChangedCell();
    void nothingIsToldWhileNoReaderListens();
    void currentCellFollowsControlArrows();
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

// A screen reader hears a step in the few words of the field's announcement;
// the cells whose tile changed tell their new names, and the description
// holds the summary when asked for, with no event of its own: Qt 5.15 puts
// the table in that event where the text belongs.
void TestFieldAccessible::stepTellsChangedCellsAndSummary()
{
    AccessibilityRecorder recorder;
    auto field = showField(4, 4, QSize(1000, 500));
    const std::vector<int> before = rows({2, 2, 4, 8, 0, 0, 0, 16, 0, 0, 0, 0, 128, 0, 128, 0});
    loadBoard(*field, before, 1204);
    field->setBestScore(5060);
    field->setBestTile(512);
    boardOf(*field); // a reader that has looked at the board
    AccessibilityRecorder::events().clear();
    QSignalSpy announced(field.get(), SIGNAL(announcement(QString)));

    QTest::keyClick(field.get(), Qt::Key_Left);

    // While the step is still being animated the table already reads the
    // board after it.
    QVERIFY(GameFieldProbe::frame(*field) < 2);
    const std::vector<int> after = valuesOf(*field->game());
    for (int k = 0; k < 16; ++k)
        QCOMPARE(cellName(*field, k / 4, k % 4), nameOf(after[std::size_t(k)]));

    std::vector<int> changed;
    for (int k = 0; k < 16; ++k) {
        if (before[std::size_t(k)] != after[std::size_t(k)])
            changed.push_back(k);
    }
    const std::vector<AccessibilityRecorder::Event> events = AccessibilityRecorder::events();
    QCOMPARE(events.size(), changed.size());
    for (std::size_t i = 0; i < changed.size(); ++i) {
        QCOMPARE(events[i].type, QAccessible::NameChanged);
        QCOMPARE(events[i].object, field.get());
        QCOMPARE(events[i].nChild, changed[i]);
        QCOMPARE(events[i].name, nameOf(after[std::size_t(changed[i])]));
    }
    const QString summary =
        QStringLiteral("Left: 1 merge, +4; %1").arg(newTileText(*field->game()));
    QCOMPARE(announced.size(), 1);
    QCOMPARE(announced.at(0).at(0).toString(), summary);
    QCOMPARE(boardOf(*field)->text(QAccessible::Description),
             summary +
                 QStringLiteral(". Score 1,208, best 5,060, largest tile 128, best tile 512"));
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
    QSignalSpy announced(field.get(), SIGNAL(announcement(QString)));

    QTest::keyClick(field.get(), Qt::Key_Left);

    const std::vector<AccessibilityRecorder::Event> events = AccessibilityRecorder::events();
    QCOMPARE(int(events.size()), nNewTiles);
    QCOMPARE(announced.size(), 1);
    const QString told = announced.at(0).at(0).toString();
    if (nNewTiles == 0) {
        QCOMPARE(told, QStringLiteral("Left: nothing moves"));
    } else {
        QCOMPARE(events.front().type, QAccessible::NameChanged);
        QCOMPARE(told, QStringLiteral("Left: nothing moves; %1").arg(newTileText(*field->game())));
    }
}

// A new game tells where its first tiles came, after the status message.
void TestFieldAccessible::newGameTellsEveryChangedCell()
{
    AccessibilityRecorder recorder;
    WindowedField windowed(4, QSize(1000, 600));
    GameField *field = windowed.field;
    loadBoard(*field, checkerboard(4), 700);
    boardOf(*field);
    AccessibilityRecorder::events().clear();
    QSignalSpy announced(field, SIGNAL(announcement(QString)));
    QString statusWhenAnnounced;
    connect(field, &GameField::announcement, field,
            [&] { statusWhenAnnounced = windowed.window.statusBar()->currentMessage(); });

    field->newGame();

    // The fresh board's two tiles and fourteen emptied cells; no step, so no
    // summary before the numbers.
    const std::vector<int> fresh = valuesOf(*field->game());
    int nChanged = 0;
    QStringList places;
    for (int k = 0; k < 16; ++k) {
        nChanged += fresh[std::size_t(k)] != checkerboard(4)[std::size_t(k)] ? 1 : 0;
        if (fresh[std::size_t(k)] != 0)
            places << QStringLiteral("new %1 at row %2, column %3")
                          .arg(fresh[std::size_t(k)])
                          .arg(k / 4 + 1)
                          .arg(k % 4 + 1);
    }
    QCOMPARE(places.size(), 2);
    // The status bar tells its message too.
    int nFieldEvents = 0;
    for (const AccessibilityRecorder::Event &event : AccessibilityRecorder::events()) {
        if (event.object != field)
            continue;
        ++nFieldEvents;
        QCOMPARE(event.type, QAccessible::NameChanged);
    }
    QCOMPARE(nFieldEvents, nChanged);
    QVERIFY(boardOf(*field)
                ->text(QAccessible::Description)
                .startsWith(QStringLiteral("Score 0, best 0,")));
    QCOMPARE(announced.size(), 1);
    const QString told = places.join(QStringLiteral("; "));
    QCOMPARE(announced.at(0).at(0).toString(), told.left(1).toUpper() + told.mid(1));
    QCOMPARE(statusWhenAnnounced, QStringLiteral("Start new game"));
}

void TestFieldAccessible::nothingIsToldWhileNoReaderListens()
{
    AccessibilityRecorder recorder;
    AccessibilityRecorder::setActive(false);
    auto field = showField(4, 4, QSize(1000, 500));
    QSignalSpy announced(field.get(), SIGNAL(announcement(QString)));
    loadBoard(*field, rows({2, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    QTest::keyClick(field.get(), Qt::Key_Left);
    QTest::keyClick(field.get(), Qt::Key_Right, Qt::ControlModifier);
    field->newGame();
    QVERIFY(AccessibilityRecorder::events().empty());
    QVERIFY(announced.isEmpty());
}

// Ctrl and the arrows move the reader's focus over the cells, from the top
// left, and stop at the edges; the board is only looked at, never played.
void TestFieldAccessible::currentCellFollowsControlArrows()
{
    AccessibilityRecorder recorder;
    auto field = showField(4, 4, QSize(1000, 500));
    const std::vector<int> board = rows({2, 0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 8});
    loadBoard(*field, board, 12);
    field->activateWindow();
    field->setFocus();
    QVERIFY(QTest::qWaitFor([&] { return field->hasFocus(); }));
    QAccessibleInterface *pBoard = boardOf(*field);
    AccessibilityRecorder::events().clear();
    QSignalSpy changed(field.get(), SIGNAL(fieldChanged(int)));

    struct Move
    {
        Qt::Key key;
        int nCell;
    };
    // The first move starts at the top left, whichever arrow it is.
    const Move moves[] = {{Qt::Key_Down, 0},  {Qt::Key_Right, 1}, {Qt::Key_Down, 5},
                          {Qt::Key_Left, 4},  {Qt::Key_Left, 4},  {Qt::Key_Up, 0},
                          {Qt::Key_Up, 0},    {Qt::Key_Right, 1}, {Qt::Key_Right, 2},
                          {Qt::Key_Right, 3}, {Qt::Key_Right, 3}};
    for (const Move &move : moves) {
        QTest::keyClick(field.get(), move.key, Qt::ControlModifier);
        const AccessibilityRecorder::Event event = AccessibilityRecorder::events().back();
        QCOMPARE(event.type, QAccessible::Focus);
        QCOMPARE(event.object, field.get());
        QCOMPARE(event.nChild, move.nCell);
        QCOMPARE(event.name, nameOf(board[std::size_t(move.nCell)]));
        for (int k = 0; k < 16; ++k) {
            QAccessibleInterface *pCell = pBoard->child(k);
            QCOMPARE(bool(pCell->state().focused), k == move.nCell);
            QVERIFY(pCell->state().focusable);
        }
    }
    QCOMPARE(valuesOf(*field->game()), board);
    QVERIFY(changed.isEmpty());

    // Without the focus no cell claims it.
    field->clearFocus();
    QVERIFY(!pBoard->child(3)->state().focused);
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

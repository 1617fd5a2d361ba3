/*
 * Follows a field from its construction through updateGame, steps and new games to the verdict on
 * the board. It pins down the order of events: the display takes over the board and restarts its
 * animation, the score signal goes out, and only then is the board evaluated. Most tests set up a
 * board, act through a public call or a key, and read the result back through GameFieldProbe or a
 * signal spy. Others let the field's timer run by itself, or record a painting to see what is
 * really shown.
 */
#include "fieldfixture.h"
#include "outcome.h"
#include "paintrecorder.h"

#include <QtTest>

#include <QAbstractEventDispatcher>
#include <QStatusBar>

namespace {

// A full 4 x 4 board without equal neighbours except the pair of cells a
// and b, which get the same value.
std::vector<int> withPair(int a, int b)
{
    // Indexes count row by row: 5 and 9 lie one above the other in column 1, 5 and 6 side by side
    // in row 1, and 14 and 15 at the end of the last row.
    std::vector<int> values = fiveValuePattern(4);
    values[std::size_t(b)] = values[std::size_t(a)];
    return values;
}

// Takes the values by copy and returns the changed copy, so calls can be nested around withPair or
// checkerboard.
std::vector<int> with(std::vector<int> values, int nIndex, int nValue)
{
    values[std::size_t(nIndex)] = nValue;
    return values;
}

// Counts the paint events of the object it is installed on. It returns false for every event, so
// the watched widget still receives them and paints as usual.
struct PaintCounter : QObject
{
    int nPaints = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        nPaints += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
};

} // namespace

// Construction, the slots and the road from a step to the evaluation.
class TestFieldFlow : public QObject
{
    Q_OBJECT

private slots:
    void construction();
    void timerRunsTheAnimation();
    void freshFieldShowsNoTiles();
    void updateGameOrder();
    void evaluate_data();
    void evaluate();
    void stuckStaysStuckUntilNewGame();
    void newGame();
    void newGameWithoutWindow();
    void stepEmitsScore();
    void stepThatChangesNothing();
    void bestScoreAndTileWaitForNextPaint();
};

void TestFieldFlow::construction()
{
    GameField field(8, false, 3);
    // One repeating 10 ms timer, started on the widget itself. (Its type is
    // not observable here: the dispatcher runs coarse timers this short as
    // precise ones.)
    const QList<QAbstractEventDispatcher::TimerInfo> timers =
        QAbstractEventDispatcher::instance()->registeredTimers(&field);
    QCOMPARE(timers.size(), 1);
    QCOMPARE(timers.at(0).interval, 10);
    // The clock is held only after the timer has been examined. The checks below then look at a
    // field that has not moved on from its starting state.
    GameFieldProbe::holdClock(field);

    QCOMPARE(GameFieldProbe::frame(field), 0);
    QCOMPARE(GameFieldProbe::offset(field), QPointF(0, 0));
    QCOMPARE(GameFieldProbe::spacing(field), 3);
    QCOMPARE(GameFieldProbe::outcome(field), int(PlayOn));
    QVERIFY(!GameFieldProbe::winShown(field));
    QVERIFY(GameFieldProbe::canMove(field));
    // The board already holds its first tiles; the display does not.
    QCOMPARE(field.game()->size(), 8);
    // An 8 x 8 board starts with eight new tiles, where a 4 x 4 one starts with two.
    QCOMPARE(countNewTiles(*field.game()), 8);
    for (int r = 0; r < 8; ++r) {
        for (int c = 0; c < 8; ++c) {
            QCOMPARE(GameFieldProbe::cell(field, r, c).value, 0);
            QCOMPARE(GameFieldProbe::prevCell(field, r, c).value, 0);
            // The rectangles are empty because the widget has not been laid out by a resize yet.
            QCOMPARE(GameFieldProbe::rect(field, r, c), QRectF());
        }
    }
    QCOMPARE(GameFieldProbe::tileColor(field, 4096), QColor(QLatin1String("RoyalBlue")));
}

void TestFieldFlow::timerRunsTheAnimation()
{
    GameField field(4, true, 4);
    field.resize(500, 500);
    field.show();
    // Restarts the animation at frame 0. The counter rests at 48 once it gets there, so a slow
    // machine that checks late cannot miss the value.
    field.updateGame();
    // Patient: a busy machine only makes the 480 ms slower.
    QTRY_COMPARE_WITH_TIMEOUT(GameFieldProbe::frame(field), 48, 30000);
}

// The game has its tiles from the start, but the field paints its own snapshot, which stays empty
// until updateGame copies the board. The widget is square, so no side panels add shapes or texts
// to the counts.
void TestFieldFlow::freshFieldShowsNoTiles()
{
    const auto field = showField(4, 4, QSize(500, 500));
    runToFrame(*field, RestFrame);
    PaintRecorder before(field->size());
    recordWidget(*field, before);
    // Background and sixteen empty cells, nothing else.
    QCOMPARE(before.fills.size(), 1);
    QVERIFY(before.backgrounds.isEmpty());
    QCOMPARE(before.shapes.size(), 16);
    QVERIFY(before.texts.isEmpty());

    field->updateGame();
    runToFrame(*field, RestFrame);
    PaintRecorder after(field->size());
    recordWidget(*field, after);
    // Sixteen empty cells plus the two starting tiles, each of which also brings one number.
    QCOMPARE(after.shapes.size(), 18);
    QCOMPARE(after.texts.size(), 2);
}

void TestFieldFlow::updateGameOrder()
{
    const auto field = showField(4, 4, QSize(500, 500));
    // Start away from frame 0, so that finding 0 in the handler proves a restart.
    runToFrame(*field, 20);
    field->game()->fromText(boardText(4, checkerboard(4)));
    field->game()->setScore(96);

    // When the score goes out, the board is laid out and its animation
    // restarted, but not yet evaluated.
    int nSeen = -1;
    bool bLaidOut = false;
    bool bCanMoveThen = false;
    connect(field.get(), &GameField::fieldChanged, field.get(), [&](int nScore) {
        nSeen = nScore;
        // Looks at the field from inside the signal. Cell (3, 3) of the checkerboard holds 2, and
        // a tile that has not moved has its moving rectangle on top of its resting one.
        bLaidOut = GameFieldProbe::frame(*field) == 0 &&
            GameFieldProbe::cell(*field, 3, 3).value == 2 &&
            GameFieldProbe::moveRect(*field, 3, 3) == GameFieldProbe::rect(*field, 3, 3);
        // Still true here, although the board is already stuck. It turns false only with the
        // evaluation, which follows the signal.
        bCanMoveThen = GameFieldProbe::canMove(*field);
    });
    QSignalSpy changed(field.get(), &GameField::fieldChanged);
    field->updateGame();

    QCOMPARE(changed.count(), 1);
    QCOMPARE(nSeen, 96);
    QVERIFY(bLaidOut);
    QVERIFY(bCanMoveThen);
    QVERIFY(!GameFieldProbe::canMove(*field));
    QCOMPARE(GameFieldProbe::outcome(*field), int(Lost));
    // Both snapshots are the board as it is.
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            QCOMPARE(GameFieldProbe::cell(*field, r, c).value, field->game()->cell(r, c).value);
            QCOMPARE(GameFieldProbe::prevCell(*field, r, c).value, field->game()->cell(r, c).value);
        }
    }
}

// Outcome and canMove are separate answers. A stuck board that holds the target is Won and yet has
// canMove false, which is the case that leads to a new game after the win box.
void TestFieldFlow::evaluate_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<std::vector<int>>("values");
    QTest::addColumn<int>("outcome");
    QTest::addColumn<bool>("canMove");

    QTest::newRow("2048 with free cells") << 4 << std::vector<int>{2048, 2} << int(Won) << true;
    QTest::newRow("1024 the largest") << 4 << std::vector<int>{1024, 512} << int(PlayOn) << true;
    // Reaching the target means at least that value, not exactly it.
    QTest::newRow("above the target") << 4 << std::vector<int>{4096} << int(Won) << true;
    QTest::newRow("empty board") << 4 << std::vector<int>{} << int(PlayOn) << true;
    QTest::newRow("full 2/4 checkerboard") << 4 << checkerboard(4) << int(Lost) << false;
    QTest::newRow("full, only pair in one column") << 4 << withPair(5, 9) << int(PlayOn) << true;
    QTest::newRow("full, only pair in one row") << 4 << withPair(5, 6) << int(PlayOn) << true;
    QTest::newRow("full, pair in the last row") << 4 << withPair(14, 15) << int(PlayOn) << true;
    QTest::newRow("full, stuck, holds the target: Won before Lost")
        << 4 << with(checkerboard(4), 0, 2048) << int(Won) << false;
    QTest::newRow("full, holds the target, can merge")
        << 4 << with(withPair(5, 9), 0, 2048) << int(Won) << true;
    // Index 10 is row 2, column 2. A single empty cell is enough to keep the game going, even with
    // no equal neighbours anywhere.
    QTest::newRow("one free cell among stuck tiles")
        << 4 << with(checkerboard(4), 10, 0) << int(PlayOn) << true;
    QTest::newRow("8x8, 4096") << 8 << std::vector<int>{4096} << int(PlayOn) << true;
    QTest::newRow("8x8, 8192") << 8 << std::vector<int>{8192} << int(Won) << true;
    QTest::newRow("8x8 checkerboard") << 8 << checkerboard(8) << int(Lost) << false;
    QTest::newRow("16x16, 16384") << 16 << std::vector<int>{16384} << int(PlayOn) << true;
    QTest::newRow("16x16, 32768") << 16 << std::vector<int>{32768} << int(Won) << true;
    // Index 255 is the last cell, 15 * 16 + 15, so the search for the target has to cover the
    // whole board.
    QTest::newRow("16x16 stuck with the target")
        << 16 << with(checkerboard(16), 255, 32768) << int(Won) << false;
    // 1 << 30 is the largest power of two that a 32-bit int can hold.
    QTest::newRow("largest tile value") << 4 << std::vector<int>{1 << 30} << int(Won) << true;
}

void TestFieldFlow::evaluate()
{
    QFETCH(int, size);
    QFETCH(std::vector<int>, values);
    QFETCH(int, outcome);
    QFETCH(bool, canMove);

    const auto field = showField(size, 2, QSize(500, 500));
    loadBoard(*field, values);
    QCOMPARE(GameFieldProbe::outcome(*field), outcome);
    QCOMPARE(GameFieldProbe::canMove(*field), canMove);
    // Evaluating again gives the same answer.
    QCOMPARE(GameFieldProbe::evaluate(*field), outcome);
    QCOMPARE(GameFieldProbe::canMove(*field), canMove);
}

// An evaluation can turn canMove off but not on again. Loading an open board gives PlayOn while
// canMove stays false, and newGame is what resets it.
void TestFieldFlow::stuckStaysStuckUntilNewGame()
{
    const auto field = showField(4, 4, QSize(500, 500));
    loadBoard(*field, checkerboard(4));
    QVERIFY(!GameFieldProbe::canMove(*field));
    loadBoard(*field, {2});
    QCOMPARE(GameFieldProbe::outcome(*field), int(PlayOn));
    QVERIFY(!GameFieldProbe::canMove(*field));
    field->newGame();
    QVERIFY(GameFieldProbe::canMove(*field));
}

void TestFieldFlow::newGame()
{
    WindowedField windowed(4, QSize(900, 600));
    GameField &field = *windowed.field;
    QStatusBar *pStatus = windowed.window.statusBar();
    // A stuck board, a score of 500 and frame 30 all differ from a fresh game, so each reset below
    // can be seen.
    loadBoard(field, checkerboard(4), 500);
    runToFrame(field, 30);
    QVERIFY(!GameFieldProbe::canMove(field));

    QList<int> scores;
    QList<QString> messagesWhenSent;
    connect(&field, &GameField::fieldChanged, &field, [&](int nScore) {
        scores.append(nScore);
        messagesWhenSent.append(pStatus->currentMessage());
    });
    field.newGame();

    // The fresh game is sent out before the message, so it is saved first.
    QCOMPARE(scores, QList<int>{0});
    QCOMPARE(messagesWhenSent, QList<QString>{QString()});
    QCOMPARE(pStatus->currentMessage(), QStringLiteral("Start new game"));

    QCOMPARE(field.game()->score(), 0);
    QCOMPARE(countNewTiles(*field.game()), 2);
    QVERIFY(GameFieldProbe::canMove(field));
    QVERIFY(!GameFieldProbe::winShown(field));
    QCOMPARE(GameFieldProbe::outcome(field), int(PlayOn));
    QCOMPARE(GameFieldProbe::frame(field), 0);
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            const Cell &shown = GameFieldProbe::cell(field, r, c);
            QCOMPARE(shown.value, field.game()->cell(r, c).value);
            // In the displayed snapshot every tile of a fresh game is marked as new, and no empty
            // cell is.
            QCOMPARE(shown.isNew, shown.value != 0);
        }
    }
}

void TestFieldFlow::newGameWithoutWindow()
{
    // Alone, or in a parent that has no main window above it, a field starts
    // a new game all the same and shows no message.
    const auto lone = showField(4, 4, QSize(500, 500));
    QSignalSpy loneChanged(lone.get(), &GameField::fieldChanged);
    lone->newGame();
    QCOMPARE(loneChanged.count(), 1);
    QCOMPARE(loneChanged.at(0).at(0).toInt(), 0);

    // The parent and the field are owned by this widget on the stack and are deleted with it. None
    // of them is a main window, so the search for a status bar finds nothing.
    QWidget grandparent;
    auto *pParent = new QWidget(&grandparent);
    auto *pField = new GameField(4, true, 4, pParent);
    GameFieldProbe::holdClock(*pField);
    QSignalSpy changed(pField, &GameField::fieldChanged);
    pField->newGame();
    QCOMPARE(changed.count(), 1);
    QCOMPARE(countNewTiles(*pField->game()), 2);
}

void TestFieldFlow::stepEmitsScore()
{
    const auto field = showField(4, 4, QSize(500, 500));
    loadBoard(*field, {2, 2, 8, 8}, 100);
    QSignalSpy changed(field.get(), &GameField::fieldChanged);
    QTest::keyClick(field.get(), Qt::Key_Left);
    QCOMPARE(changed.count(), 1);
    // The pairs merge into 4 and 16, which are added to 100 and make 120. Both merges are reported
    // by one signal.
    QCOMPARE(changed.at(0).at(0).toInt(), 100 + 4 + 16);
}

// A key that moves no tile still runs the whole path of a step: one signal with the unchanged
// score, the animation back from frame 30 to 0, and a new evaluation.
void TestFieldFlow::stepThatChangesNothing()
{
    const auto field = showField(4, 4, QSize(500, 500));
    loadBoard(*field, checkerboard(4), 64);
    runToFrame(*field, 30);
    QSignalSpy changed(field.get(), &GameField::fieldChanged);
    QTest::keyClick(field.get(), Qt::Key_Up);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.at(0).at(0).toInt(), 64);
    QCOMPARE(GameFieldProbe::frame(*field), 0);
    QCOMPARE(valuesOf(*field->game()), checkerboard(4));
    QCOMPARE(GameFieldProbe::outcome(*field), int(Lost));
}

void TestFieldFlow::bestScoreAndTileWaitForNextPaint()
{
    const auto field = showField(4, 4, QSize(1000, 500));
    loadBoard(*field, {2});
    // A window that is not exposed gets no paint events, so a count of zero would prove nothing.
    QVERIFY(QTest::qWaitForWindowExposed(field.get()));
    // Run to the last frame first, as a running animation would repaint by itself. Paints that are
    // already queued are then processed before the counter goes back to zero.
    runToFrame(*field, 48);
    PaintCounter counter;
    field->installEventFilter(&counter);
    QCoreApplication::processEvents();

    counter.nPaints = 0;
    field->setBestScore(4321);
    field->setBestTile(512);
    QCoreApplication::processEvents();
    QCOMPARE(counter.nPaints, 0);

    // The next paint shows them all the same.
    PaintRecorder recorder(field->size());
    recordWidget(*field, recorder);
    // The board takes 500 of the 1000 pixels and is centred, so the right-hand strip starts at 750
    // and is 250 wide.
    const QList<RecordedText> right = recorder.textsInside(QRectF(750, 0, 250, 500));
    QCOMPARE(right.size(), 2);
    QCOMPARE(right.at(0).text, QStringLiteral("4321"));
    QCOMPARE(right.at(1).text, QStringLiteral("512"));

    // A theme switch repaints at once.
    counter.nPaints = 0;
    field->setThemeGirls(false);
    QCoreApplication::processEvents();
    QVERIFY(counter.nPaints > 0);
}

QTEST_MAIN(TestFieldFlow)
#include "tst_fieldflow.moc"

#include "fieldfixture.h"
#include "outcome.h"

#include <QtTest>

#include <QMouseEvent>

Q_DECLARE_METATYPE(Direction)
Q_DECLARE_METATYPE(Qt::MouseButton)

namespace {

// A 2 in cell (1, 1) of a 4 x 4 board, tile index 5: a step in any direction
// takes it to a different cell. The 2048 in the corner makes the board won,
// an outcome that input without a step cancels and a step brings back.
const std::vector<int> wonBoard{0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2048};

// Where tile 5 stands now: the cell whose sources hold it, or its own cell
// when no step has been taken.
QPoint whereTileFive(const GameField &field)
{
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            const std::vector<int> &sources = GameFieldProbe::cell(field, r, c).sources;
            if (sources == std::vector<int>{5})
                return QPoint(c, r);
        }
    }
    return QPoint(-1, -1);
}

QPoint destination(Direction direction)
{
    switch (direction) {
    case Direction::Up:
        return {1, 0};
    case Direction::Down:
        return {1, 3};
    case Direction::Left:
        return {0, 1};
    case Direction::Right:
        return {3, 1};
    }
    return {};
}

// The won board, ten frames into its animation: input then either steps or
// cancels the pending win.
std::unique_ptr<GameField> wonFieldAtFrameTen()
{
    auto field = showField(4, 4, QSize(500, 500));
    loadBoard(*field, wonBoard);
    runToFrame(*field, 10);
    return field;
}

// After one input on the won board, at frame 10: a step in `direction`
// restarts the animation and brings the win back; anything else leaves the
// board and the frame alone and cancels the pending win.
void verifyInput(const GameField &field, int nChanged, bool bSteps, Direction direction)
{
    QCOMPARE(nChanged, bSteps ? 1 : 0);
    QCOMPARE(GameFieldProbe::frame(field), bSteps ? 0 : 10);
    if (bSteps)
        QCOMPARE(whereTileFive(field), destination(direction));
    else
        QCOMPARE(valuesOf(*field.game()), wonBoard);
    QCOMPARE(GameFieldProbe::outcome(field), int(bSteps ? Won : PlayOn));
}

// A field under an ordinary widget, not in a main window's container.
GameField *showInPlainParent(QWidget &parent)
{
    auto *pField = new GameField(4, true, 4, &parent);
    GameFieldProbe::holdClock(*pField);
    pField->resize(500, 500);
    parent.show();
    return pField;
}

void press(GameField &field, const QPoint &pos, Qt::MouseButton button)
{
    QMouseEvent event(QEvent::MouseButtonPress, pos, field.mapToGlobal(pos), button, button,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(&field, &event);
}

void release(GameField &field, const QPoint &pos, Qt::MouseButton button)
{
    QMouseEvent event(QEvent::MouseButtonRelease, pos, field.mapToGlobal(pos), button, Qt::NoButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(&field, &event);
}

// Counts the key presses that reach a widget.
struct KeyCounter : QObject
{
    int nKeys = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        nKeys += event->type() == QEvent::KeyPress ? 1 : 0;
        return false;
    }
};

} // namespace

// Arrow keys and click-moves make steps; Esc closes the window; every other
// key and every other mouse gesture only resets the outcome.
class TestFieldInput : public QObject
{
    Q_OBJECT

private slots:
    void clickMove_data();
    void clickMove();
    void pressStoresEveryButton();
    void keys_data();
    void keys();
    void autoRepeatStepsEachTime();
    void keysStayWithTheField();
    void escapeClosesTheWindow();
    void escapeWithoutWindow();
};

void TestFieldInput::clickMove_data()
{
    QTest::addColumn<Qt::MouseButton>("pressButton");
    QTest::addColumn<QPoint>("releasePos");
    QTest::addColumn<Qt::MouseButton>("releaseButton");
    QTest::addColumn<bool>("steps");
    QTest::addColumn<Direction>("direction");

    // Pressed at (100, 100) each time.
    const Qt::MouseButton left = Qt::LeftButton;
    QTest::newRow("ratio 0.4 right")
        << left << QPoint(110, 104) << left << true << Direction::Right;
    QTest::newRow("ratio exactly 0.5")
        << left << QPoint(110, 105) << left << false << Direction::Right;
    QTest::newRow("dx 0 up") << left << QPoint(100, 70) << left << true << Direction::Up;
    QTest::newRow("plain click") << left << QPoint(100, 100) << left << false << Direction::Up;
    QTest::newRow("one pixel right")
        << left << QPoint(101, 100) << left << true << Direction::Right;
    QTest::newRow("ratio 0.4 left") << left << QPoint(90, 96) << left << true << Direction::Left;
    QTest::newRow("ratio 0.5 left") << left << QPoint(90, 95) << left << false << Direction::Left;
    QTest::newRow("ratio 0.4 down") << left << QPoint(96, 110) << left << true << Direction::Down;
    QTest::newRow("ratio 0.5 down") << left << QPoint(95, 110) << left << false << Direction::Down;
    QTest::newRow("ratio 0.5 up") << left << QPoint(105, 90) << left << false << Direction::Up;
    QTest::newRow("dy 0 left") << left << QPoint(40, 100) << left << true << Direction::Left;
    QTest::newRow("diagonal") << left << QPoint(130, 130) << left << false << Direction::Up;
    QTest::newRow("right button drag")
        << Qt::RightButton << QPoint(130, 100) << Qt::RightButton << false << Direction::Right;
    QTest::newRow("middle button drag")
        << Qt::MiddleButton << QPoint(100, 130) << Qt::MiddleButton << false << Direction::Down;
    QTest::newRow("left press, right release")
        << left << QPoint(130, 100) << Qt::RightButton << false << Direction::Right;
    QTest::newRow("right press, left release")
        << Qt::RightButton << QPoint(130, 100) << left << false << Direction::Right;
}

void TestFieldInput::clickMove()
{
    QFETCH(Qt::MouseButton, pressButton);
    QFETCH(QPoint, releasePos);
    QFETCH(Qt::MouseButton, releaseButton);
    QFETCH(bool, steps);
    QFETCH(Direction, direction);

    const auto field = wonFieldAtFrameTen();
    QCOMPARE(GameFieldProbe::outcome(*field), int(Won));
    QSignalSpy changed(field.get(), &GameField::fieldChanged);

    press(*field, QPoint(100, 100), pressButton);
    QCOMPARE(changed.count(), 0);
    release(*field, releasePos, releaseButton);

    verifyInput(*field, changed.count(), steps, direction);
}

void TestFieldInput::pressStoresEveryButton()
{
    // A right press after a left one replaces it: the release no longer
    // finishes a left-button move.
    const auto field = showField(4, 4, QSize(500, 500));
    loadBoard(*field, wonBoard);
    QSignalSpy changed(field.get(), &GameField::fieldChanged);
    press(*field, QPoint(100, 100), Qt::LeftButton);
    press(*field, QPoint(100, 100), Qt::RightButton);
    release(*field, QPoint(130, 100), Qt::LeftButton);
    QCOMPARE(changed.count(), 0);

    // And a new left press moves the starting point.
    press(*field, QPoint(300, 100), Qt::LeftButton);
    release(*field, QPoint(250, 100), Qt::LeftButton);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(whereTileFive(*field), destination(Direction::Left));
}

void TestFieldInput::keys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("steps");
    QTest::addColumn<Direction>("direction");

    QTest::newRow("Left") << int(Qt::Key_Left) << true << Direction::Left;
    QTest::newRow("Up") << int(Qt::Key_Up) << true << Direction::Up;
    QTest::newRow("Right") << int(Qt::Key_Right) << true << Direction::Right;
    QTest::newRow("Down") << int(Qt::Key_Down) << true << Direction::Down;
    QTest::newRow("A") << int(Qt::Key_A) << false << Direction::Up;
    QTest::newRow("Space") << int(Qt::Key_Space) << false << Direction::Up;
    QTest::newRow("4") << int(Qt::Key_4) << false << Direction::Up;
    QTest::newRow("End") << int(Qt::Key_End) << false << Direction::Up;
    QTest::newRow("Home") << int(Qt::Key_Home) << false << Direction::Up;
}

void TestFieldInput::keys()
{
    QFETCH(int, key);
    QFETCH(bool, steps);
    QFETCH(Direction, direction);

    const auto field = wonFieldAtFrameTen();
    QCOMPARE(GameFieldProbe::outcome(*field), int(Won));
    QSignalSpy changed(field.get(), &GameField::fieldChanged);

    QTest::keyClick(field.get(), Qt::Key(key));
    verifyInput(*field, changed.count(), steps, direction);
}

void TestFieldInput::autoRepeatStepsEachTime()
{
    const auto field = showField(4, 4, QSize(500, 500));
    loadBoard(*field, wonBoard);
    QSignalSpy changed(field.get(), &GameField::fieldChanged);
    for (int i = 0; i < 3; ++i) {
        runToFrame(*field, 5);
        QKeyEvent event(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier, QString(), i > 0);
        QCoreApplication::sendEvent(field.get(), &event);
        QCOMPARE(GameFieldProbe::frame(*field), 0);
    }
    QCOMPARE(changed.count(), 3);
}

void TestFieldInput::keysStayWithTheField()
{
    // The field handles every key itself; none goes on to its parent.
    QWidget parent;
    GameField *pField = showInPlainParent(parent);
    KeyCounter counter;
    parent.installEventFilter(&counter);
    for (const Qt::Key key : {Qt::Key_Left, Qt::Key_A, Qt::Key_F5, Qt::Key_Escape})
        QTest::keyClick(pField, key);
    QCOMPARE(counter.nKeys, 0);
}

void TestFieldInput::escapeClosesTheWindow()
{
    WindowedField windowed(4, QSize(900, 600));
    GameField &field = *windowed.field;
    field.updateGame();
    QSignalSpy changed(&field, &GameField::fieldChanged);
    QVERIFY(windowed.window.isVisible());

    QTest::keyClick(&field, Qt::Key_Escape);
    QVERIFY(!windowed.window.isVisible());
    // Closing is all: no step.
    QCOMPARE(changed.count(), 0);
}

void TestFieldInput::escapeWithoutWindow()
{
    // A field with only a plain parent has no window two levels up to close.
    QWidget parent;
    GameField *pField = showInPlainParent(parent);
    pField->updateGame();
    QTest::keyClick(pField, Qt::Key_Escape);
    QVERIFY(parent.isVisible());
    QVERIFY(pField->isVisible());

    // Nor does a field standing alone; Esc still cancels the outcome.
    const auto lone = showField(4, 4, QSize(500, 500));
    loadBoard(*lone, wonBoard);
    QCOMPARE(GameFieldProbe::outcome(*lone), int(Won));
    QTest::keyClick(lone.get(), Qt::Key_Escape);
    QVERIFY(lone->isVisible());
    QCOMPARE(GameFieldProbe::outcome(*lone), int(PlayOn));
}

QTEST_MAIN(TestFieldInput)
#include "tst_fieldinput.moc"

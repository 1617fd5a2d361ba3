/*
 * Checks which modal message box a finished step raises, at which animation frame, and what
 * becomes of the game once the box is closed. Tests load a board, tick the field to a chosen frame
 * through GameFieldProbe and then look at what BoxCloser recorded. A box runs its own event loop
 * inside the tick that raises it, so a BoxCloser has to exist before frame 46 is reached, or that
 * tick would not return. The closer reads the field while the box is open, so the field must
 * outlive it. The last test leaves the ticking to the field's own timer.
 */
#include "fieldfixture.h"
#include "outcome.h"

#include <QtTest>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QStatusBar>
#include <QTimer>

#include <functional>

namespace {

// The first-win and final-win boxes share this title, so a test can tell them apart only by their
// text. All these strings are compared character for character, markup included.
const QString firstWinTitle = QStringLiteral("You win - Numbrava");
const QString firstWinText = QStringLiteral(
    "<font color='HotPink'><b>Numbrava</b></font><br/><font color='Lime'>congratulates! You "
    "win!</font><br/><br/><img src=':/MainWindow/Resources/win_300.png'/>");
const QString loseTitle = QStringLiteral("You lose - Numbrava");
const QString loseText = QStringLiteral(
    "<font color='Gainsboro'>Numbrava<br/>apologizes. You lose. Try Again...</font><br/><br/><img "
    "src=':/MainWindow/Resources/lose_300.png'/>");
const QString finalWinTitle = QStringLiteral("You win - Numbrava");
// The %1 takes the final score; announcementTable_data fills it with 12345, the score that the
// stuck winning board is loaded with.
const QString finalWinText = QStringLiteral(
    "<font color='HotPink'><b>Numbrava</b></font><br/><font color='Lime'>congratulates! <big>You "
    "win</font> <font color='#fd97a2'><big><b>%1</b></big></font> <font "
    "color='Lime'>!</font></big><br/><br/><img src=':/MainWindow/Resources/win_300.png'/>");

// A won board with room to play on: 2048 in the top-left corner and a 2 in the
// bottom-right one. Stepping Left slides the 2 and keeps the win.
std::vector<int> wonBoard()
{
    // Cells are listed row by row, so on a 4 x 4 board index 15 is row 3, column 3. A step to the
    // left takes that 2 to row 3, column 0.
    std::vector<int> values(16, 0);
    values[0] = 2048;
    values[15] = 2;
    return values;
}

// A full board without equal neighbours that holds the target.
std::vector<int> wonStuckBoard()
{
    // Putting 2048 over the first cell cannot create an equal pair, because its neighbours hold
    // only 2 or 4. The board therefore stays stuck while it also counts as won.
    std::vector<int> values = checkerboard(4);
    values[0] = 2048;
    return values;
}

// What a box showed, and the field's state while it was open.
struct SeenBox
{
    QString title;
    QString text;
    Qt::TextFormat format;
    QMessageBox::StandardButtons buttons;
    // Only compared with the field's address, to show that the box belongs to the field.
    QWidget *parent;
    bool modal;
    bool winShownWhileOpen;
    // A copy taken before the box is closed. A new game replaces the board afterwards, so reading
    // the field later could not show what it held at this moment.
    std::vector<int> boardWhileOpen;
    QString readAloud; // what a screen reader reads of the text
};

// Closes every modal box as soon as the box's own event loop runs, the way a
// player would, with its Close button. Its zero timer fires only inside an
// event loop, and the tests run none but the boxes'.
class BoxCloser : public QObject
{
public:
    // Keeps a reference to the field and starts polling at once. Declare the closer after the
    // field, so that it is destroyed first and its timer cannot reach a field that is gone.
    explicit BoxCloser(GameField &field)
        : m_field(field)
    {
        connect(&m_timer, &QTimer::timeout, this, &BoxCloser::poll);
        m_timer.start(0);
    }

    // Runs inside the box's event loop before the box is closed.
    std::function<void()> whileOpen;
    // One entry for each box met, in the order they were closed. Tests count the entries to prove
    // that a step raised one box or none.
    QList<SeenBox> seen;

private:
    // Finds the open box through the application's active modal widget, records it, runs the
    // test's hook and then closes it. While no message box is open it does nothing and waits for
    // the next timeout.
    void poll()
    {
        auto *pBox = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!pBox)
            return;
        // The values follow the order of SeenBox's members, since this is aggregate
        // initialization. The record is made before whileOpen runs, so it shows the field as the
        // box found it and not as the hook left it.
        seen.append(
            {pBox->windowTitle(), pBox->text(), pBox->textFormat(), pBox->standardButtons(),
             pBox->parentWidget(), pBox->isModal(), GameFieldProbe::winShown(m_field),
             valuesOf(*m_field.game()),
             pBox->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"))->accessibleName()});
        if (whileOpen)
            whileOpen();
        // Clicking the button closes the box the way a player does. The reject is a fallback for a
        // box without a Close button, so that its event loop still ends and the test can fail on
        // the recorded buttons instead of hanging.
        if (QAbstractButton *pClose = pBox->button(QMessageBox::Close))
            pClose->click();
        else
            pBox->reject();
    }

    GameField &m_field;
    QTimer m_timer;
};

// The starting situations of announcementTable. WonShownPlayOn, WonShownStuck and LostAfterWin
// need an earlier win that was already announced; the others start on a field that has shown no
// win yet.
enum Scenario {
    FirstWinPlayOn,
    FirstWinStuck,
    WonShownPlayOn,
    WonShownStuck,
    LostGame,
    LostAfterWin,
    PlayingOn,
};

} // namespace

// Lets the enum travel through QTest's data table. The macro has to stand at global scope, which
// is why it comes after the unnamed namespace and not inside it.
Q_DECLARE_METATYPE(Scenario)

// The boxes at frame 46, what follows them, and what postpones or cancels them.
class TestFieldAnnouncements : public QObject
{
    Q_OBJECT

private slots:
    void announcementTable_data();
    void announcementTable();
    void onlyFrame46Announces();
    void ticksWhileBoxOpenRaiseNoSecondBox();
    void resizeWhileBoxOpenRaisesNoSecondBox();
    void laterStepPostpones_data();
    void laterStepPostpones();
    void resizePostpones();
    void inputWithoutStepCancels_data();
    void inputWithoutStepCancels();
    void targetPerBoardSize_data();
    void targetPerBoardSize();
    void winningStepAnnouncedByTheTimer();
};

// An empty title means that no box is expected. The last two columns tell whether a new game
// starts once the box is closed, and whether the field then remembers the win as shown.
void TestFieldAnnouncements::announcementTable_data()
{
    QTest::addColumn<Scenario>("scenario");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("newGame");
    QTest::addColumn<bool>("winShownAfter");

    QTest::newRow("Won, first, can move: same board goes on")
        << FirstWinPlayOn << firstWinTitle << firstWinText << false << true;
    QTest::newRow("Won, first, stuck: first-win box, new game")
        << FirstWinStuck << firstWinTitle << firstWinText << true << false;
    QTest::newRow("Won, shown, can move: no box")
        << WonShownPlayOn << QString() << QString() << false << true;
    // Uses the same board and score as the first-win stuck row. Only the win announced earlier
    // makes the field choose the final text instead of the first one.
    QTest::newRow("Won, shown, stuck: final-win box with the score, new game")
        << WonShownStuck << finalWinTitle << finalWinText.arg(12345) << true << false;
    QTest::newRow("Lost: lose box, new game") << LostGame << loseTitle << loseText << true << false;
    QTest::newRow("Lost after a win: lose box, new game")
        << LostAfterWin << loseTitle << loseText << true << false;
    QTest::newRow("PlayOn: no box") << PlayingOn << QString() << QString() << false << false;
}

// Brings the field into the row's situation, ticks to frame 45 without a box, then gives the
// single tick that must raise it. That tick returns only after the closer has shut the box, so the
// checks after it see the finished result.
void TestFieldAnnouncements::announcementTable()
{
    QFETCH(Scenario, scenario);
    QFETCH(QString, title);
    QFETCH(QString, text);
    QFETCH(bool, newGame);
    QFETCH(bool, winShownAfter);

    WindowedField windowed(4, QSize(900, 600));
    GameField &field = *windowed.field;
    QStatusBar *pStatus = windowed.window.statusBar();
    BoxCloser closer(field);

    // The rows that need a first win behind them get it the ordinary way.
    if (scenario == WonShownPlayOn || scenario == WonShownStuck || scenario == LostAfterWin) {
        loadBoard(field, wonBoard());
        runToFrame(field, 46);
        QCOMPARE(closer.seen.size(), 1);
        QVERIFY(GameFieldProbe::winShown(field));
        // Forget the preparatory box, so that the counts below concern only the step under test.
        closer.seen.clear();
    }
    switch (scenario) {
    case FirstWinPlayOn:
    case WonShownPlayOn:
        loadBoard(field, wonBoard(), 5000);
        break;
    case FirstWinStuck:
    case WonShownStuck:
        loadBoard(field, wonStuckBoard(), 12345);
        break;
    case LostGame:
    case LostAfterWin:
        loadBoard(field, checkerboard(4), 300);
        break;
    case PlayingOn:
        // A list shorter than the board leaves the remaining cells empty.
        loadBoard(field, {2, 4}, 8);
        break;
    }
    // Board, score and win flag are kept before the deciding tick. They serve as the expected
    // values both for the open box and for a game that simply goes on.
    const std::vector<int> board = valuesOf(*field.game());
    const int nScore = field.game()->score();
    const bool bWinShownBefore = GameFieldProbe::winShown(field);

    QList<int> scoresSent;
    QList<QString> messagesWhenSent;
    // Connected after loading, so only signals from the coming ticks are recorded. The status bar
    // is read inside the handler, which reveals whether the message was already showing when the
    // score went out.
    connect(&field, &GameField::fieldChanged, &field, [&](int nSent) {
        scoresSent.append(nSent);
        messagesWhenSent.append(pStatus->currentMessage());
    });

    runToFrame(field, 45);
    QVERIFY(closer.seen.isEmpty());
    GameFieldProbe::tick(field);

    QCOMPARE(closer.seen.size(), title.isEmpty() ? 0 : 1);
    // The rows without a box have no entry to read, and at(0) on the empty list would be out of
    // range.
    if (!title.isEmpty()) {
        const SeenBox &box = closer.seen.at(0);
        QCOMPARE(box.title, title);
        QCOMPARE(box.text, text);
        // Only the first-win box asks for rich text; the others leave it to
        // detection.
        QCOMPARE(box.format, text == firstWinText ? Qt::RichText : Qt::AutoText);
        QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Close));
        QCOMPARE(box.parent, &field);
        QVERIFY(box.modal);
        // Nothing changes until the box is closed.
        QCOMPARE(box.winShownWhileOpen, bWinShownBefore);
        QCOMPARE(box.boardWhileOpen, board);
        // The whole text, the picture told in words.
        QVERIFY2(box.readAloud.contains(text == loseText ? QStringLiteral("apologizes. You lose.")
                                                         : QStringLiteral("congratulates!")),
                 qPrintable(box.readAloud));
        QVERIFY2(box.readAloud.endsWith(text == loseText
                                            ? QStringLiteral("\n\nPicture: a sad grey cat in a "
                                                             "cape, leaning on its sword")
                                            : QStringLiteral("\n\nPicture: a cat in a party hat "
                                                             "dancing among confetti")),
                 qPrintable(box.readAloud));
    }
    QCOMPARE(GameFieldProbe::winShown(field), winShownAfter);

    if (newGame) {
        // One signal with score 0, sent while the status bar was still empty, shows that the new
        // game is announced to listeners before its message appears.
        QCOMPARE(scoresSent, QList<int>{0});
        QCOMPARE(messagesWhenSent, QList<QString>{QString()});
        QCOMPARE(pStatus->currentMessage(), QStringLiteral("Start new game"));
        QCOMPARE(field.game()->score(), 0);
        QCOMPARE(countNewTiles(*field.game()), 2);
        QVERIFY(GameFieldProbe::canMove(field));
        QCOMPARE(GameFieldProbe::outcome(field), int(PlayOn));
        // The new game restarted the animation during the tick. Without a new game the frame is
        // simply the 46 that this tick reached.
        QCOMPARE(GameFieldProbe::frame(field), 0);
    } else {
        QVERIFY(scoresSent.isEmpty());
        QVERIFY(pStatus->currentMessage().isEmpty());
        QCOMPARE(valuesOf(*field.game()), board);
        QCOMPARE(field.game()->score(), nScore);
        QCOMPARE(GameFieldProbe::frame(field), 46);
    }

    // Whatever follows, no second box for the same step.
    runToFrame(field, 48);
    GameFieldProbe::tick(field, 10);
    QCOMPARE(closer.seen.size(), title.isEmpty() ? 0 : 1);
}

// Checks after every single tick, so a box that came early is reported with its exact frame.
void TestFieldAnnouncements::onlyFrame46Announces()
{
    const auto field = showField(4, 4, QSize(500, 500));
    BoxCloser closer(*field);
    loadBoard(*field, checkerboard(4));
    for (int frame = 1; frame <= 45; ++frame) {
        GameFieldProbe::tick(*field);
        QVERIFY2(closer.seen.isEmpty(), QByteArray::number(frame));
    }
    GameFieldProbe::tick(*field);
    QCOMPARE(closer.seen.size(), 1);
    QCOMPARE(closer.seen.at(0).title, loseTitle);
}

void TestFieldAnnouncements::ticksWhileBoxOpenRaiseNoSecondBox()
{
    const auto field = showField(4, 4, QSize(500, 500));
    BoxCloser closer(*field);
    // The timer keeps ticking in the box's event loop.
    closer.whileOpen = [&] { GameFieldProbe::tick(*field, 60); };
    loadBoard(*field, wonBoard());
    runToFrame(*field, 46);
    QCOMPARE(closer.seen.size(), 1);
    // The counter stops at 48, however many ticks follow; 46 plus 60 does not become 106.
    QCOMPARE(GameFieldProbe::frame(*field), 48);
    QVERIFY(GameFieldProbe::winShown(*field));
}

void TestFieldAnnouncements::resizeWhileBoxOpenRaisesNoSecondBox()
{
    const auto field = showField(4, 4, QSize(500, 500));
    BoxCloser closer(*field);
    // A window manager may resize the window behind the box, which replays
    // the step up to frame 46 while the first box is still open.
    bool bResized = false;
    // A failed QCOMPARE in here leaves only this lambda and not the test function, though the
    // failure is still recorded.
    closer.whileOpen = [&] {
        // Without this guard, a second box would run the hook again, resize again and could raise
        // a third. The flag is set before the resize, so it already holds during anything the
        // resize or the ticks start.
        if (bResized)
            return;
        bResized = true;
        field->resize(600, 500);
        QCOMPARE(GameFieldProbe::frame(*field), 0);
        // From frame 0 this passes 46 again while the first box is still open, which is the moment
        // a second one could appear.
        GameFieldProbe::tick(*field, 60);
    };
    loadBoard(*field, wonBoard());
    runToFrame(*field, 46);
    QVERIFY(bResized);
    QCOMPARE(closer.seen.size(), 1);
    QVERIFY(GameFieldProbe::winShown(*field));
}

// The frames of the first step at which the key arrives, from just after its start to the last one
// before its box.
void TestFieldAnnouncements::laterStepPostpones_data()
{
    QTest::addColumn<int>("keyFrame");

    QTest::newRow("right after the step") << 1;
    QTest::newRow("at frame 30") << 30;
    QTest::newRow("one frame before the box") << 45;
}

void TestFieldAnnouncements::laterStepPostpones()
{
    QFETCH(int, keyFrame);

    const auto field = showField(4, 4, QSize(500, 500));
    BoxCloser closer(*field);
    loadBoard(*field, wonBoard());
    // With keyFrame 45 the first step's box is due on the very next tick. The key must push it
    // back by a whole run, so the 45 ticks below stay quiet.
    runToFrame(*field, keyFrame);
    QTest::keyClick(field.get(), Qt::Key_Left);
    // The tile in row 3, column 0 came from index 15, the bottom-right cell. This proves that the
    // key really made a step and was not ignored.
    QCOMPARE(field->game()->cell(3, 0).sources, std::vector<int>{15});

    // 46 frames after the key's step, not after the first.
    runToFrame(*field, 45);
    QVERIFY(closer.seen.isEmpty());
    GameFieldProbe::tick(*field);
    QCOMPARE(closer.seen.size(), 1);
    QCOMPARE(closer.seen.at(0).text, firstWinText);
}

void TestFieldAnnouncements::resizePostpones()
{
    const auto field = showField(4, 4, QSize(500, 500));
    BoxCloser closer(*field);
    loadBoard(*field, checkerboard(4));
    // Six more ticks would bring the box. As the resize puts the frame back to 0, the next 45
    // ticks must pass without one.
    runToFrame(*field, 40);
    field->resize(600, 500);
    QCOMPARE(GameFieldProbe::frame(*field), 0);
    runToFrame(*field, 45);
    QVERIFY(closer.seen.isEmpty());
    GameFieldProbe::tick(*field);
    QCOMPARE(closer.seen.size(), 1);
    QCOMPARE(closer.seen.at(0).title, loseTitle);
}

void TestFieldAnnouncements::inputWithoutStepCancels_data()
{
    QTest::addColumn<bool>("lost");
    QTest::addColumn<QString>("input");

    QTest::newRow("won, key A") << false << "key";
    QTest::newRow("won, plain click") << false << "click";
    QTest::newRow("won, right-button drag") << false << "right";
    QTest::newRow("won, diagonal move") << false << "diagonal";
    QTest::newRow("lost, key A") << true << "key";
    QTest::newRow("lost, plain click") << true << "click";
}

// Input that makes no step drops the pending box but leaves the frame, the board and the win flag
// alone. The box is not lost for good, since the next step evaluates the board again.
void TestFieldAnnouncements::inputWithoutStepCancels()
{
    QFETCH(bool, lost);
    QFETCH(QString, input);

    const auto field = showField(4, 4, QSize(500, 500));
    BoxCloser closer(*field);
    loadBoard(*field, lost ? checkerboard(4) : wonBoard());
    const std::vector<int> board = valuesOf(*field->game());
    runToFrame(*field, 30);

    // Builds the mouse events by hand. On a release the set of buttons still held is empty, so
    // only the button argument names the one let go. sendEvent delivers at once, which is why the
    // event may live on the stack.
    const auto send = [&](QEvent::Type type, const QPoint &pos, Qt::MouseButton button) {
        QMouseEvent event(type, pos, field->mapToGlobal(pos), button,
                          type == QEvent::MouseButtonPress ? button : Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(field.get(), &event);
    };
    if (input == QLatin1String("key")) {
        QTest::keyClick(field.get(), Qt::Key_A);
    } else {
        const Qt::MouseButton button =
            input == QLatin1String("right") ? Qt::RightButton : Qt::LeftButton;
        // A click ends where it began, and the diagonal moves 50 pixels along both axes, so
        // neither axis wins. The right-button drag is plainly horizontal, which leaves the button
        // as the reason for no step.
        const QPoint end = input == QLatin1String("click") ? QPoint(100, 100)
            : input == QLatin1String("diagonal")           ? QPoint(150, 150)
                                                           : QPoint(200, 100);
        send(QEvent::MouseButtonPress, QPoint(100, 100), button);
        send(QEvent::MouseButtonRelease, end, button);
    }
    // No step: the animation runs on, and frame 46 comes without a box.
    QCOMPARE(GameFieldProbe::frame(*field), 30);
    runToFrame(*field, 48);
    QVERIFY(closer.seen.isEmpty());
    QCOMPARE(valuesOf(*field->game()), board);
    // A cancelled box does not count as shown. The win therefore still gets the first-win box
    // after the next step.
    QVERIFY(!GameFieldProbe::winShown(*field));

    // The next step evaluates the board again and brings the box back.
    QTest::keyClick(field.get(), Qt::Key_Left);
    runToFrame(*field, 46);
    QCOMPARE(closer.seen.size(), 1);
    QCOMPARE(closer.seen.at(0).title, lost ? loseTitle : firstWinTitle);
}

// The target grows with the board: 2048 on 4 x 4, 8192 on 8 x 8 and 32768 on 16 x 16. For each
// size a row just below the target stands next to one that reaches it.
void TestFieldAnnouncements::targetPerBoardSize_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("tile");
    QTest::addColumn<bool>("won");

    QTest::newRow("4x4, 1024") << 4 << 1024 << false;
    QTest::newRow("4x4, 2048") << 4 << 2048 << true;
    QTest::newRow("8x8, 2048") << 8 << 2048 << false;
    QTest::newRow("8x8, 4096") << 8 << 4096 << false;
    QTest::newRow("8x8, 8192") << 8 << 8192 << true;
    QTest::newRow("16x16, 16384") << 16 << 16384 << false;
    QTest::newRow("16x16, 32768") << 16 << 32768 << true;
}

void TestFieldAnnouncements::targetPerBoardSize()
{
    QFETCH(int, size);
    QFETCH(int, tile);
    QFETCH(bool, won);

    // The gap comes out as 5, 3 and 2 pixels for boards of 4, 8 and 16 cells a side, through
    // integer division.
    const auto field = showField(size, 16 / size + 1, QSize(600, 600));
    BoxCloser closer(*field);
    loadBoard(*field, {tile, 2});
    QCOMPARE(GameFieldProbe::outcome(*field), int(won ? Won : PlayOn));
    runToFrame(*field, 48);
    QCOMPARE(closer.seen.size(), won ? 1 : 0);
    QCOMPARE(GameFieldProbe::winShown(*field), won);
}

void TestFieldAnnouncements::winningStepAnnouncedByTheTimer()
{
    // The field's own 10 ms timer, not the test, brings the box.
    GameField field(4, true, 4);
    field.resize(500, 500);
    field.show();
    // Two tiles of 1024 are not yet a win, so no box is pending before the key. The step to the
    // left merges them into 2048 in the first cell.
    field.game()->fromText(boardText(4, {1024, 1024}));
    field.updateGame();
    BoxCloser closer(field);
    QTest::keyClick(&field, Qt::Key_Left);
    QCOMPARE(field.game()->cell(0, 0).value, 2048);
    QCOMPARE(GameFieldProbe::outcome(field), int(Won));
    // Patient: a busy machine only makes the 460 ms slower.
    QTRY_COMPARE_WITH_TIMEOUT(closer.seen.size(), 1, 30000);
    QCOMPARE(closer.seen.at(0).text, firstWinText);
    QVERIFY(GameFieldProbe::winShown(field));
    // The board stays; play goes on.
    QCOMPARE(field.game()->cell(0, 0).value, 2048);
}

// The moc include after this line has to stay, because the Q_OBJECT class is defined in this
// source file.
QTEST_MAIN(TestFieldAnnouncements)
#include "tst_fieldannouncements.moc"

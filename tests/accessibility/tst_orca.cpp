#include "boardfixture.h"
#include "orcasession.h"
#include "savedgame.h"
#include "x11session.h"
#include "xdotool.h"
#include "xvfbserver.h"

#include <QElapsedTimer>
#include <QLocale>

#include <vector>

namespace {

QString cellName(int nValue)
{
    return nValue == 0 ? QStringLiteral("empty") : QString::number(nValue);
}

QString place(int nIndex, int nSize = 4)
{
    return QStringLiteral("row %1, column %2").arg(nIndex / nSize + 1).arg(nIndex % nSize + 1);
}

// The board in words as a player asks for it: "Row 1: 2, empty, 4, 8. ...".
QString boardInWords(const std::vector<int> &values, int nSize = 4)
{
    QStringList rows;
    for (int r = 0; r < nSize; ++r) {
        QStringList cells;
        for (int c = 0; c < nSize; ++c)
            cells << cellName(values[std::size_t(r * nSize + c)]);
        rows << QStringLiteral("Row %1: %2.").arg(r + 1).arg(cells.join(QStringLiteral(", ")));
    }
    return rows.join(QLatin1Char(' '));
}

// The one cell that holds a tile after the step where the move alone left
// it free: the step's new tile; -1 when there is none or more than one.
int newTileOf(const std::vector<int> &moved, const std::vector<int> &after)
{
    int nNew = -1;
    for (std::size_t k = 0; k < after.size(); ++k) {
        if (after[k] == moved[k])
            continue;
        if (nNew >= 0 || moved[k] != 0)
            return -1;
        nNew = int(k);
    }
    return nNew;
}

// What a step says: what it did, and where its new tile came.
const QString StepPattern =
    QStringLiteral("(Up|Down|Left|Right): (no merges|nothing moves|\\d+ "
                   "merges?, \\+[0-9,]+); new [24] at row \\d+, column \\d+");

// Where heard (as OrcaSession::heardAs() gives it) holds a match of that
// pattern as whole words; -1 when none.
int findPattern(const QString &heard, const QString &pattern)
{
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("(?:^| )(%1)(?= |$)").arg(pattern)).match(heard);
    return match.hasMatch() ? match.capturedStart(1) : -1;
}

// The real game with a saved game on a desktop where Orca runs.
struct HeardGame
{
    OrcaSession orca;
    GameProcess game;
    QString window;

    // Starts it all and waits until Orca has told the board, the window's
    // first announcement, which opening() then holds; false with the reason
    // in failure().
    bool start(const SavedGame &saved)
    {
        if (!orca.start()) {
            m_failure = orca.failure();
            return false;
        }
        orca.spoken();
        saved.writeTo(game);
        game.setVariable(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), orca.sessionBusAddress());
        window = game.start();
        if (window.isEmpty()) {
            m_failure = QStringLiteral("the game window did not appear");
            return false;
        }
        // The board's name, then its size and the numbers it describes.
        const QString board =
            QStringLiteral("Board %1 by %1 table with %1 rows %1 columns Score").arg(saved.nSize);
        if (!QTest::qWaitFor([&] { return hears(board); }, 60000)) {
            m_failure =
                QStringLiteral("Orca did not tell the board; it said:\n") + orca.transcript();
            return false;
        }
        m_opening = said();
        take();
        return true;
    }

    QString failure() const { return m_failure; }
    // What Orca said from the game's start up to the board, as said() gives it.
    QString opening() const { return m_opening; }

    // What Orca said since the last call of take(), line by line.
    QStringList heard()
    {
        m_heard += orca.spoken();
        return m_heard;
    }
    QStringList take()
    {
        const QStringList lines = heard();
        m_heard.clear();
        return lines;
    }

    // The same as the player heard it, whatever Orca's version
    // (OrcaSession::heardAs()).
    QString said() { return OrcaSession::heardAs(heard()); }
    bool hears(const QString &phrase) { return OrcaSession::find(said(), phrase) >= 0; }
    bool waitToHear(const QString &phrase, int nMilliseconds = 30000)
    {
        return QTest::qWaitFor([&] { return hears(phrase); }, nMilliseconds);
    }

    QString failureText(const QString &what)
    {
        return what + QStringLiteral("; Orca said:\n") + heard().join(QLatin1Char('\n'));
    }

    std::vector<int> board() { return boardValues(savedBoard(game)); }

    // Opens the Help menu's item from the keyboard, as a player does: Alt,
    // along the menu bar, down to the item, and Return; true once Orca has
    // spoken the box's title. Each Down waits until Orca has spoken the item
    // it reached, as a player listens before the next key: a busy Orca drops
    // an item the focus has already left. A loaded machine can lose a key of
    // the way: a click on the board, which plays no step, then closes what
    // was left open for another try (Esc would quit the game).
    bool openHelpMenuItem(int nItem, const QString &title)
    {
        const QStringList items{QStringLiteral("Game rules"), QStringLiteral("About")};
        for (int nTry = 0; nTry < 3; ++nTry) {
            GameProcess::xdotool({QStringLiteral("key"), QStringLiteral("--delay"),
                                  QStringLiteral("300"), QStringLiteral("alt"),
                                  QStringLiteral("Right"), QStringLiteral("Right")});
            bool bReached = true;
            for (int i = 0; i < nItem && bReached; ++i) {
                const int nBefore = said().size();
                GameProcess::xdotool({QStringLiteral("key"), QStringLiteral("Down")});
                bReached = QTest::qWaitFor(
                    [&] { return OrcaSession::find(said(), items.at(i), nBefore) >= 0; }, 15000);
            }
            if (bReached) {
                GameProcess::xdotool({QStringLiteral("key"), QStringLiteral("Return")});
                if (waitToHear(title, 15000))
                    return true;
            }
            GameProcess::xdotool({QStringLiteral("mousemove"), QStringLiteral("--window"), window,
                                  QStringLiteral("400"), QStringLiteral("300"),
                                  QStringLiteral("click"), QStringLiteral("1")});
        }
        return false;
    }

private:
    QStringList m_heard;
    QString m_opening;
    QString m_failure;
};

const std::vector<int> StepBoard{2, 4, 0, 0, 2, 4, 0, 0, 4, 0, 0, 0, 16, 0, 0, 0};

} // namespace

// The game played with the Orca screen reader: what a blind player hears
// after each key, taken from the speech Orca sends to the synthesizer.
class TestOrca : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void stepIsSpokenBriefly_data();
    void stepIsSpokenBriefly();
    void boardOnRequestAndCellsByTheFocus();
    void statusMessagesAreSpoken();
    void failedSaveIsSpoken();
    void shortGameToAWin();
    void losingStepIsSpokenBeforeItsBox();
    void aboutAfterHelpIsNoPartOfTheClosedBox();
    void besideAnotherOrca_data();
    void besideAnotherOrca();
};

// The boxes' Close button is told by its role as the desktop names it.
void TestOrca::initTestCase()
{
    QVERIFY2(!OrcaSession::pushButtonRole().isEmpty(),
             "AT-SPI's Python binding (packages python3-gi, gir1.2-atspi-2.0) named no role");
}

void TestOrca::stepIsSpokenBriefly_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("summary");
    // The board after the move, before its new tile.
    QTest::addColumn<std::vector<int>>("moved");
    QTest::newRow("merges") << QStringLiteral("Up") << QStringLiteral("Up: 2 merges, +12")
                            << std::vector<int>{4, 8, 0, 0, 4, 0, 0, 0, 16, 0, 0, 0, 0, 0, 0, 0};
    QTest::newRow("no merges") << QStringLiteral("Right") << QStringLiteral("Right: no merges")
                               << std::vector<int>{0, 0, 2, 4, 0, 0, 2, 4, 0, 0, 0, 4, 0, 0, 0, 16};
    QTest::newRow("nothing moves")
        << QStringLiteral("Left") << QStringLiteral("Left: nothing moves") << StepBoard;
}

// After an arrow Orca says what the step did and where the new tile came, in
// one message and nothing more: the score stays in the board's description.
void TestOrca::stepIsSpokenBriefly()
{
    QFETCH(QString, key);
    QFETCH(QString, summary);
    QFETCH(std::vector<int>, moved);
    HeardGame heard;
    QVERIFY2(heard.start(SavedGame{4, StepBoard, 1204, 5060, 32}), qPrintable(heard.failure()));

    QElapsedTimer clock;
    clock.start();
    QVERIFY(xdotoolKey(key));
    QVERIFY(QTest::qWaitFor([&] { return heard.board() != StepBoard; }, 30000));
    const int nNew = newTileOf(moved, heard.board());
    QVERIFY2(nNew >= 0, qPrintable(savedBoard(heard.game)));
    const QString line = QStringLiteral("%1; new %2 at %3")
                             .arg(summary)
                             .arg(heard.board()[std::size_t(nNew)])
                             .arg(place(nNew));
    QVERIFY2(heard.waitToHear(line),
             qPrintable(heard.failureText(QStringLiteral("expected \"%1\"").arg(line))));
    // A figure for the record, not a limit: machines differ.
    qInfo("%s spoken %lld ms after the key", qPrintable(key), clock.elapsed());
    // Anything more of this step would come before the next step's words.
    QVERIFY(xdotoolKey(QStringLiteral("Down")));
    QVERIFY2(
        QTest::qWaitFor(
            [&] { return OrcaSession::find(heard.said(), QStringLiteral("Down:")) >= 0; }, 30000),
        qPrintable(heard.failureText(QStringLiteral("the next step not heard"))));
    const QString said = heard.said();
    QCOMPARE(said.left(OrcaSession::find(said, QStringLiteral("Down:"))).trimmed(), line);
}

// B has the whole board read row by row; Ctrl and the arrows move Orca's
// focus over the cells, and Where Am I tells where it is. The board does not
// change.
void TestOrca::boardOnRequestAndCellsByTheFocus()
{
    HeardGame heard;
    QVERIFY2(heard.start(SavedGame{4, StepBoard, 1204, 5060, 32}), qPrintable(heard.failure()));

    QVERIFY(xdotoolKey(QStringLiteral("b")));
    const QString rows = boardInWords(StepBoard);
    QCOMPARE(rows,
             QStringLiteral("Row 1: 2, 4, empty, empty. Row 2: 2, 4, empty, empty. Row 3: "
                            "4, empty, empty, empty. Row 4: 16, empty, empty, empty."));
    QVERIFY2(heard.waitToHear(rows), qPrintable(heard.failureText(QStringLiteral("no board"))));
    heard.take();

    // The first move lands on the first cell, and Orca reads its row, cell
    // by cell; along the row it reads the cell alone.
    QVERIFY(xdotoolKey(QStringLiteral("ctrl+Right")));
    QVERIFY2(heard.waitToHear(QStringLiteral("2 4 empty empty")),
             qPrintable(heard.failureText(QStringLiteral("no first row"))));
    heard.take();
    QVERIFY(xdotoolKey(QStringLiteral("ctrl+Right")));
    QVERIFY2(heard.waitToHear(QStringLiteral("4")),
             qPrintable(heard.failureText(QStringLiteral("not the second cell"))));
    heard.take();
    // The cell's tile and its place.
    QVERIFY(xdotoolKey(QStringLiteral("KP_Enter")));
    QVERIFY2(heard.waitToHear(QStringLiteral("4 column 2 of 4 row 1 of 4")),
             qPrintable(heard.failureText(QStringLiteral("Where Am I told no place"))));
    QCOMPARE(heard.board(), StepBoard);
}

// The status line's messages reach the player, and the board of another
// size is told as a board.
void TestOrca::statusMessagesAreSpoken()
{
    HeardGame heard;
    QVERIFY2(heard.start(SavedGame{4, StepBoard, 1204, 5060, 32}), qPrintable(heard.failure()));

    QVERIFY(xdotoolKey(QStringLiteral("8")));
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     return heard.hears(QStringLiteral("Switch to game 8x8 (auto-save ok)")) &&
                         heard.hears(QStringLiteral("Board 8 by 8"));
                 },
                 30000),
             qPrintable(heard.failureText(QStringLiteral("no switch"))));
    heard.take();

    // The new game's eight tiles are counted.
    QVERIFY(xdotoolKey(QStringLiteral("End")));
    QVERIFY2(heard.waitToHear(QStringLiteral("Start new game. 8 new tiles")),
             qPrintable(heard.failureText(QStringLiteral("no new game"))));
}

// A save that fails is told at once, with the file that could not be written.
void TestOrca::failedSaveIsSpoken()
{
    HeardGame heard;
    QVERIFY(heard.game.breakSettingsFolder());
    QVERIFY2(heard.start(SavedGame{4, StepBoard}), qPrintable(heard.failure()));

    // One key: the next step's words would cut the message short. When the
    // failure comes in the same turn of the game's event loop as the step's
    // words, both are spoken as one.
    QVERIFY(xdotoolKey(QStringLiteral("Left")));
    const QString message =
        QStringLiteral("Game not saved (auto-save failed: %1 cannot be written)")
            .arg(heard.game.iniPath().replace(QStringLiteral("/NumbravaApp/"),
                                              QStringLiteral("/plain-file/NumbravaApp/")));
    QVERIFY2(heard.waitToHear(message),
             qPrintable(heard.failureText(QStringLiteral("expected \"%1\"").arg(message))));
}

// Start, three steps, the board on request and the winning step, spoken
// before the box that tells the win.
void TestOrca::shortGameToAWin()
{
    // Left, Left, Left merges the top row into 2048; Up moves only the 2 of
    // the last column.
    const std::vector<int> start{256, 256, 512, 1024, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2};
    HeardGame heard;
    QVERIFY2(heard.start(SavedGame{4, start, 9000, 20000, 1024}), qPrintable(heard.failure()));
    const QString opening = heard.opening();
    QVERIFY2(OrcaSession::find(opening, QStringLiteral("Numbrava frame")) >= 0 &&
                 OrcaSession::find(opening,
                                   QStringLiteral("Board 4 by 4 table with 4 rows 4 columns Score "
                                                  "9,000, best 20,000, largest tile 1,024, best "
                                                  "tile 1,024")) >= 0,
             qPrintable(opening));

    // Each step in one message, and nothing between: what Orca said after
    // the keys is the steps' words alone, one after the other.
    std::vector<int> board = start;
    QString steps;
    for (const QString &key :
         {QStringLiteral("Up"), QStringLiteral("Left"), QStringLiteral("Left")}) {
        QVERIFY(xdotoolKey(key));
        QVERIFY(QTest::qWaitFor([&] { return heard.board() != board; }, 30000));
        board = heard.board();
        steps += (steps.isEmpty() ? QStringLiteral("^") : QStringLiteral(" ")) +
            QString(StepPattern).replace(QStringLiteral("(Up|Down|Left|Right)"), key);
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         return QRegularExpression(steps + QLatin1Char('$'))
                             .match(heard.said())
                             .hasMatch();
                     },
                     30000),
                 qPrintable(heard.failureText(key)));
    }
    // The board in words comes next, with nothing before it.
    QVERIFY(xdotoolKey(QStringLiteral("b")));
    const QString rows = OrcaSession::heardAs({boardInWords(board)});
    QVERIFY2(heard.waitToHear(rows), qPrintable(heard.failureText(QStringLiteral("no board"))));
    QVERIFY2(QRegularExpression(steps + QLatin1Char(' ') + QRegularExpression::escape(rows) +
                                QLatin1Char('$'))
                 .match(heard.said())
                 .hasMatch(),
             qPrintable(heard.failureText(QStringLiteral("more than the steps and the board"))));
    heard.take();

    // The winning step, then the box, read in full, its picture in words.
    const QString close = QStringLiteral("Close ") + OrcaSession::pushButtonRole();
    QVERIFY(xdotoolKey(QStringLiteral("Left")));
    QVERIFY2(heard.waitToHear(close), qPrintable(heard.failureText(QStringLiteral("no win box"))));
    const QString said = heard.said();
    const int nBox = OrcaSession::find(said, QStringLiteral("alert You win - Numbrava"));
    QVERIFY2(nBox >= 0, qPrintable(said));
    QVERIFY2(said.indexOf(QStringLiteral(" Picture: "), nBox) > nBox, qPrintable(said));
    // The 2048 and whatever else merged.
    const QRegularExpressionMatch gain =
        QRegularExpression(QStringLiteral("(?:^| )Left: \\d+ merges?, \\+([0-9,]+); new "))
            .match(said);
    QVERIFY2(gain.hasMatch() && gain.capturedStart() < nBox, qPrintable(said));
    QVERIFY2(gain.captured(1).remove(QLatin1Char(',')).toInt() >= 2048, qPrintable(said));
    qInfo("What Orca said over the game:\n%s", qPrintable(heard.orca.transcript()));
}

// The step that leaves the board stuck is told before the lose box; once the
// box is closed the new game's tiles are told after its status message.
void TestOrca::losingStepIsSpokenBeforeItsBox()
{
    // 8 and 16 alternate and the last cell of the top row is free: Left moves
    // nothing, and its new tile, a 2 or a 4, can merge with nothing.
    std::vector<int> start;
    for (int k = 0; k < 16; ++k)
        start.push_back((k / 4 + k % 4) % 2 == 0 ? 8 : 16);
    start[3] = 0;
    HeardGame heard;
    QVERIFY2(heard.start(SavedGame{4, start, 300, 300, 16}), qPrintable(heard.failure()));

    QVERIFY(xdotoolKey(QStringLiteral("Left")));
    QVERIFY2(heard.waitToHear(QStringLiteral("Close ") + OrcaSession::pushButtonRole()),
             qPrintable(heard.failureText(QStringLiteral("no lose box"))));
    const QString said = OrcaSession::heardAs(heard.take());
    const int nStep =
        findPattern(said, QStringLiteral("Left: nothing moves; new [24] at row 1, column 4"));
    const int nBox = OrcaSession::find(said, QStringLiteral("alert You lose - Numbrava"));
    QVERIFY2(nStep >= 0 && nStep < nBox, qPrintable(said));

    // Closing the box starts a new game, which is saved with its two tiles.
    QVERIFY(xdotoolKey(QStringLiteral("Return")));
    QVERIFY(QTest::qWaitFor(
        [&] {
            const std::vector<int> board = heard.board();
            return std::count(board.cbegin(), board.cend(), 0) == 14;
        },
        30000));
    QStringList places;
    const std::vector<int> fresh = heard.board();
    for (int k = 0; k < 16; ++k) {
        if (fresh[std::size_t(k)] != 0)
            places << QStringLiteral("new %1 at %2").arg(fresh[std::size_t(k)]).arg(place(k));
    }
    const QString told =
        QStringLiteral("Start new game. N") + places.join(QStringLiteral("; ")).mid(1);
    QVERIFY2(heard.waitToHear(told),
             qPrintable(heard.failureText(QStringLiteral("expected \"%1\"").arg(told))));
}

// A box that closed leaves nothing of itself behind: the next box and the
// menu that opens it are read as themselves, not as parts of an alert.
void TestOrca::aboutAfterHelpIsNoPartOfTheClosedBox()
{
    HeardGame heard;
    QVERIFY2(heard.start(SavedGame{4, StepBoard}), qPrintable(heard.failure()));
    const QString close = QStringLiteral("Close ") + OrcaSession::pushButtonRole();

    // The menus from the keyboard: Alt, then along the menu bar to Help.
    QVERIFY2(heard.openHelpMenuItem(1, QStringLiteral("alert Help - Numbrava")),
             qPrintable(heard.failureText(QStringLiteral("no Help box"))));
    QVERIFY2(heard.waitToHear(close), qPrintable(heard.failureText(QStringLiteral("no Close"))));
    QVERIFY(xdotoolKey(QStringLiteral("Return")));
    QVERIFY2(heard.waitToHear(QStringLiteral("Board 4 by 4")),
             qPrintable(heard.failureText(QStringLiteral("the board did not come back"))));
    heard.take();

    QVERIFY2(heard.openHelpMenuItem(2, QStringLiteral("alert About - Numbrava")),
             qPrintable(heard.failureText(QStringLiteral("no About box"))));
    QVERIFY2(heard.waitToHear(close), qPrintable(heard.failureText(QStringLiteral("no Close"))));
    // The menu's items one after the other, then the box.
    const QString said = heard.said();
    QVERIFY2(OrcaSession::find(said, QStringLiteral("Game rules About")) >= 0, qPrintable(said));
    QStringList alerts;
    const QRegularExpression alert(QStringLiteral("(?:^| )(alert [^ ]+(?: - Numbrava)?)"));
    for (QRegularExpressionMatchIterator it = alert.globalMatch(said); it.hasNext();)
        alerts << it.next().captured(1);
    // Every alert heard is the About box. Orca 43 names it once; Orca 48
    // names it as its window comes, then tells the board, which had the focus
    // back for a moment as the menu closed, and names the box again as the
    // focus goes from there to its button.
    alerts.removeDuplicates();
    QCOMPARE(alerts, QStringList{QStringLiteral("alert About - Numbrava")});
}

void TestOrca::besideAnotherOrca_data()
{
    QTest::addColumn<bool>("bOtherFirst");
    QTest::newRow("the other Orca first") << true;
    QTest::newRow("the other Orca second") << false;
}

// The tests' Orca beside another Orca of the same user, a blind developer's
// own, here on a display of its own: whichever starts first, both start and
// run on, and the tests' Orca hears the game.
void TestOrca::besideAnotherOrca()
{
    QFETCH(bool, bOtherFirst);
    XvfbServer otherScreen;
    const QString otherDisplay = otherScreen.start(QSize(1024, 768));
    QVERIFY2(!otherDisplay.isEmpty(), "Xvfb did not start");
    OrcaSession other(otherDisplay, QStringLiteral("orca"));
    if (bOtherFirst)
        QVERIFY2(other.start(), qPrintable(other.failure()));

    HeardGame heard;
    QVERIFY2(heard.start(SavedGame{4, StepBoard, 1204, 5060, 32}), qPrintable(heard.failure()));
    if (!bOtherFirst)
        QVERIFY2(other.start(), qPrintable(other.failure()));

    QVERIFY(xdotoolKey(QStringLiteral("Up")));
    QVERIFY2(
        QTest::qWaitFor([&] { return OrcaSession::find(heard.said(), QStringLiteral("Up:")) >= 0; },
                        30000),
        qPrintable(heard.failureText(QStringLiteral("the step not heard"))));
    QVERIFY2(other.isRunning(), "the other Orca ended");
    QVERIFY2(heard.orca.isRunning(), "the tests' Orca ended");
}

QTEST_GUILESS_MAIN(TestOrca)
#include "tst_orca.moc"

#include "savedgame.h"
#include "x11session.h"

#include <QtTest>

#include <numeric>
#include <signal.h>

namespace {

// The tile values of a saved 4×4 board, row by row.
std::vector<int> saved4x4(const GameProcess &game)
{
    return boardValues(savedBoard(game));
}

int total(const std::vector<int> &values)
{
    return std::accumulate(values.cbegin(), values.cend(), 0);
}

// A 4×4 board just after a step toward one side (the right one when
// bRight): in every row the tiles lie against that side, but for one row at
// most, where the step's new tile came.
bool packedToward(const std::vector<int> &values, bool bRight)
{
    int nUnpackedRows = 0;
    for (int nRow = 0; nRow < 4; ++nRow) {
        bool bGap = false;
        bool bUnpacked = false;
        for (int nStep = 0; nStep < 4; ++nStep) {
            const int nCol = bRight ? 3 - nStep : nStep;
            const bool bTile = values[std::size_t(nRow * 4 + nCol)] != 0;
            bUnpacked = bUnpacked || (bTile && bGap);
            bGap = bGap || !bTile;
        }
        nUnpackedRows += bUnpacked ? 1 : 0;
    }
    return nUnpackedRows <= 1;
}

QString boardMessage(const std::vector<int> &before, const std::vector<int> &after)
{
    return boardText(4, before) + QStringLiteral(" became ") + boardText(4, after);
}

// Types the keys, given gaps between them, while the game is stopped: they
// wait for it together, as for a game whose GUI thread is busy, and it then
// takes them in one go.
bool typeWhileStopped(GameProcess &game, const QStringList &keys, int nGapMs)
{
    const pid_t nPid = pid_t(game.process().processId());
    if (::kill(nPid, SIGSTOP) != 0)
        return false;
    const bool bTyped = xdotoolKeys(keys, nGapMs);
    return ::kill(nPid, SIGCONT) == 0 && bTyped;
}

// The board each of these tests starts from: one tile in each row and each
// column, so that a step toward a side packs every row or column against it.
const std::vector<int> diagonal{2, 0, 0, 0, 0, 4, 0, 0, 0, 0, 8, 0, 0, 0, 0, 16};

// Starts the game on the diagonal board and gives its window the keyboard;
// false when no window came.
bool startOnTheDiagonal(GameProcess &game)
{
    SavedGame{4, diagonal, 0, 0, 16}.writeTo(game);
    const QString window = game.start();
    if (window.isEmpty())
        return false;
    GameProcess::xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    return true;
}

} // namespace

// Every key the player typed before the game quits is played and saved
// first, the system-wide Esc included, whose key the display hands the game
// apart from the keys typed into its window.
class TestKeysBeforeQuit : public QObject
{
    Q_OBJECT

private slots:
    void stepsBeforeQuitAreSaved_data();
    void stepsBeforeQuitAreSaved();
    void keyAfterASizeSwitchPlaysOnTheNewBoard();
};

void TestKeysBeforeQuit::stepsBeforeQuitAreSaved_data()
{
    QTest::addColumn<QString>("quitKey");
    QTest::addColumn<int>("nGapMs");
    for (int nGapMs : {1, 3, 5}) {
        QTest::addRow("system-wide Esc, %d ms apart", nGapMs) << QStringLiteral("Escape") << nGapMs;
    }
    QTest::newRow("Quit's Ctrl+Q, 1 ms apart") << QStringLiteral("ctrl+q") << 1;
}

// Left, Up and Right, then the key that quits: the last save holds the
// board after the three steps.
void TestKeysBeforeQuit::stepsBeforeQuitAreSaved()
{
    QFETCH(QString, quitKey);
    QFETCH(int, nGapMs);
    GameProcess game;
    QVERIFY(startOnTheDiagonal(game));

    QVERIFY(typeWhileStopped(
        game, {QStringLiteral("Left"), QStringLiteral("Up"), QStringLiteral("Right"), quitKey},
        nGapMs));
    QVERIFY(game.waitForExit());
    QCOMPARE(game.process().exitCode(), 0);

    // Each step brings one new tile of 2 or 4; the last went to the right.
    const std::vector<int> saved = saved4x4(game);
    const int nAdded = total(saved) - total(diagonal);
    QVERIFY2(nAdded >= 6 && nAdded <= 12, qPrintable(boardMessage(diagonal, saved)));
    QVERIFY2(packedToward(saved, true), qPrintable(boardMessage(diagonal, saved)));
}

// 8 and 4 switch to the 8×8 game and back; the Left typed right after them
// is a step of the 4×4 game.
void TestKeysBeforeQuit::keyAfterASizeSwitchPlaysOnTheNewBoard()
{
    GameProcess game;
    QVERIFY(startOnTheDiagonal(game));

    QVERIFY(typeWhileStopped(
        game, {QStringLiteral("8"), QStringLiteral("4"), QStringLiteral("Left")}, 5));
    // The step shows in the file; without it the board stays as it was.
    std::vector<int> saved;
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     saved = saved4x4(game);
                     return total(saved) > total(diagonal);
                 },
                 10000),
             qPrintable(boardMessage(diagonal, saved)));
    const int nAdded = total(saved) - total(diagonal);
    QVERIFY2(nAdded == 2 || nAdded == 4, qPrintable(boardMessage(diagonal, saved)));
    QVERIFY2(packedToward(saved, false), qPrintable(boardMessage(diagonal, saved)));

    QVERIFY(xdotoolKey(QStringLiteral("Escape")));
    QVERIFY(game.waitForExit());
    QCOMPARE(game.process().exitCode(), 0);
}

QTEST_GUILESS_MAIN(TestKeysBeforeQuit)
#include "tst_keysbeforequit.moc"

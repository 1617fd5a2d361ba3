#include "leftupright.h"
#include "savedgame.h"
#include "x11session.h"

#include <QtTest>

#include <signal.h>

namespace {

// The tile values of a saved 4×4 board, row by row.
std::vector<int> saved4x4(const GameProcess &game)
{
    return boardValues(savedBoard(game));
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

// Starts the game on the diagonal board and gives its window the keyboard;
// false when no window came.
bool startOnTheDiagonal(GameProcess &game)
{
    SavedGame{4, diagonalBoard(), 0, 0, 16}.writeTo(game);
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

    const std::vector<int> saved = saved4x4(game);
    QVERIFY2(isAfterLeftUpRight(saved), qPrintable(boardChange(diagonalBoard(), saved)));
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
                     return boardTotal(saved) > boardTotal(diagonalBoard());
                 },
                 10000),
             qPrintable(boardChange(diagonalBoard(), saved)));
    const int nAdded = boardTotal(saved) - boardTotal(diagonalBoard());
    QVERIFY2(nAdded == 2 || nAdded == 4, qPrintable(boardChange(diagonalBoard(), saved)));
    QVERIFY2(packedToward(saved, false), qPrintable(boardChange(diagonalBoard(), saved)));

    QVERIFY(xdotoolKey(QStringLiteral("Escape")));
    QVERIFY(game.waitForExit());
    QCOMPARE(game.process().exitCode(), 0);
}

QTEST_GUILESS_MAIN(TestKeysBeforeQuit)
#include "tst_keysbeforequit.moc"

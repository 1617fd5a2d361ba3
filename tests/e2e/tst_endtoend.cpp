/*
 * Plays the real game through key presses sent by xdotool and judges it by its exit code and the
 * settings file it writes. Each test has its own GameProcess with a fresh settings folder, so it
 * begins as a first start would. The order is start, focus, keys, wait for the file to show the
 * effect, then Escape and wait for the exit before the final reading.
 */
#include "x11session.h"

#include <QCoreApplication>
#include <QFile>

class TestEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void playSaveAndQuit();
    void sizeSwitchIsRememberedAcrossRestarts();
};

void TestEndToEnd::playSaveAndQuit()
{
    GameProcess game;
    const QString window = game.start();
    QVERIFY2(!window.isEmpty(), "the game window did not appear");
    // The keys below go to whichever window has the focus, so --sync waits until the game has it.
    GameProcess::xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    GameProcess::xdotool({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("50"),
                          QStringLiteral("Left"), QStringLiteral("Up"), QStringLiteral("Right"),
                          QStringLiteral("Down"), QStringLiteral("Left"), QStringLiteral("Up")});

    // Every step is saved at once: six steps put six new tiles beside the
    // two first ones, less what merged.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(game.iniPath()), 20000);
    // The file may exist before the board is in it, hence a second wait. The leading "4 " is the
    // board size; each poll opens the settings anew.
    QTRY_VERIFY_WITH_TIMEOUT(game.store()
                                 ->value(QStringLiteral("GameAlgorithm/GameAlgorithm4x4"))
                                 .toString()
                                 .startsWith(QStringLiteral("4 ")),
                             20000);
    const QString board =
        game.store()->value(QStringLiteral("GameAlgorithm/GameAlgorithm4x4")).toString();
    int nTiles = 0;
    // mid(1) drops the size, which would otherwise count as a tile: "4 2 0 4 2 0 ..." has three
    // tiles, not four.
    for (const QString &value : board.split(QLatin1Char(' ')).mid(1))
        nTiles += value != QLatin1String("0") ? 1 : 0;
    QVERIFY2(nTiles >= 3, qPrintable(board));

    GameProcess::xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    QVERIFY(game.waitForExit());
    // An exit code means something only after a normal exit, so that is checked first.
    QCOMPARE(game.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(game.process().exitCode(), 0);
    auto store = game.store();
    // No size was chosen in this test, so 4x4 is what a first start uses.
    QCOMPARE(store->value(QStringLiteral("MainWindow/pAction4x4Checked")).toBool(), true);
    QVERIFY(store->contains(QStringLiteral("GameAlgorithm/GameAlgorithm4x4score")));
}

void TestEndToEnd::sizeSwitchIsRememberedAcrossRestarts()
{
    GameProcess game;
    QString window = game.start();
    QVERIFY(!window.isEmpty());
    GameProcess::xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    // 8 switches to the 8x8 board, Down plays on it and c picks the classic theme.
    GameProcess::xdotool({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("50"),
                          QStringLiteral("8"), QStringLiteral("Down"), QStringLiteral("c")});
    // The theme key was sent last, so once its setting is saved the two keys before it have been
    // handled.
    QTRY_VERIFY_WITH_TIMEOUT(
        game.store()->value(QStringLiteral("MainWindow/pActionThemeClassic")).toBool(), 20000);
    GameProcess::xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    QVERIFY(game.waitForExit());
    QCOMPARE(game.process().exitCode(), 0);
    const QString board =
        game.store()->value(QStringLiteral("GameAlgorithm/GameAlgorithm8x8")).toString();
    // The size and 8 * 8 cells make 65 parts; a board never saved would give just one.
    QCOMPARE(board.split(QLatin1Char(' ')).size(), 65);

    // The next start opens the 8x8 game just as it was left.
    window = game.start();
    QVERIFY(!window.isEmpty());
    GameProcess::xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    // No arrow is pressed in this run, so the board must come out exactly as it went in.
    GameProcess::xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    QVERIFY(game.waitForExit());
    QCOMPARE(game.process().exitCode(), 0);
    QCOMPARE(game.store()->value(QStringLiteral("GameAlgorithm/GameAlgorithm8x8")).toString(),
             board);
    QCOMPARE(game.store()->value(QStringLiteral("MainWindow/pAction8x8Checked")).toBool(), true);
}

// The test itself needs no GUI application object; the game's window belongs to another process.
QTEST_GUILESS_MAIN(TestEndToEnd)
#include "tst_endtoend.moc"

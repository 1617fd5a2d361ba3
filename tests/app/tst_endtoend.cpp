#include "heldsync.h"
#include "testfiles.h"
#include "x11clientprocess.h"
#include "x11session.h"
#include "xdotool.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QThread>

#include <memory>

#include <signal.h>

namespace {

// Closes the game's window as a window manager's close button would.
bool closeWindow(const QString &window)
{
    return QProcess::execute(QStringLiteral(NUMBRAVA_X11CLOSEWINDOW), {window}) == 0;
}

int savedTileCount(const GameProcess &game)
{
    const QString board =
        game.store()->value(QStringLiteral("GameAlgorithm/GameAlgorithm4x4")).toString();
    int nTiles = 0;
    for (const QString &value : board.split(QLatin1Char(' ')).mid(1))
        nTiles += value != QLatin1String("0") ? 1 : 0;
    return nTiles;
}

// Presses a menu key until the saved file shows its choice under checkKey. On
// a loaded machine a game once let a menu key soon after its start pass
// without a save, for reasons not found, so the key goes again when no save
// comes; a key that never works still fails, with the file in the message.
bool pressUntilChecked(const GameProcess &game, const QString &key, const QString &checkKey)
{
    const int nPresses =
        pressUntilSaved({key}, 4, [&] { return game.store()->value(checkKey).toBool(); });
    if (nPresses > 1)
        qWarning("%s was pressed %d times before a save showed %s", qPrintable(key), nPresses,
                 qPrintable(checkKey));
    return nPresses > 0;
}

// There is no window manager, so no _NET_ACTIVE_WINDOW: the window with the
// keyboard focus is the active one.
QString focusedWindow()
{
    return GameProcess::xdotool({QStringLiteral("getwindowfocus")});
}

// Starts the game once more with game's settings, beside it, without waiting
// for that start to end.
bool startBeside(QProcess &process, const GameProcess &game)
{
    QDir configHome = QFileInfo(game.iniPath()).dir();
    configHome.cdUp();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome.path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.setProcessEnvironment(environment);
    process.start(qEnvironmentVariable("NUMBRAVA_BINARY"), QStringList());
    return process.waitForStarted(10000);
}

// The visible windows with exactly this title.
QStringList windowsNamed(const QString &title)
{
    const QString found = GameProcess::xdotool(
        {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
         QLatin1Char('^') + QRegularExpression::escape(title) + QLatin1Char('$')});
    return found.isEmpty() ? QStringList() : found.split(QLatin1Char('\n'));
}

// The game's visible drop-down menu, or an empty string when none is open.
QString openMenuOf(GameProcess &game)
{
    const QString found = GameProcess::xdotool(
        {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
         QString::number(game.process().processId())});
    for (const QString &window : found.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        QProcess xprop;
        xprop.start(QStringLiteral("xprop"),
                    {QStringLiteral("-id"), window, QStringLiteral("_NET_WM_WINDOW_TYPE")});
        xprop.waitForFinished(10000);
        if (xprop.readAllStandardOutput().contains("_NET_WM_WINDOW_TYPE_DROPDOWN_MENU"))
            return window;
    }
    return QString();
}

} // namespace

class TestEndToEnd : public QObject
{
    Q_OBJECT

private slots:
    void playSaveAndQuit();
    void desktopKeysOpenMenusAndHelp();
    void sizeSwitchIsRememberedAcrossRestarts();
    void escapeInAnotherApplicationSavesAndQuits();
    void escapeHeldByAnotherClientLeavesGamePlayable();
    void secondStartBringsRunningGameToFront();
    void startAfterKilledGamePlaysAndIsFound();
    void unusableSettingsFolderStillPlays();
    void lockOfAnotherMachineAsksThePlayer_data();
    void lockOfAnotherMachineAsksThePlayer();
    void closeWaitsForAHeldSave_data();
    void closeWaitsForAHeldSave();
    void killDuringAHeldSaveKeepsTheGoodFile();
    void startWhileTheGameSavesOnClosingPlaysAfterIt();
    void stoppedGameLetsThePlayerChoose();
};

void TestEndToEnd::playSaveAndQuit()
{
    GameProcess game;
    const QString window = game.start();
    QVERIFY2(!window.isEmpty(), "the game window did not appear");
    GameProcess::xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    GameProcess::xdotool({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("50"),
                          QStringLiteral("Left"), QStringLiteral("Up"), QStringLiteral("Right"),
                          QStringLiteral("Down"), QStringLiteral("Left"), QStringLiteral("Up")});

    // Every step is saved at once: six steps put six new tiles beside the
    // two first ones, less what merged.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(game.iniPath()), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(game.store()
                                 ->value(QStringLiteral("GameAlgorithm/GameAlgorithm4x4"))
                                 .toString()
                                 .startsWith(QStringLiteral("4 ")),
                             20000);
    QVERIFY(savedTileCount(game) >= 3);

    GameProcess::xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    QVERIFY(game.waitForExit());
    QCOMPARE(game.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(game.process().exitCode(), 0);
    auto store = game.store();
    QCOMPARE(store->value(QStringLiteral("MainWindow/pAction4x4Checked")).toBool(), true);
    QVERIFY(store->contains(QStringLiteral("GameAlgorithm/GameAlgorithm4x4score")));
}

// Alt and a menu's letter open the menu, Esc closes it and leaves the game
// running; F1 opens the rules, which Enter closes.
void TestEndToEnd::desktopKeysOpenMenusAndHelp()
{
    GameProcess game;
    const QString window = startPlaying(game);
    QVERIFY2(!window.isEmpty(), "the game did not start playing");

    QVERIFY(xdotoolKey(QStringLiteral("alt+g")));
    QString menu;
    QTRY_VERIFY_WITH_TIMEOUT(!(menu = openMenuOf(game)).isEmpty(), 10000);
    QVERIFY(xdotoolKey(QStringLiteral("Escape")));
    QTRY_VERIFY_WITH_TIMEOUT(openMenuOf(game).isEmpty(), 10000);
    QVERIFY(!game.waitForExit(1000));

    GameProcess::xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    QVERIFY(xdotoolKey(QStringLiteral("F1")));
    const QString help = GameProcess::xdotool(
        {QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
         QStringLiteral("--name"), QStringLiteral("^Help - Numbrava$")});
    QVERIFY2(!help.isEmpty(), "F1 did not open the game rules");
    GameProcess::xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), help});
    QVERIFY(xdotoolKey(QStringLiteral("Return")));
    QTRY_VERIFY_WITH_TIMEOUT(windowsNamed(QStringLiteral("Help - Numbrava")).isEmpty(), 10000);
    QVERIFY(!game.waitForExit(1000));

    GameProcess::xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    QVERIFY(xdotoolKey(QStringLiteral("Escape")));
    QVERIFY(game.waitForExit());
    QCOMPARE(game.process().exitCode(), 0);
}

void TestEndToEnd::sizeSwitchIsRememberedAcrossRestarts()
{
    GameProcess game;
    QString window = game.start();
    QVERIFY(!window.isEmpty());
    GameProcess::xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    QVERIFY2(pressUntilChecked(game, QStringLiteral("8"),
                               QStringLiteral("MainWindow/pAction8x8Checked")),
             fileBytes(game.iniPath()).constData());
    QVERIFY(xdotoolKey(QStringLiteral("Down")));
    QVERIFY2(pressUntilChecked(game, QStringLiteral("c"),
                               QStringLiteral("MainWindow/pActionThemeClassic")),
             fileBytes(game.iniPath()).constData());
    GameProcess::xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    QVERIFY(game.waitForExit());
    QCOMPARE(game.process().exitCode(), 0);
    const QString board =
        game.store()->value(QStringLiteral("GameAlgorithm/GameAlgorithm8x8")).toString();
    QCOMPARE(board.split(QLatin1Char(' ')).size(), 65);

    // The next start opens the 8x8 game just as it was left.
    window = game.start();
    QVERIFY(!window.isEmpty());
    GameProcess::xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    GameProcess::xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    QVERIFY(game.waitForExit());
    QCOMPARE(game.process().exitCode(), 0);
    QCOMPARE(game.store()->value(QStringLiteral("GameAlgorithm/GameAlgorithm8x8")).toString(),
             board);
    QCOMPARE(game.store()->value(QStringLiteral("MainWindow/pAction8x8Checked")).toBool(), true);
}

void TestEndToEnd::escapeInAnotherApplicationSavesAndQuits()
{
    GameProcess game;
    const QString window = startPlaying(game);
    QVERIFY(!window.isEmpty());

    // Another application takes the keyboard; Esc pressed there still
    // reaches the game through the system-wide hot key.
    X11ClientProcess other(x11FocusWindowProgram(), {});
    QCOMPARE(other.start(), QStringLiteral("focused"));
    QVERIFY(xdotoolKey(QStringLiteral("Escape")));

    QVERIFY(game.waitForExit());
    QCOMPARE(game.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(game.process().exitCode(), 0);
    QVERIFY(savedTileCount(game) >= 2);
    other.stop();
}

void TestEndToEnd::escapeHeldByAnotherClientLeavesGamePlayable()
{
    X11ClientProcess grabber(x11GrabberProgram(), {QStringLiteral("Escape")});
    QCOMPARE(grabber.start(), QStringLiteral("grabbed"));

    GameProcess game;
    const QString window = game.start();
    QVERIFY(!window.isEmpty());
    GameProcess::xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    for (const char *key : {"Left", "Down", "Right", "Up"})
        QVERIFY(xdotoolKey(QLatin1String(key)));
    QTRY_VERIFY_WITH_TIMEOUT(game.store()
                                 ->value(QStringLiteral("GameAlgorithm/GameAlgorithm4x4"))
                                 .toString()
                                 .startsWith(QStringLiteral("4 ")),
                             20000);

    // Esc belongs to the other client: the game goes on.
    QVERIFY(xdotoolKey(QStringLiteral("Escape")));
    QVERIFY(!game.waitForExit(1000));

    QVERIFY(closeWindow(window));
    QVERIFY(game.waitForExit());
    QCOMPARE(game.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(game.process().exitCode(), 0);
    QVERIFY(savedTileCount(game) >= 3);
    grabber.stop();
}

void TestEndToEnd::secondStartBringsRunningGameToFront()
{
    GameProcess game;
    const QString window = startPlaying(game);
    QVERIFY(!window.isEmpty());
    const QByteArray settings = fileBytes(game.iniPath());
    const QDir folder = QFileInfo(game.iniPath()).dir();
    const QStringList files = folder.entryList(QDir::AllEntries | QDir::Hidden);

    // Another application has the focus: the game has to take it back.
    X11ClientProcess other(x11FocusWindowProgram(), {});
    QCOMPARE(other.start(), QStringLiteral("focused"));
    QVERIFY(focusedWindow() != window);

    QCOMPARE(game.startAnother(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(focusedWindow(), window, 20000);
    QCOMPARE(game.process().state(), QProcess::Running);
    QCOMPARE(fileBytes(game.iniPath()), settings);
    QCOMPARE(folder.entryList(QDir::AllEntries | QDir::Hidden), files);

    QVERIFY(xdotoolKey(QStringLiteral("Escape")));
    QVERIFY(game.waitForExit());
    QCOMPARE(game.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(game.process().exitCode(), 0);
    other.stop();
}

void TestEndToEnd::startAfterKilledGamePlaysAndIsFound()
{
    GameProcess game;
    QString window = game.start();
    QVERIFY(!window.isEmpty());
    GameProcess::xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    QVERIFY(stepUntilSaved(game));
    game.process().kill();
    QVERIFY(game.waitForExit());
    QCOMPARE(game.process().exitStatus(), QProcess::CrashExit);
    // The killed game could not take its lock away.
    QVERIFY(QFile::exists(game.lockPath()));

    // The next start takes the stale lock over and saves its steps.
    window = game.start();
    QVERIFY(!window.isEmpty());
    GameProcess::xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    QVERIFY(stepUntilSaved(game));

    // The new game listens in the killed one's place.
    X11ClientProcess other(x11FocusWindowProgram(), {});
    QCOMPARE(other.start(), QStringLiteral("focused"));
    QVERIFY(focusedWindow() != window);
    QCOMPARE(game.startAnother(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(focusedWindow(), window, 20000);

    QVERIFY(xdotoolKey(QStringLiteral("Escape")));
    QVERIFY(game.waitForExit());
    QCOMPARE(game.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(game.process().exitCode(), 0);
    other.stop();
}

void TestEndToEnd::lockOfAnotherMachineAsksThePlayer_data()
{
    QTest::addColumn<QString>("answer");
    QTest::addColumn<bool>("bPlays");
    QTest::newRow("start anyway") << QStringLiteral("alt+s") << true;
    QTest::newRow("quit") << QStringLiteral("Escape") << false;
}

// A lock another machine left in a shared settings folder (a roaming profile,
// a network home) cannot be judged from here: the player decides.
void TestEndToEnd::lockOfAnotherMachineAsksThePlayer()
{
    QFETCH(QString, answer);
    QFETCH(bool, bPlays);

    GameProcess game;
    QVERIFY(QDir().mkpath(QFileInfo(game.lockPath()).path()));
    const QByteArray leftover = "4242\nnumbrava\nother-pc\n";
    {
        QFile lock(game.lockPath());
        QVERIFY(lock.open(QIODevice::WriteOnly));
        lock.write(leftover);
    }
    QVERIFY(game.launch());
    const QString box = GameProcess::xdotool(
        {QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
         QStringLiteral("--name"), QStringLiteral("^Already running - Numbrava$")});
    QVERIFY2(!box.isEmpty(), "no box about the other machine's game");
    QVERIFY(GameProcess::xdotool({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                  QStringLiteral("--name"), QStringLiteral("^Numbrava$")})
                .isEmpty());
    QCOMPARE(fileBytes(game.lockPath()), leftover);

    GameProcess::xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), box});
    QVERIFY(xdotoolKey(answer));
    if (!bPlays) {
        QVERIFY(game.waitForExit());
        QCOMPARE(game.process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(game.process().exitCode(), 0);
        QCOMPARE(fileBytes(game.lockPath()), leftover);
        QVERIFY(!QFile::exists(game.iniPath()));
        return;
    }

    const QString window = GameProcess::xdotool(
        {QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
         QStringLiteral("--name"), QStringLiteral("^Numbrava$")});
    QVERIFY(!window.isEmpty());
    // The lock is this game's now.
    qint64 nPid = 0;
    QString host;
    QString program;
    QVERIFY(QLockFile(game.lockPath()).getLockInfo(&nPid, &host, &program));
    QCOMPARE(nPid, game.process().processId());
    QCOMPARE(host, QSysInfo::machineHostName());
    GameProcess::xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    QVERIFY(stepUntilSaved(game));
    QVERIFY(xdotoolKey(QStringLiteral("Escape")));
    QVERIFY(game.waitForExit());
    QCOMPARE(game.process().exitCode(), 0);
    QVERIFY(!QFile::exists(game.lockPath()));
}

void TestEndToEnd::unusableSettingsFolderStillPlays()
{
    GameProcess game;
    QVERIFY(game.breakSettingsFolder());
    const QString window = game.start();
    QVERIFY(!window.isEmpty());
    GameProcess::xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    QVERIFY(xdotoolKey(QStringLiteral("Left")));
    QVERIFY(xdotoolKey(QStringLiteral("Escape")));
    QVERIFY(game.waitForExit());
    QCOMPARE(game.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(game.process().exitCode(), 0);
}

// A game whose saves can be held on the disk: a first step is saved in full,
// then every sync waits until the test lets it go.
struct HeldSaves
{
    QTemporaryDir folder;
    QString holdPath = folder.filePath(QStringLiteral("hold"));
    QString logPath = folder.filePath(QStringLiteral("syncs"));
    GameProcess game;
    QString window;
    QByteArray good;

    bool start()
    {
        game.holdSyncs(holdPath, logPath);
        window = game.start();
        if (window.isEmpty())
            return false;
        GameProcess::xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
        if (!stepUntilSaved(game))
            return false;
        good = fileBytes(game.iniPath());
        return QFile(holdPath).open(QIODevice::WriteOnly);
    }

    // Steps whose saves now wait: round the arrows, so some of them move.
    bool stepHeld()
    {
        for (const char *key : {"Left", "Up", "Right", "Down", "Left", "Up"}) {
            if (!xdotoolKey(QLatin1String(key)))
                return false;
        }
        return true;
    }

    void release() { QFile::remove(holdPath); }

    // The content of the last sync, as the game wrote it.
    QByteArray lastSynced() const
    {
        const QList<QByteArray> contents = syncedContents(logPath);
        return contents.isEmpty() ? QByteArray() : contents.last();
    }
};

void TestEndToEnd::closeWaitsForAHeldSave_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Esc in the window") << QStringLiteral("Escape");
    QTest::newRow("Esc in another application") << QStringLiteral("system-wide Escape");
    QTest::newRow("the close button") << QStringLiteral("close button");
    QTest::newRow("Quit's Ctrl+Q") << QStringLiteral("ctrl+q");
}

// However the game is closed while its last steps wait on the disk, it ends
// only once they are there, and then well.
void TestEndToEnd::closeWaitsForAHeldSave()
{
    QFETCH(QString, how);
    HeldSaves held;
    QVERIFY(held.start());
    QVERIFY(held.stepHeld());

    std::unique_ptr<X11ClientProcess> other;
    if (how == QLatin1String("Escape") || how == QLatin1String("ctrl+q")) {
        QVERIFY(xdotoolKey(how));
    } else if (how == QLatin1String("system-wide Escape")) {
        other = std::make_unique<X11ClientProcess>(x11FocusWindowProgram(), QStringList());
        QCOMPARE(other->start(), QStringLiteral("focused"));
        QVERIFY(xdotoolKey(QStringLiteral("Escape")));
    } else {
        QVERIFY(closeWindow(held.window));
    }

    // Held, the game neither ends nor touches the good file.
    QVERIFY(!held.game.waitForExit(2000));
    QCOMPARE(fileBytes(held.game.iniPath()), held.good);

    held.release();
    QVERIFY(held.game.waitForExit());
    QCOMPARE(held.game.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(held.game.process().exitCode(), 0);
    const QByteArray saved = fileBytes(held.game.iniPath());
    QVERIFY(saved != held.good);
    QCOMPARE(saved, held.lastSynced());
    if (other)
        other->stop();
}

// Killed while a save waits on the disk, the game leaves the last good file.
void TestEndToEnd::killDuringAHeldSaveKeepsTheGoodFile()
{
    HeldSaves held;
    QVERIFY(held.start());
    QVERIFY(held.stepHeld());
    // A held save has reached the writer.
    QVERIFY(QTest::qWaitFor(
        [&] {
            return writesNewFileIn(held.game.process().processId(),
                                   QFileInfo(held.game.iniPath()).path());
        },
        20000));
    held.game.process().kill();
    QVERIFY(held.game.waitForExit());
    held.release();
    QCOMPARE(fileBytes(held.game.iniPath()), held.good);
}

// The player closes the game and starts it again at once, while the close
// save still waits on the disk: the new start waits for the old game and then
// opens the saved game, the only window.
void TestEndToEnd::startWhileTheGameSavesOnClosingPlaysAfterIt()
{
    HeldSaves held;
    QVERIFY(held.start());
    QVERIFY(xdotoolKey(QStringLiteral("Escape")));
    // The close save waits on the disk: the window is closing.
    const qint64 nFirst = held.game.process().processId();
    QVERIFY(QTest::qWaitFor(
        [&] { return writesNewFileIn(nFirst, QFileInfo(held.game.iniPath()).path()); }, 20000));

    QProcess next;
    QVERIFY(startBeside(next, held.game));
    // It neither ends, taking the quitting game for a running one, nor plays.
    QVERIFY(!next.waitForFinished(2000));
    QCOMPARE(windowsNamed(QStringLiteral("Numbrava")).size(), 1);
    QCOMPARE(fileBytes(held.game.iniPath()), held.good);

    held.release();
    QVERIFY(held.game.waitForExit());
    QCOMPARE(held.game.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(held.game.process().exitCode(), 0);
    const QString board = savedBoard(held.game);
    QCOMPARE(fileBytes(held.game.iniPath()), held.lastSynced());

    const QString window = GameProcess::xdotool(
        {QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
         QStringLiteral("--name"), QStringLiteral("^Numbrava$")});
    QVERIFY2(!window.isEmpty(), "the new start shows no window");
    QCOMPARE(windowsNamed(QStringLiteral("Numbrava")), QStringList({window}));
    QCOMPARE(GameProcess::xdotool({QStringLiteral("getwindowpid"), window}).toLongLong(),
             next.processId());
    qint64 nHolder = 0;
    QString host;
    QString program;
    QVERIFY(QLockFile(held.game.lockPath()).getLockInfo(&nHolder, &host, &program));
    QCOMPARE(nHolder, next.processId());
    // Later starts find the new game.
    QCOMPARE(held.game.startAnother(), 0);
    QCOMPARE(next.state(), QProcess::Running);

    // Closed untouched, it saves the board it opened.
    GameProcess::xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    QVERIFY(xdotoolKey(QStringLiteral("Escape")));
    QVERIFY(next.waitForFinished(30000));
    QCOMPARE(next.exitStatus(), QProcess::NormalExit);
    QCOMPARE(next.exitCode(), 0);
    QCOMPARE(savedBoard(held.game), board);
    QVERIFY(!QFile::exists(held.game.lockPath()));
}

// A stopped game still holds its lock, and the kernel still takes connections
// to its server; it does not answer, so the player is asked. Quit there
// leaves everything as it was.
void TestEndToEnd::stoppedGameLetsThePlayerChoose()
{
    GameProcess game;
    const QString window = startPlaying(game);
    QVERIFY(!window.isEmpty());
    const QByteArray settings = fileBytes(game.iniPath());
    const QByteArray lock = fileBytes(game.lockPath());
    const QDir folder = QFileInfo(game.iniPath()).dir();
    const QStringList files = folder.entryList(QDir::AllEntries | QDir::Hidden);
    const pid_t nFirst = pid_t(game.process().processId());
    QCOMPARE(::kill(nFirst, SIGSTOP), 0);

    int nExitCode = -2;
    std::unique_ptr<QThread> next(
        QThread::create([&game, &nExitCode] { nExitCode = game.startAnother(); }));
    next->start();
    QString box;
    QVERIFY2(QTest::qWaitFor(
                 [&box] {
                     box = windowsNamed(QStringLiteral("Already running - Numbrava")).value(0);
                     return !box.isEmpty();
                 },
                 60000),
             "the start did not ask the player");
    GameProcess::xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), box});
    // Not Esc: the stopped game holds it system-wide.
    QVERIFY(xdotoolKey(QStringLiteral("alt+q")));
    QVERIFY(next->wait(60000));
    QCOMPARE(nExitCode, 0);
    QCOMPARE(fileBytes(game.iniPath()), settings);
    QCOMPARE(fileBytes(game.lockPath()), lock);
    QCOMPARE(folder.entryList(QDir::AllEntries | QDir::Hidden), files);

    QCOMPARE(::kill(nFirst, SIGCONT), 0);
    GameProcess::xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    QVERIFY(xdotoolKey(QStringLiteral("Escape")));
    QVERIFY(game.waitForExit());
    QCOMPARE(game.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(game.process().exitCode(), 0);
    QVERIFY(!QFile::exists(game.lockPath()));
}

QTEST_GUILESS_MAIN(TestEndToEnd)
#include "tst_endtoend.moc"

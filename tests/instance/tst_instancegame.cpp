#include "processlimit.h"
#include "smallfilesystem.h"
#include "testfiles.h"
#include "x11clientprocess.h"
#include "x11session.h"
#include "xdotool.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Environment variables over the test's own; an empty value removes one.
using Variables = QMap<QString, QString>;

// There is no window manager, so no _NET_ACTIVE_WINDOW: the window with the
// keyboard focus is the active one.
QString focusedWindow()
{
    return GameProcess::xdotool({QStringLiteral("getwindowfocus")});
}

// The visible windows of the process with exactly this title.
QStringList windowsOf(qint64 nPid, const QString &title)
{
    const QString found = GameProcess::xdotool(
        {QStringLiteral("search"), QStringLiteral("--all"), QStringLiteral("--onlyvisible"),
         QStringLiteral("--pid"), QString::number(nPid), QStringLiteral("--name"),
         QLatin1Char('^') + QRegularExpression::escape(title) + QLatin1Char('$')});
    return found.isEmpty() ? QStringList() : found.split(QLatin1Char('\n'));
}

const char BoxTitle[] = "Already running - Numbrava";
const char GameTitle[] = "Numbrava";

// Starts the game once more with game's settings and the variables, beside
// it, without waiting for that start to end.
bool startBeside(QProcess &process, const GameProcess &game, const Variables &variables)
{
    QDir configHome = QFileInfo(game.iniPath()).dir();
    configHome.cdUp();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome.path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    for (auto it = variables.cbegin(); it != variables.cend(); ++it) {
        if (it.value().isEmpty())
            environment.remove(it.key());
        else
            environment.insert(it.key(), it.value());
    }
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.setProcessEnvironment(environment);
    process.start(qEnvironmentVariable("NUMBRAVA_BINARY"), QStringList());
    return process.waitForStarted(10000);
}

// What a start came to first: its end, its "Start anyway" box, or its own
// game window; an empty string when none came in time.
QString outcomeOf(QProcess &start)
{
    QString outcome;
    static_cast<void>(QTest::qWaitFor(
        [&] {
            if (start.state() == QProcess::NotRunning)
                outcome = QStringLiteral("ended");
            else if (!windowsOf(start.processId(), QLatin1String(BoxTitle)).isEmpty())
                outcome = QStringLiteral("asked");
            else if (!windowsOf(start.processId(), QLatin1String(GameTitle)).isEmpty())
                outcome = QStringLiteral("window");
            return !outcome.isEmpty();
        },
        90000));
    return outcome;
}

// The socket files in the folder, each by its inode.
QMap<QString, quint64> socketsIn(const QString &folder)
{
    QMap<QString, quint64> sockets;
    const QDir dir(folder);
    for (const QString &name :
         dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        struct stat status = {};
        if (::lstat(QFile::encodeName(dir.filePath(name)).constData(), &status) == 0 &&
            S_ISSOCK(status.st_mode))
            sockets.insert(name, quint64(status.st_ino));
    }
    return sockets;
}

qint64 lockHolder(const QString &lockPath)
{
    qint64 nPid = 0;
    QString host;
    QString program;
    return QLockFile(lockPath).getLockInfo(&nPid, &host, &program) ? nPid : 0;
}

} // namespace

// One game per user, on the real program: a game started anyway keeps the
// folder, starts with other temporary folders find the game, and damaged
// locks, folders that hold no lock and a limit of processes keep neither the
// player out nor a second game in.
class TestInstanceGame : public QObject
{
    Q_OBJECT

private slots:
    void startedAnywayGameKeepsTheFolder();
    void startFromAnotherTemporaryFolderRaisesTheGame_data();
    void startFromAnotherTemporaryFolderRaisesTheGame();
    void unreadableLockPlaysWithoutAsking_data();
    void unreadableLockPlaysWithoutAsking();
    void folderWithoutALockStillHasOneGame_data();
    void folderWithoutALockStillHasOneGame();
    void gameThatCannotMakeThreadsStartsAndEnds();
};

// The player starts the game anyway while the first one is stopped; the
// first resumes and quits. The new game's lock and servers stay, and a third
// start brings its window to the front.
void TestInstanceGame::startedAnywayGameKeepsTheFolder()
{
    // The games' servers in a folder of the test's own, to see them stay.
    QTemporaryDir serverFolder;
    GameProcess first;
    first.setVariable(QStringLiteral("TMPDIR"), serverFolder.path());
    const QString firstWindow = startPlaying(first);
    QVERIFY(!firstWindow.isEmpty());
    const pid_t nFirst = pid_t(first.process().processId());
    QCOMPARE(::kill(nFirst, SIGSTOP), 0);

    const Variables servers = {{QStringLiteral("TMPDIR"), serverFolder.path()}};
    QProcess second;
    QVERIFY(startBeside(second, first, servers));
    QCOMPARE(outcomeOf(second), QStringLiteral("asked"));
    const QString box = windowsOf(second.processId(), QLatin1String(BoxTitle)).value(0);
    GameProcess::xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), box});
    QVERIFY(xdotoolKey(QStringLiteral("alt+s")));
    QString secondWindow;
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     secondWindow =
                         windowsOf(second.processId(), QLatin1String(GameTitle)).value(0);
                     return !secondWindow.isEmpty();
                 },
                 60000),
             "the start taken over shows no window");
    QCOMPARE(lockHolder(first.lockPath()), second.processId());
    const QByteArray lock = fileBytes(first.lockPath());
    const QString settingsFolder = QFileInfo(first.lockPath()).path();
    const QMap<QString, quint64> besideLock = socketsIn(settingsFolder);
    const QMap<QString, quint64> inTemporary = socketsIn(serverFolder.path());
    QVERIFY(!besideLock.isEmpty() || !inTemporary.isEmpty());

    QCOMPARE(::kill(nFirst, SIGCONT), 0);
    GameProcess::xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), firstWindow});
    QVERIFY(xdotoolKey(QStringLiteral("ctrl+q")));
    QVERIFY(first.waitForExit());
    QCOMPARE(first.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(first.process().exitCode(), 0);

    QCOMPARE(fileBytes(first.lockPath()), lock);
    QCOMPARE(socketsIn(settingsFolder), besideLock);
    QCOMPARE(socketsIn(serverFolder.path()), inTemporary);

    // Another application has the keyboard: the game has to take it back.
    X11ClientProcess other(x11FocusWindowProgram(), {});
    QCOMPARE(other.start(), QStringLiteral("focused"));
    QVERIFY(focusedWindow() != secondWindow);
    QProcess third;
    QVERIFY(startBeside(third, first, servers));
    QCOMPARE(outcomeOf(third), QStringLiteral("ended"));
    QCOMPARE(third.exitStatus(), QProcess::NormalExit);
    QCOMPARE(third.exitCode(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(focusedWindow(), secondWindow, 20000);

    QVERIFY(xdotoolKey(QStringLiteral("ctrl+q")));
    QVERIFY(second.waitForFinished(30000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QVERIFY(!QFile::exists(first.lockPath()));
    QCOMPARE(socketsIn(settingsFolder), (QMap<QString, quint64>()));
    QCOMPARE(socketsIn(serverFolder.path()), (QMap<QString, quint64>()));
    other.stop();
}

void TestInstanceGame::startFromAnotherTemporaryFolderRaisesTheGame_data()
{
    QTest::addColumn<bool>("bRuntimeFolder");
    QTest::newRow("with a runtime folder") << true;
    QTest::newRow("without a runtime folder") << false;
}

// A start from a terminal whose TMPDIR is not the desktop launcher's brings
// the game to the front at once, without asking.
void TestInstanceGame::startFromAnotherTemporaryFolderRaisesTheGame()
{
    QFETCH(bool, bRuntimeFolder);
    QTemporaryDir runtime;
    QTemporaryDir gameTemporary;
    QTemporaryDir startTemporary;
    QVERIFY(runtime.isValid() && gameTemporary.isValid() && startTemporary.isValid());
    const QString runtimeFolder = bRuntimeFolder ? runtime.path() : QString();

    GameProcess game;
    game.setVariable(QStringLiteral("TMPDIR"), gameTemporary.path());
    game.setVariable(QStringLiteral("XDG_RUNTIME_DIR"), runtimeFolder);
    const QString window = startPlaying(game);
    QVERIFY(!window.isEmpty());

    X11ClientProcess other(x11FocusWindowProgram(), {});
    QCOMPARE(other.start(), QStringLiteral("focused"));
    QVERIFY(focusedWindow() != window);
    QProcess start;
    QVERIFY(startBeside(start, game,
                        {{QStringLiteral("TMPDIR"), startTemporary.path()},
                         {QStringLiteral("XDG_RUNTIME_DIR"), runtimeFolder}}));
    QCOMPARE(outcomeOf(start), QStringLiteral("ended"));
    QCOMPARE(start.exitStatus(), QProcess::NormalExit);
    QCOMPARE(start.exitCode(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(focusedWindow(), window, 20000);
    QCOMPARE(game.process().state(), QProcess::Running);

    QVERIFY(xdotoolKey(QStringLiteral("Escape")));
    QVERIFY(game.waitForExit());
    QCOMPARE(game.process().exitCode(), 0);
    other.stop();
}

void TestInstanceGame::unreadableLockPlaysWithoutAsking_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("garbled") << QByteArray("\x7f\xfe\0\x13garbage\xff\n\x01", 14);
}

// A lock file left empty or garbled (a power cut during a start) is taken
// over at the next start, which plays without asking.
void TestInstanceGame::unreadableLockPlaysWithoutAsking()
{
    QFETCH(QByteArray, content);
    GameProcess game;
    QVERIFY(QDir().mkpath(QFileInfo(game.lockPath()).path()));
    QVERIFY(writeFile(game.lockPath(), content));
    QVERIFY(game.launch());
    QCOMPARE(outcomeOf(game.process()), QStringLiteral("window"));
    QCOMPARE(lockHolder(game.lockPath()), game.process().processId());

    const QString window = windowsOf(game.process().processId(), QLatin1String(GameTitle)).value(0);
    GameProcess::xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    QVERIFY(xdotoolKey(QStringLiteral("Escape")));
    QVERIFY(game.waitForExit());
    QCOMPARE(game.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(game.process().exitCode(), 0);
    QVERIFY(!QFile::exists(game.lockPath()));
}

void TestInstanceGame::folderWithoutALockStillHasOneGame_data()
{
    QTest::addColumn<QString>("how");
    // XDG_CONFIG_HOME names a file.
    QTest::newRow("under a plain file") << QStringLiteral("plain file");
    QTest::newRow("no inodes left") << QStringLiteral("inodes");
}

// Where the settings folder cannot hold a lock, a second start still finds
// the running game through its server and brings it to the front.
void TestInstanceGame::folderWithoutALockStillHasOneGame()
{
    QFETCH(QString, how);
    QTemporaryDir place;
    SmallFileSystem small;
    QString configHome = place.filePath(QStringLiteral("config"));
    if (how == QLatin1String("plain file")) {
        QVERIFY(writeFile(configHome, QByteArray()));
    } else {
        if (::geteuid() != 0)
            QSKIP("mounting a small file system for the settings needs root");
        // The file system's own folder takes its only inode.
        if (!small.mount(configHome, QStringLiteral("nr_inodes=1")))
            QSKIP("this machine does not let the test mount a tmpfs");
    }
    GameProcess game;
    game.setVariable(QStringLiteral("XDG_CONFIG_HOME"), configHome);
    const QString window = game.start();
    QVERIFY(!window.isEmpty());

    X11ClientProcess other(x11FocusWindowProgram(), {});
    QCOMPARE(other.start(), QStringLiteral("focused"));
    QVERIFY(focusedWindow() != window);
    QCOMPARE(game.startAnother(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(focusedWindow(), window, 20000);
    QCOMPARE(game.process().state(), QProcess::Running);

    GameProcess::xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    QVERIFY(xdotoolKey(QStringLiteral("Escape")));
    QVERIFY(game.waitForExit());
    QCOMPARE(game.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(game.process().exitCode(), 0);
    other.stop();
}

// Under the user's limit of processes the game can make no thread: it starts
// all the same, a second start finds it, and it ends in order.
void TestInstanceGame::gameThatCannotMakeThreadsStartsAndEnds()
{
    const QString prlimit = prlimitProgram();
    const QStringList arguments = underProcessLimit(1, qEnvironmentVariable("NUMBRAVA_BINARY"));
    if (prlimit.isEmpty() || arguments.isEmpty())
        QSKIP("needs prlimit and setpriv (util-linux)");

    GameProcess settings;
    QDir configHome = QFileInfo(settings.iniPath()).dir();
    configHome.cdUp();
    QTemporaryDir serverFolder;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome.path());
    environment.insert(QStringLiteral("TMPDIR"), serverFolder.path());
    // On X the toolkit's own threads come first (the X connection's, the
    // session bus's, for which it waits for good when it cannot make it): a
    // platform without them.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // The leak check runs on a thread of its own.
    environment.insert(QStringLiteral("ASAN_OPTIONS"),
                       environment.value(QStringLiteral("ASAN_OPTIONS")) +
                           QStringLiteral(":detect_leaks=0"));
    QProcess game;
    game.setProcessChannelMode(QProcess::ForwardedChannels);
    game.setProcessEnvironment(environment);
    game.start(prlimit, arguments);
    QVERIFY(game.waitForStarted(10000));
    QVERIFY(QTest::qWaitFor([&] { return QFile::exists(settings.lockPath()); }, 30000));

    // The second start, of the same settings and servers, ends at once.
    QProcess second;
    second.setProcessChannelMode(QProcess::ForwardedChannels);
    second.setProcessEnvironment(environment);
    second.start(qEnvironmentVariable("NUMBRAVA_BINARY"), QStringList());
    QVERIFY(second.waitForFinished(60000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QCOMPARE(game.state(), QProcess::Running);

    QCOMPARE(::kill(pid_t(game.processId()), SIGTERM), 0);
    QVERIFY(game.waitForFinished(60000));
    QCOMPARE(game.exitStatus(), QProcess::NormalExit);
    QCOMPARE(game.exitCode(), 0);
    QVERIFY(!QFile::exists(settings.lockPath()));
    QCOMPARE(socketsIn(QFileInfo(settings.lockPath()).path()), (QMap<QString, quint64>()));
    QCOMPARE(socketsIn(serverFolder.path()), (QMap<QString, quint64>()));
}

QTEST_GUILESS_MAIN(TestInstanceGame)
#include "tst_instancegame.moc"

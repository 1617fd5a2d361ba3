#include "settingsfolder.h"
#include "singleinstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <iostream>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#ifdef Q_OS_UNIX
#include <signal.h>
#endif
#ifdef Q_OS_LINUX
#include <fcntl.h>
#include <sys/inotify.h>
#include <unistd.h>
#endif

// Run again as a child with this variable naming a folder, the test program
// plays a running game there: it claims the folder, says "holding", and says
// "shown" whenever another start asks for it. Lines on its input make it act:
//   quit  it quits, as a closing window does, and says "quitting"; its main
//         thread then waits for the next line, as the close waits for the
//         disk, and the game ends.
//   hang  its main thread says "hung" and waits for the next line, then says
//         "going on".
//   exit  it calls exit(1) while it holds the folder.
// The end of its input ends the game.
static const char holdChildVariable[] = "NUMBRAVA_TEST_HOLD_FOLDER";

namespace {

void say(const char *line)
{
    std::puts(line);
    std::fflush(stdout);
}

// The child's input, read on a thread of its own so that its main thread can
// wait for a line as a hung or closing game would.
class Commands
{
public:
    // Reads on for as long as the process runs.
    void start(SingleInstance &instance)
    {
        m_pInstance = &instance;
        std::thread([this] { read(); }).detach();
    }

    // The next line, once there is one; "end" at the input's end.
    std::string next()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_arrived.wait(lock, [this] { return !m_lines.empty(); });
        std::string line = m_lines.front();
        m_lines.pop_front();
        return line;
    }

    bool hasNext()
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return !m_lines.empty();
    }

private:
    // Straight from the descriptor, not through std::cin: glibc 2.41 takes
    // stdin's lock in exit(), which a getline() blocked here would hold.
    void read()
    {
        QFile input;
        if (input.open(0, QIODevice::ReadOnly | QIODevice::Unbuffered)) {
            for (QByteArray line = input.readLine(); !line.isEmpty(); line = input.readLine())
                add(line.trimmed().toStdString());
        }
        add("end");
    }

    void add(const std::string &line)
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_lines.push_back(line);
        }
        m_arrived.notify_one();
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [this] { onArrived(); }, Qt::QueuedConnection);
    }

    // On the main thread; a line may have been taken already by a wait.
    void onArrived()
    {
        if (!hasNext())
            return;
        const std::string command = next();
        if (command == "quit") {
            m_pInstance->setQuitting();
            say("quitting");
            next();
            QCoreApplication::quit();
        } else if (command == "hang") {
            say("hung");
            next();
            say("going on");
        } else if (command == "exit") {
            std::exit(1);
        } else if (command == "end") {
            QCoreApplication::quit();
        }
    }

    SingleInstance *m_pInstance = nullptr;
    std::mutex m_mutex; // guards m_lines
    std::condition_variable m_arrived;
    std::deque<std::string> m_lines;
};

int holdFolder(const QString &folder)
{
    SingleInstance instance(folder);
    if (instance.claim() != SingleInstance::Claim::Play)
        return 1;
    // Outlives the game: its reading thread runs until the process ends.
    static Commands commands;
    commands.start(instance);
    QObject::connect(&instance, &SingleInstance::showRequested, [] { say("shown"); });
    say("holding");
    return QCoreApplication::exec();
}

QString nextLine(QProcess &process)
{
    while (!process.canReadLine()) {
        if (!process.waitForReadyRead(30000))
            return QString();
    }
    return QString::fromLatin1(process.readLine()).trimmed();
}

// Starts the test program as a game holding the folder; true once it holds.
bool startHolding(QProcess &game, const QString &folder)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(holdChildVariable), folder);
    game.setProcessEnvironment(environment);
    game.start(QCoreApplication::applicationFilePath(), QStringList());
    return nextLine(game) == QLatin1String("holding");
}

// A start on a thread of its own, as in another process: a game this test
// plays on its main thread answers only while that thread's events run.
SingleInstance::Claim claimBeside(const QString &folder)
{
    SingleInstance::Claim claim = SingleInstance::Claim::NoAnswer;
    std::unique_ptr<QThread> start(QThread::create([&folder, &claim] {
        SingleInstance later(folder);
        claim = later.claim();
    }));
    QEventLoop loop;
    QObject::connect(start.get(), &QThread::finished, &loop, &QEventLoop::quit);
    start->start();
    loop.exec();
    start->wait();
    return claim;
}

// Sets the game quitting when a call reaches it from another thread, as a
// request from its server does.
class QuitOnDelivery : public QObject
{
public:
    explicit QuitOnDelivery(SingleInstance &game)
        : m_game(game)
    {
    }

    bool eventFilter(QObject *, QEvent *pEvent) override
    {
        if (pEvent->type() == QEvent::MetaCall) {
            m_game.setQuitting();
            m_bDelivered = true;
        }
        return false;
    }

    SingleInstance &m_game;
    bool m_bDelivered = false;
};

} // namespace

class TestSingleInstance : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void settingsFolderIsOnlyComputed();
    void laterStartAsksRunningGame();
    void lockGoesWithTheGame();
    void killedGameIsTakenOver();
    void unansweringGameCanBeTakenOver();
    void leftoverLocks_data();
    void leftoverLocks();
    void gameQuittingDuringTheWaitHandsOver();
    void unusableFolderLetsEveryStartPlay();
    void startAfterAQuittingGamePlaysOnceItEnded();
    void quittingGameIsNotShown();
    void gameThatCannotTakeTheRequestGivesNoAnswer_data();
    void gameThatCannotTakeTheRequestGivesNoAnswer();
    void olderStartStillAsks();
    void olderGameCountsAsAsked();
    void serverGoesBeforeTheLock_data();
    void serverGoesBeforeTheLock();

private:
    QString folder() const { return m_pDir->path(); }
    QString lockPath() const { return m_pDir->filePath(QStringLiteral("NumbravaApp.running")); }

    std::unique_ptr<QTemporaryDir> m_pDir;
};

void TestSingleInstance::init()
{
    m_pDir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_pDir->isValid());
}

void TestSingleInstance::settingsFolderIsOnlyComputed()
{
    QTemporaryDir root;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, root.path());
    QCOMPARE(QFileInfo(settingsFilePath()).absolutePath(),
             root.filePath(QStringLiteral("NumbravaApp")));
    QVERIFY(QDir(root.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

void TestSingleInstance::laterStartAsksRunningGame()
{
    SingleInstance first(folder());
    QCOMPARE(first.claim(), SingleInstance::Claim::Play);
    QSignalSpy requests(&first, &SingleInstance::showRequested);
    QVERIFY(QFile::exists(lockPath()));

    // The answer comes once the game's own thread took the request.
    QCOMPARE(claimBeside(folder()), SingleInstance::Claim::AskedRunningGame);
    QCOMPARE(requests.count(), 1);
    QCOMPARE(claimBeside(folder()), SingleInstance::Claim::AskedRunningGame);
    QCOMPARE(requests.count(), 2);
}

void TestSingleInstance::lockGoesWithTheGame()
{
    {
        SingleInstance first(folder());
        QCOMPARE(first.claim(), SingleInstance::Claim::Play);
    }
    QVERIFY(!QFile::exists(lockPath()));
    SingleInstance next(folder());
    QCOMPARE(next.claim(), SingleInstance::Claim::Play);
}

void TestSingleInstance::killedGameIsTakenOver()
{
    QProcess game;
    QVERIFY(startHolding(game, folder()));
    SingleInstance asking(folder());
    QCOMPARE(asking.claim(), SingleInstance::Claim::AskedRunningGame);
    QCOMPARE(nextLine(game), QStringLiteral("shown"));

    // Killed, it leaves its lock file and its server name behind.
    game.kill();
    QVERIFY(game.waitForFinished(30000));
    QVERIFY(QFile::exists(lockPath()));

    SingleInstance next(folder());
    QCOMPARE(next.claim(), SingleInstance::Claim::Play);
    QSignalSpy requests(&next, &SingleInstance::showRequested);
    QCOMPARE(claimBeside(folder()), SingleInstance::Claim::AskedRunningGame);
    QCOMPARE(requests.count(), 1);
}

void TestSingleInstance::unansweringGameCanBeTakenOver()
{
    // A game that holds the lock but has no server yet, and never gets one.
    QLockFile starting(lockPath());
    starting.setStaleLockTime(0);
    QVERIFY(starting.tryLock(0));

    SingleInstance later(folder());
    QCOMPARE(later.claim(), SingleInstance::Claim::NoAnswer);
    QCOMPARE(later.holderHost(), QString());
    QVERIFY(starting.isLocked());

    // Started anyway, it is the game later starts reach.
    QVERIFY(later.takeOver());
    QSignalSpy requests(&later, &SingleInstance::showRequested);
    QCOMPARE(claimBeside(folder()), SingleInstance::Claim::AskedRunningGame);
    QCOMPARE(requests.count(), 1);
}

void TestSingleInstance::leftoverLocks_data()
{
    QTest::addColumn<qint64>("pid");
    QTest::addColumn<QString>("host");
    QTest::addColumn<SingleInstance::Claim>("claim");
    QTest::addColumn<QString>("holderHost");

    const QString thisHost = QSysInfo::machineHostName();
    const qint64 nOwnPid = QCoreApplication::applicationPid();
    // A game that ended without unlocking, whose process id this start has
    // been given since: nothing runs, whatever the toolkit's process check says.
    QTest::newRow("own process id")
        << nOwnPid << thisHost << SingleInstance::Claim::Play << QString();
    // Another machine's game (a roaming profile, a network home): it cannot
    // be reached, and its lock cannot be judged, so the player is asked at once.
    QTest::newRow("another machine")
        << nOwnPid << QStringLiteral("other-pc") << SingleInstance::Claim::NoAnswer
        << QStringLiteral("other-pc");
    QTest::newRow("another machine, another id")
        << nOwnPid + 1 << QStringLiteral("other-pc.example.org") << SingleInstance::Claim::NoAnswer
        << QStringLiteral("other-pc.example.org");
}

void TestSingleInstance::leftoverLocks()
{
    QFETCH(qint64, pid);
    QFETCH(QString, host);
    QFETCH(SingleInstance::Claim, claim);
    QFETCH(QString, holderHost);

    // The toolkit's lock file: process id, program, machine. The program is
    // this one, or the toolkit would take the lock for stale by its name.
    const QByteArray program =
        QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUtf8();
    QFile leftover(lockPath());
    QVERIFY(leftover.open(QIODevice::WriteOnly));
    leftover.write(QByteArray::number(pid) + '\n' + program + '\n' + host.toUtf8() + '\n');
    leftover.close();

    SingleInstance start(folder());
    QCOMPARE(start.claim(), claim);
    QCOMPARE(start.holderHost(), holderHost);
    if (claim == SingleInstance::Claim::NoAnswer) {
        QVERIFY(QFile::exists(lockPath()));
        QVERIFY(start.takeOver());
    }

    qint64 nHolder = 0;
    QString holderMachine;
    QString holderProgram;
    QVERIFY(QLockFile(lockPath()).getLockInfo(&nHolder, &holderMachine, &holderProgram));
    QCOMPARE(nHolder, QCoreApplication::applicationPid());
    QCOMPARE(holderMachine, QSysInfo::machineHostName());
}

void TestSingleInstance::gameQuittingDuringTheWaitHandsOver()
{
    QLockFile quitting(lockPath());
    quitting.setStaleLockTime(0);
    QVERIFY(quitting.tryLock(0));

    // The later start finds the lock and keeps trying while the game quits.
    SingleInstance::Claim claim = SingleInstance::Claim::NoAnswer;
    std::unique_ptr<QThread> start(QThread::create([this, &claim] {
        SingleInstance later(folder());
        claim = later.claim();
    }));
    start->start();
    QTest::qWait(1000);
    quitting.unlock();
    QVERIFY(start->wait());
    QCOMPARE(claim, SingleInstance::Claim::Play);
}

void TestSingleInstance::unusableFolderLetsEveryStartPlay()
{
    QFile plainFile(m_pDir->filePath(QStringLiteral("plain-file")));
    QVERIFY(plainFile.open(QIODevice::WriteOnly));
    const QString folder = plainFile.fileName() + QStringLiteral("/NumbravaApp");

    SingleInstance first(folder);
    QCOMPARE(first.claim(), SingleInstance::Claim::Play);
    SingleInstance second(folder);
    QCOMPARE(second.claim(), SingleInstance::Claim::Play);
}

// A start after the player closed the game, whose last save still waits on
// the disk, is the player's new game: it waits for the old one to end, then
// plays.
void TestSingleInstance::startAfterAQuittingGamePlaysOnceItEnded()
{
    QProcess game;
    QVERIFY(startHolding(game, folder()));
    game.write("quit\n");
    QCOMPARE(nextLine(game), QStringLiteral("quitting"));

    SingleInstance::Claim claim = SingleInstance::Claim::NoAnswer;
    std::unique_ptr<QThread> start(QThread::create([this, &claim] {
        SingleInstance later(folder());
        claim = later.claim();
    }));
    start->start();
    // The start neither ends nor plays while the game is there.
    QVERIFY(!start->wait(2000));
    QCOMPARE(game.state(), QProcess::Running);

    game.write("end\n");
    QVERIFY(game.waitForFinished(30000));
    QCOMPARE(game.exitStatus(), QProcess::NormalExit);
    QCOMPARE(game.exitCode(), 0);
    QVERIFY(start->wait(30000));
    QCOMPARE(claim, SingleInstance::Claim::Play);
    // The quitting game was not brought back.
    QCOMPARE(game.readAllStandardOutput(), QByteArray());
}

// A request the game's thread takes only after the close began does not
// bring the window back: the start hears the game quits.
void TestSingleInstance::quittingGameIsNotShown()
{
    SingleInstance game(folder());
    QCOMPARE(game.claim(), SingleInstance::Claim::Play);
    QSignalSpy requests(&game, &SingleInstance::showRequested);
    // The game starts to quit as the request reaches its thread.
    QuitOnDelivery quit(game);
    game.installEventFilter(&quit);

    QLocalSocket start;
    start.connectToServer(game.serverName());
    QVERIFY(start.waitForConnected(30000));
    QCOMPARE(start.write("show\n"), qint64(5));
    QTRY_VERIFY_WITH_TIMEOUT(start.canReadLine(), 20000);
    QCOMPARE(start.readLine(), QByteArray("quitting\n"));
    QVERIFY(quit.m_bDelivered);
    QCOMPARE(requests.count(), 0);
}

void TestSingleInstance::gameThatCannotTakeTheRequestGivesNoAnswer_data()
{
    QTest::addColumn<QString>("how");
    // The game's main thread is busy and does not come back.
    QTest::newRow("main thread hung") << QStringLiteral("hang");
    // The kernel still accepts a connection to its server.
    QTest::newRow("process stopped") << QStringLiteral("stop");
}

// A game that does not take the request does not count as answering: the
// player is asked.
void TestSingleInstance::gameThatCannotTakeTheRequestGivesNoAnswer()
{
    QFETCH(QString, how);
    QProcess game;
    QVERIFY(startHolding(game, folder()));
    if (how == QLatin1String("hang")) {
        game.write("hang\n");
        QCOMPARE(nextLine(game), QStringLiteral("hung"));
    } else {
#ifdef Q_OS_UNIX
        QCOMPARE(::kill(pid_t(game.processId()), SIGSTOP), 0);
#else
        QSKIP("No stopped processes here");
#endif
    }

    SingleInstance later(folder());
    QCOMPARE(later.claim(), SingleInstance::Claim::NoAnswer);
    QCOMPARE(later.holderHost(), QString());
    qint64 nHolder = 0;
    QString host;
    QString program;
    QVERIFY(QLockFile(lockPath()).getLockInfo(&nHolder, &host, &program));
    QCOMPARE(nHolder, game.processId());

    // Back, the game takes the requests again.
    if (how == QLatin1String("hang")) {
        game.write("go on\n");
        QCOMPARE(nextLine(game), QStringLiteral("going on"));
    } else {
#ifdef Q_OS_UNIX
        QCOMPARE(::kill(pid_t(game.processId()), SIGCONT), 0);
#endif
    }
    SingleInstance next(folder());
    QCOMPARE(next.claim(), SingleInstance::Claim::AskedRunningGame);
    game.closeWriteChannel();
    QVERIFY(game.waitForFinished(30000));
    QCOMPARE(game.exitCode(), 0);
    // The request that came too late is taken too, and the one that followed.
    QCOMPARE(game.readAllStandardOutput(), QByteArray("shown\nshown\n"));
}

// The released game's starts only connect and close.
void TestSingleInstance::olderStartStillAsks()
{
    SingleInstance game(folder());
    QCOMPARE(game.claim(), SingleInstance::Claim::Play);
    QSignalSpy requests(&game, &SingleInstance::showRequested);
    {
        QLocalSocket start;
        start.connectToServer(game.serverName());
        QVERIFY(start.waitForConnected(30000));
    }
    QTRY_COMPARE_WITH_TIMEOUT(requests.count(), 1, 20000);
}

// The released game closes each connection at once without a word, having
// come to the front.
void TestSingleInstance::olderGameCountsAsAsked()
{
    QLockFile running(lockPath());
    running.setStaleLockTime(0);
    QVERIFY(running.tryLock(0));
    QLocalServer server;
    QVERIFY(server.listen(SingleInstance(folder()).serverName()));
    int nConnections = 0;
    connect(&server, &QLocalServer::newConnection, &server, [&server, &nConnections] {
        while (QLocalSocket *pSocket = server.nextPendingConnection()) {
            ++nConnections;
            pSocket->deleteLater();
        }
    });

    QCOMPARE(claimBeside(folder()), SingleInstance::Claim::AskedRunningGame);
    QCOMPARE(nConnections, 1);
    QVERIFY(running.isLocked());
}

void TestSingleInstance::serverGoesBeforeTheLock_data()
{
    QTest::addColumn<QByteArray>("command");
    QTest::addColumn<int>("exitCode");
    QTest::newRow("game ends") << QByteArray("end\n") << 0;
    // As the toolkit does when the display's connection breaks.
    QTest::newRow("exit()") << QByteArray("exit\n") << 1;
}

// The next game listens under the same name as soon as it holds the lock: a
// game that goes removes its server's name first, however it ends, and
// leaves neither behind.
void TestSingleInstance::serverGoesBeforeTheLock()
{
#ifdef Q_OS_LINUX
    QFETCH(QByteArray, command);
    QFETCH(int, exitCode);
    QProcess game;
    QVERIFY(startHolding(game, folder()));
    const QString serverName = SingleInstance(folder()).serverName();
    // Where a local server of that name listens.
    const QString socket = QDir(QDir::tempPath()).filePath(serverName);
    QVERIFY(QFile::exists(socket));
    QVERIFY(QFile::exists(lockPath()));

    // One queue for both folders keeps the removals in their order.
    const int nNotify = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    QVERIFY(nNotify >= 0);
    const int nSocketWatch =
        inotify_add_watch(nNotify, QFile::encodeName(QDir::tempPath()).constData(), IN_DELETE);
    const int nLockWatch =
        inotify_add_watch(nNotify, QFile::encodeName(folder()).constData(), IN_DELETE);
    QVERIFY(nSocketWatch >= 0 && nLockWatch >= 0);

    game.write(command);
    QVERIFY(game.waitForFinished(30000));
    QCOMPARE(game.exitStatus(), QProcess::NormalExit);
    QCOMPARE(game.exitCode(), exitCode);

    QStringList removals;
    alignas(inotify_event) char buffer[65536];
    ssize_t nRead = 0;
    while ((nRead = ::read(nNotify, buffer, sizeof buffer)) > 0) {
        for (ssize_t nAt = 0; nAt < nRead;) {
            const auto *pEvent = reinterpret_cast<const inotify_event *>(buffer + nAt);
            const QString name = QFile::decodeName(pEvent->len > 0 ? pEvent->name : "");
            if ((pEvent->wd == nSocketWatch && name == serverName) ||
                (pEvent->wd == nLockWatch && name == QLatin1String("NumbravaApp.running")))
                removals.append(name);
            nAt += ssize_t(sizeof(inotify_event)) + pEvent->len;
        }
    }
    ::close(nNotify);
    QCOMPARE(removals, QStringList({serverName, QStringLiteral("NumbravaApp.running")}));

    QVERIFY(!QFile::exists(socket));
    QVERIFY(!QFile::exists(lockPath()));
    QLocalSocket start;
    start.connectToServer(serverName);
    QVERIFY(!start.waitForConnected(1000));
    QCOMPARE(start.error(), QLocalSocket::ServerNotFoundError);
#else
    QSKIP("Watches the removals through inotify");
#endif
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsSet(holdChildVariable))
        return holdFolder(qEnvironmentVariable(holdChildVariable));
    TestSingleInstance test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_singleinstance.moc"

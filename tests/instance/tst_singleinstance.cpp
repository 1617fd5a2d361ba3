#include "processlimit.h"
#include "settingsfolder.h"
#include "singleinstance.h"
#include "smallfilesystem.h"
#include "testfiles.h"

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
#include <QSocketNotifier>
#include <QStandardPaths>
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
#include <sys/file.h>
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
// Set too, the child makes no thread of its own: it reads its input on its
// main thread, and only its input's end does anything.
static const char noThreadsVariable[] = "NUMBRAVA_TEST_NO_THREADS";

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

// The same game for a process that may make no thread.
int holdFolderWithoutThreads(const QString &folder)
{
    SingleInstance instance(folder);
    if (instance.claim() != SingleInstance::Claim::Play)
        return 1;
    QObject::connect(&instance, &SingleInstance::showRequested, [] { say("shown"); });
    QSocketNotifier input(0, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&input] {
        char buffer[256];
        if (::read(0, buffer, sizeof buffer) <= 0) {
            input.setEnabled(false);
            QCoreApplication::quit();
        }
    });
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

// The lines the process writes, up to the one given; false when it gives
// none in time.
bool waitForLine(QProcess &process, const QString &wanted)
{
    for (QString line = nextLine(process); !line.isEmpty(); line = nextLine(process)) {
        if (line == wanted)
            return true;
    }
    return false;
}

// Environment variables over the test's own; an empty value removes one.
using Variables = QMap<QString, QString>;

QProcessEnvironment environmentWith(const Variables &variables)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (auto it = variables.cbegin(); it != variables.cend(); ++it) {
        if (it.value().isEmpty())
            environment.remove(it.key());
        else
            environment.insert(it.key(), it.value());
    }
    return environment;
}

// Starts the test program as a game holding the folder; true once it holds.
bool startHolding(QProcess &game, const QString &folder, const Variables &variables = Variables())
{
    QProcessEnvironment environment = environmentWith(variables);
    environment.insert(QLatin1String(holdChildVariable), folder);
    game.setProcessEnvironment(environment);
    game.start(QCoreApplication::applicationFilePath(), QStringList());
    return nextLine(game) == QLatin1String("holding");
}

// The test's own environment variables set so for as long as it lives, as a
// start of another terminal or session has them.
class ScopedVariables
{
public:
    explicit ScopedVariables(const Variables &variables)
    {
        for (auto it = variables.cbegin(); it != variables.cend(); ++it) {
            const QByteArray name = it.key().toLocal8Bit();
            m_before.append(
                {name, qgetenv(name.constData()), qEnvironmentVariableIsSet(name.constData())});
            if (it.value().isEmpty())
                qunsetenv(name.constData());
            else
                qputenv(name.constData(), QFile::encodeName(it.value()));
        }
    }
    ~ScopedVariables()
    {
        for (const Before &before : m_before) {
            if (before.bSet)
                qputenv(before.name.constData(), before.value);
            else
                qunsetenv(before.name.constData());
        }
    }

private:
    struct Before
    {
        QByteArray name;
        QByteArray value;
        bool bSet;
    };
    QList<Before> m_before;
};

// The socket files at the paths, each by its inode; a missing one is left out.
QMap<QString, quint64> socketFiles(const QStringList &paths)
{
    QMap<QString, quint64> files;
    for (const QString &path : paths) {
        struct stat status = {};
        if (::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISSOCK(status.st_mode))
            files.insert(path, quint64(status.st_ino));
    }
    return files;
}

// The names in the folder that begin with the lock's name.
QStringList lockFilesIn(const QString &folder)
{
    return QDir(folder).entryList({QStringLiteral("NumbravaApp.running*")},
                                  QDir::AllEntries | QDir::Hidden | QDir::System);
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
    void unusableFolderStillFindsTheRunningGame_data();
    void unusableFolderStillFindsTheRunningGame();
    void unreadableLockIsTakenOver_data();
    void unreadableLockIsTakenOver();
    void startedAnywayGameKeepsItsLockAndServer();
    void laterStartFindsTheGameWhateverItsTemporaryFolder_data();
    void laterStartFindsTheGameWhateverItsTemporaryFolder();
    void killedStartsLeaveNoNestedLocks();
    void gameThatCannotMakeAThreadStillAnswers();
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
    // A start of the previous version, which locks with QLockFile, finds the
    // lock held by a game that runs.
    {
        QLockFile previous(lockPath());
        previous.setStaleLockTime(0);
        QVERIFY(!previous.tryLock(0));
        QCOMPARE(previous.error(), QLockFile::LockFailedError);
        QVERIFY(!previous.removeStaleLockFile());
    }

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

void TestSingleInstance::unusableFolderStillFindsTheRunningGame_data()
{
    QTest::addColumn<QString>("how");
    // XDG_CONFIG_HOME names a file.
    QTest::newRow("under a plain file") << QStringLiteral("plain file");
    QTest::newRow("no inodes left") << QStringLiteral("inodes");
    QTest::newRow("no space left") << QStringLiteral("space");
}

// A folder that cannot hold a lock never locks the player out, and one game
// still runs: its server stands for the lock.
void TestSingleInstance::unusableFolderStillFindsTheRunningGame()
{
    QFETCH(QString, how);
    QString folder;
    SmallFileSystem small;
    if (how == QLatin1String("plain file")) {
        QFile plainFile(m_pDir->filePath(QStringLiteral("plain-file")));
        QVERIFY(plainFile.open(QIODevice::WriteOnly));
        folder = plainFile.fileName() + QStringLiteral("/NumbravaApp");
    } else {
        if (::geteuid() != 0)
            QSKIP("mounting a small file system for the folder needs root");
        const QString mount = m_pDir->filePath(QStringLiteral("small"));
        // The file system's own folder and the game's take every inode.
        const QString options = how == QLatin1String("inodes") ? QStringLiteral("nr_inodes=2")
                                                               : QStringLiteral("size=64k");
        if (!small.mount(mount, options))
            QSKIP("this machine does not let the test mount a tmpfs");
        folder = mount + QStringLiteral("/NumbravaApp");
        QVERIFY(QDir().mkpath(folder));
        if (how == QLatin1String("space")) {
            QFile filler(mount + QStringLiteral("/filler"));
            QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
            const QByteArray block(4096, 'x');
            while (filler.write(block) == block.size()) {}
        }
    }

    {
        SingleInstance first(folder);
        QCOMPARE(first.claim(), SingleInstance::Claim::Play);
        QVERIFY(!QFileInfo::exists(folder + QStringLiteral("/NumbravaApp.running")));
        QSignalSpy requests(&first, &SingleInstance::showRequested);
        QCOMPARE(claimBeside(folder), SingleInstance::Claim::AskedRunningGame);
        QCOMPARE(requests.count(), 1);
    }
    // Once it has gone, the next start plays.
    QCOMPARE(claimBeside(folder), SingleInstance::Claim::Play);
}

void TestSingleInstance::unreadableLockIsTakenOver_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("bHeld");
    QTest::newRow("empty") << QByteArray() << false;
    QTest::newRow("garbled") << QByteArray("\x7f\xfe\0\x13garbage\xff\n\x01", 14) << false;
    QTest::newRow("no process id")
        << QByteArray("numbrava\n" + QSysInfo::machineHostName().toUtf8() + "\n") << false;
    // As while a start of the previous version writes it.
    QTest::newRow("empty, held by a process") << QByteArray() << true;
}

// A lock file that names no process (a power cut, a full disk, damage) is
// stale once no process holds it and no game answers: the start plays
// without asking.
void TestSingleInstance::unreadableLockIsTakenOver()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, bHeld);
    QVERIFY(writeFile(lockPath(), content));
    QFile held(lockPath());
    if (bHeld) {
        QVERIFY(held.open(QIODevice::ReadOnly));
        QCOMPARE(::flock(held.handle(), LOCK_EX | LOCK_NB), 0);
        SingleInstance start(folder());
        QCOMPARE(start.claim(), SingleInstance::Claim::NoAnswer);
        QCOMPARE(fileBytes(lockPath()), content);
        held.close();
    }

    SingleInstance start(folder());
    QCOMPARE(start.claim(), SingleInstance::Claim::Play);
    qint64 nHolder = 0;
    QString host;
    QString program;
    QVERIFY(QLockFile(lockPath()).getLockInfo(&nHolder, &host, &program));
    QCOMPARE(nHolder, QCoreApplication::applicationPid());
}

// After "Start anyway" the other game, stopped before, resumes and quits: it
// takes neither the new game's lock nor its server away, and a later start
// brings the new game to the front.
void TestSingleInstance::startedAnywayGameKeepsItsLockAndServer()
{
#ifdef Q_OS_UNIX
    QProcess old;
    QVERIFY(startHolding(old, folder()));
    QCOMPARE(::kill(pid_t(old.processId()), SIGSTOP), 0);
    SingleInstance game(folder());
    QCOMPARE(game.claim(), SingleInstance::Claim::NoAnswer);
    QVERIFY(game.takeOver());
    // Every place a server of this folder may listen at.
    const QStringList places = {folder() + QStringLiteral("/NumbravaApp.socket"),
                                QDir::tempPath() + QLatin1Char('/') + game.serverName(),
                                qEnvironmentVariable("XDG_RUNTIME_DIR") + QLatin1Char('/') +
                                    game.serverName()};
    const QMap<QString, quint64> sockets = socketFiles(places);
    QVERIFY(!sockets.isEmpty());
    const QByteArray lock = fileBytes(lockPath());

    QCOMPARE(::kill(pid_t(old.processId()), SIGCONT), 0);
    old.write("quit\n");
    QVERIFY(waitForLine(old, QStringLiteral("quitting")));
    old.write("end\n");
    QVERIFY(old.waitForFinished(30000));
    QCOMPARE(old.exitStatus(), QProcess::NormalExit);
    QCOMPARE(old.exitCode(), 0);

    QCOMPARE(fileBytes(lockPath()), lock);
    qint64 nHolder = 0;
    QString host;
    QString program;
    QVERIFY(QLockFile(lockPath()).getLockInfo(&nHolder, &host, &program));
    QCOMPARE(nHolder, QCoreApplication::applicationPid());
    QCOMPARE(socketFiles(places), sockets);
    QSignalSpy requests(&game, &SingleInstance::showRequested);
    QCOMPARE(claimBeside(folder()), SingleInstance::Claim::AskedRunningGame);
    QCOMPARE(requests.count(), 1);
#else
    QSKIP("Stops the other game with SIGSTOP");
#endif
}

void TestSingleInstance::laterStartFindsTheGameWhateverItsTemporaryFolder_data()
{
    QTest::addColumn<bool>("bRuntimeFolder");
    QTest::newRow("with a runtime folder") << true;
    QTest::newRow("without a runtime folder") << false;
}

// A start from a terminal whose TMPDIR is not the desktop's finds the game
// at once.
void TestSingleInstance::laterStartFindsTheGameWhateverItsTemporaryFolder()
{
    QFETCH(bool, bRuntimeFolder);
    QTemporaryDir runtime;
    QTemporaryDir gameTemporary;
    QTemporaryDir startTemporary;
    QVERIFY(runtime.isValid() && gameTemporary.isValid() && startTemporary.isValid());
    const QString runtimeFolder = bRuntimeFolder ? runtime.path() : QString();

    QProcess game;
    QVERIFY(startHolding(game, folder(),
                         {{QStringLiteral("TMPDIR"), gameTemporary.path()},
                          {QStringLiteral("XDG_RUNTIME_DIR"), runtimeFolder}}));
    {
        const ScopedVariables start({{QStringLiteral("TMPDIR"), startTemporary.path()},
                                     {QStringLiteral("XDG_RUNTIME_DIR"), runtimeFolder}});
        QCOMPARE(claimBeside(folder()), SingleInstance::Claim::AskedRunningGame);
    }
    QCOMPARE(nextLine(game), QStringLiteral("shown"));
    game.closeWriteChannel();
    QVERIFY(game.waitForFinished(30000));
    QCOMPARE(game.exitCode(), 0);
}

// Starts killed while they claim the folder, their syncs held on a slow disk,
// leave no lock files beside the lock (the toolkit's .rmlock, then
// .rmlock.rmlock, and on).
void TestSingleInstance::killedStartsLeaveNoNestedLocks()
{
#ifdef Q_OS_LINUX
    // A game that ended without unlocking: its process id is no process's.
    // Starts of the previous version left the toolkit's files of its removal.
    const QByteArray ended = "2147483647\nnumbrava\n" + QSysInfo::machineHostName().toUtf8() + "\n";
    QVERIFY(writeFile(lockPath(), ended));
    QVERIFY(writeFile(lockPath() + QStringLiteral(".rmlock"), ended));
    QVERIFY(writeFile(lockPath() + QStringLiteral(".rmlock.rmlock"), QByteArray()));
    QTemporaryDir syncs;
    const QString hold = syncs.filePath(QStringLiteral("hold"));
    QVERIFY(writeFile(hold, QByteArray()));
    for (int nStart = 0; nStart < 3; ++nStart) {
        const QString held = syncs.filePath(QStringLiteral("held-%1").arg(nStart));
        QProcess start;
        QProcessEnvironment environment = environmentWith(
            {{QStringLiteral("LD_PRELOAD"), QStringLiteral(NUMBRAVA_SLOWSYNC)},
             {QStringLiteral("NUMBRAVA_HOLD_SYNC_FILE"), hold},
             {QStringLiteral("NUMBRAVA_HOLD_SYNC_MARK"), held},
             {QStringLiteral("ASAN_OPTIONS"),
              qEnvironmentVariable("ASAN_OPTIONS") + QStringLiteral(":verify_asan_link_order=0")}});
        environment.insert(QLatin1String(holdChildVariable), folder());
        start.setProcessEnvironment(environment);
        start.start(QCoreApplication::applicationFilePath(), QStringList());
        QVERIFY(start.waitForStarted(30000));
        // Killed in a held sync of its claim, or once it holds the folder.
        QVERIFY2(QTest::qWaitFor([&] { return QFile::exists(held) || start.canReadLine(); }, 30000),
                 "the start neither held a sync nor claimed the folder");
        start.kill();
        QVERIFY(start.waitForFinished(30000));
        QStringList left = lockFilesIn(folder());
        left.removeAll(QStringLiteral("NumbravaApp.running"));
        QCOMPARE(left, QStringList());
    }
    QVERIFY(QFile::remove(hold));
    {
        SingleInstance game(folder());
        QCOMPARE(game.claim(), SingleInstance::Claim::Play);
    }
    QCOMPARE(lockFilesIn(folder()), QStringList());
#else
    QSKIP("Holds the syncs through a preloaded library");
#endif
}

// Under the user's limit of processes no thread can be made: the game's
// start goes on, its server answers from the main thread, and it ends well.
void TestSingleInstance::gameThatCannotMakeAThreadStillAnswers()
{
#ifdef Q_OS_LINUX
    const QString prlimit = prlimitProgram();
    const QStringList arguments = underProcessLimit(1, QCoreApplication::applicationFilePath());
    if (prlimit.isEmpty() || arguments.isEmpty())
        QSKIP("needs prlimit and setpriv (util-linux)");
    QProcessEnvironment environment = environmentWith(
        // The leak check runs on a thread of its own.
        {{QStringLiteral("ASAN_OPTIONS"),
          qEnvironmentVariable("ASAN_OPTIONS") + QStringLiteral(":detect_leaks=0")}});
    environment.insert(QLatin1String(holdChildVariable), folder());
    environment.insert(QLatin1String(noThreadsVariable), QStringLiteral("1"));
    QProcess game;
    game.setProcessEnvironment(environment);
    game.start(prlimit, arguments);
    QCOMPARE(nextLine(game), QStringLiteral("holding"));

    QCOMPARE(claimBeside(folder()), SingleInstance::Claim::AskedRunningGame);
    QCOMPARE(nextLine(game), QStringLiteral("shown"));
    game.closeWriteChannel();
    QVERIFY(game.waitForFinished(30000));
    QCOMPARE(game.exitStatus(), QProcess::NormalExit);
    QCOMPARE(game.exitCode(), 0);
    QVERIFY(!QFile::exists(lockPath()));
    QCOMPARE(
        socketFiles({folder() + QStringLiteral("/NumbravaApp.socket"),
                     QDir::tempPath() + QLatin1Char('/') + SingleInstance(folder()).serverName()}),
        (QMap<QString, quint64>()));
#else
    QSKIP("Limits the processes with prlimit");
#endif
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
    // No runtime folder: the game listens beside its lock, and where the
    // previous version listened.
    QVERIFY(startHolding(game, folder(), {{QStringLiteral("XDG_RUNTIME_DIR"), QString()}}));
    const QString serverName = SingleInstance(folder()).serverName();
    const QString socket = QDir(QDir::tempPath()).filePath(serverName);
    const QString besideLock = QDir(folder()).filePath(QStringLiteral("NumbravaApp.socket"));
    QVERIFY(QFile::exists(socket));
    QVERIFY(QFile::exists(besideLock));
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
                (pEvent->wd == nLockWatch &&
                 (name == QLatin1String("NumbravaApp.running") ||
                  name == QLatin1String("NumbravaApp.socket"))))
                removals.append(name);
            nAt += ssize_t(sizeof(inotify_event)) + pEvent->len;
        }
    }
    ::close(nNotify);
    QCOMPARE(removals.size(), 3);
    QCOMPARE(removals.last(), QStringLiteral("NumbravaApp.running"));
    QVERIFY(removals.contains(serverName));
    QVERIFY(removals.contains(QStringLiteral("NumbravaApp.socket")));

    QVERIFY(!QFile::exists(socket));
    QVERIFY(!QFile::exists(besideLock));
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
    if (qEnvironmentVariableIsSet(holdChildVariable) &&
        qEnvironmentVariableIsSet(noThreadsVariable))
        return holdFolderWithoutThreads(qEnvironmentVariable(holdChildVariable));
    if (qEnvironmentVariableIsSet(holdChildVariable))
        return holdFolder(qEnvironmentVariable(holdChildVariable));
    TestSingleInstance test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_singleinstance.moc"

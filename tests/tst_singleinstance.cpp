#include "settingsfolder.h"
#include "singleinstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <cstdio>
#include <memory>

// Run again as a child with this variable naming a folder, the test program
// plays a running game there: it claims the folder, says "holding", and says
// "shown" whenever another start asks for it.
static const char holdChildVariable[] = "NUMBRAVA_TEST_HOLD_FOLDER";

namespace {

void say(const char *line)
{
    std::puts(line);
    std::fflush(stdout);
}

int holdFolder(const QString &folder)
{
    SingleInstance instance(folder);
    if (instance.claim() != SingleInstance::Claim::Play)
        return 1;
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
    QCOMPARE(settingsFolder(), root.filePath(QStringLiteral("NumbravaApp")));
    QVERIFY(QDir(root.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

void TestSingleInstance::laterStartAsksRunningGame()
{
    SingleInstance first(folder());
    QCOMPARE(first.claim(), SingleInstance::Claim::Play);
    QSignalSpy requests(&first, &SingleInstance::showRequested);
    QVERIFY(QFile::exists(lockPath()));

    SingleInstance second(folder());
    QCOMPARE(second.claim(), SingleInstance::Claim::AskedRunningGame);
    QTRY_COMPARE_WITH_TIMEOUT(requests.count(), 1, 20000);
    SingleInstance third(folder());
    QCOMPARE(third.claim(), SingleInstance::Claim::AskedRunningGame);
    QTRY_COMPARE_WITH_TIMEOUT(requests.count(), 2, 20000);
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
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(holdChildVariable), folder());
    game.setProcessEnvironment(environment);
    game.start(QCoreApplication::applicationFilePath(), QStringList());
    QCOMPARE(nextLine(game), QStringLiteral("holding"));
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
    SingleInstance later(folder());
    QCOMPARE(later.claim(), SingleInstance::Claim::AskedRunningGame);
    QTRY_COMPARE_WITH_TIMEOUT(requests.count(), 1, 20000);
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
    SingleInstance next(folder());
    QCOMPARE(next.claim(), SingleInstance::Claim::AskedRunningGame);
    QTRY_COMPARE_WITH_TIMEOUT(requests.count(), 1, 20000);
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
    const QByteArray program = QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUtf8();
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

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsSet(holdChildVariable))
        return holdFolder(qEnvironmentVariable(holdChildVariable));
    TestSingleInstance test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_singleinstance.moc"

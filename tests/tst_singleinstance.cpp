#include "settingsfolder.h"
#include "singleinstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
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
    if (!instance.claim())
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
    void storeOpenedAfterTheFolderReadsTheFileAsItsOwn();
    void laterStartAsksRunningGame();
    void lockGoesWithTheGame();
    void killedGameIsTakenOver();
    void unreachableGameStillEndsLaterStart();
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
    QCOMPARE(settingsFolder(QSettings::IniFormat), root.filePath(QStringLiteral("NumbravaApp")));
    QVERIFY(QDir(root.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
}

// The program looks the folder up before the window opens its store on the
// same file, and the toolkit hands that store the copy of the file it read
// for the look-up: the window's store still reads UTF-8 text after a
// byte-order mark as a store that read the file itself does.
void TestSingleInstance::storeOpenedAfterTheFolderReadsTheFileAsItsOwn()
{
    QTemporaryDir root;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, root.path());
    QVERIFY(QDir(root.path()).mkpath(QStringLiteral("NumbravaApp")));
    QFile file(root.filePath(QStringLiteral("NumbravaApp/NumbravaApp.ini")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("\xef\xbb\xbf[Notes]\nname=caf\xc3\xa9\n");
    file.close();

    settingsFolder(QSettings::IniFormat);
    const QSettings store(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("NumbravaApp"),
                          QStringLiteral("NumbravaApp"));
    QCOMPARE(store.value(QStringLiteral("Notes/name")).toString(), QString::fromUtf8("caf\u00e9"));
}

void TestSingleInstance::laterStartAsksRunningGame()
{
    SingleInstance first(folder());
    QVERIFY(first.claim());
    QSignalSpy requests(&first, &SingleInstance::showRequested);
    QVERIFY(QFile::exists(lockPath()));

    SingleInstance second(folder());
    QVERIFY(!second.claim());
    QTRY_COMPARE_WITH_TIMEOUT(requests.count(), 1, 20000);
    SingleInstance third(folder());
    QVERIFY(!third.claim());
    QTRY_COMPARE_WITH_TIMEOUT(requests.count(), 2, 20000);
}

void TestSingleInstance::lockGoesWithTheGame()
{
    {
        SingleInstance first(folder());
        QVERIFY(first.claim());
    }
    QVERIFY(!QFile::exists(lockPath()));
    SingleInstance next(folder());
    QVERIFY(next.claim());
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
    QVERIFY(!asking.claim());
    QCOMPARE(nextLine(game), QStringLiteral("shown"));

    // Killed, it leaves its lock file and its server name behind.
    game.kill();
    QVERIFY(game.waitForFinished(30000));
    QVERIFY(QFile::exists(lockPath()));

    SingleInstance next(folder());
    QVERIFY(next.claim());
    QSignalSpy requests(&next, &SingleInstance::showRequested);
    SingleInstance later(folder());
    QVERIFY(!later.claim());
    QTRY_COMPARE_WITH_TIMEOUT(requests.count(), 1, 20000);
}

void TestSingleInstance::unreachableGameStillEndsLaterStart()
{
    // A game that holds the lock but has no server yet, and never gets one.
    QLockFile starting(lockPath());
    starting.setStaleLockTime(0);
    QVERIFY(starting.tryLock(0));

    SingleInstance later(folder());
    QVERIFY(!later.claim());
    QVERIFY(starting.isLocked());
}

void TestSingleInstance::gameQuittingDuringTheWaitHandsOver()
{
    QLockFile quitting(lockPath());
    quitting.setStaleLockTime(0);
    QVERIFY(quitting.tryLock(0));

    // The later start finds the lock and keeps trying while the game quits.
    bool bClaimed = false;
    std::unique_ptr<QThread> start(QThread::create([this, &bClaimed] {
        SingleInstance later(folder());
        bClaimed = later.claim();
    }));
    start->start();
    QTest::qWait(1000);
    quitting.unlock();
    QVERIFY(start->wait());
    QVERIFY(bClaimed);
}

void TestSingleInstance::unusableFolderLetsEveryStartPlay()
{
    QFile plainFile(m_pDir->filePath(QStringLiteral("plain-file")));
    QVERIFY(plainFile.open(QIODevice::WriteOnly));
    const QString folder = plainFile.fileName() + QStringLiteral("/NumbravaApp");

    SingleInstance first(folder);
    QVERIFY(first.claim());
    SingleInstance second(folder);
    QVERIFY(second.claim());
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

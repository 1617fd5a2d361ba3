#include "endprocess.h"
#include "heldsync.h"
#include "testfiles.h"
#include "x11session.h"
#include "xvfbserver.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// The tests' session manager (tests/support/xsmpmanager.c), driven line by line.
class SessionManager
{
public:
    ~SessionManager() { endProcess(m_manager); }

    // The value of SESSION_MANAGER for its clients; empty when it did not start.
    QString start()
    {
        m_manager.start(QStringLiteral(NUMBRAVA_XSMPMANAGER), QStringList());
        const QString first = nextLine();
        return first.startsWith(QLatin1String("SESSION_MANAGER="))
            ? first.mid(int(qstrlen("SESSION_MANAGER=")))
            : QString();
    }

    void ask(const char *command) { m_manager.write(QByteArray(command) + '\n'); }

    // The next event it tells, or an empty string after 30 s of silence.
    QString nextLine()
    {
        if (!QTest::qWaitFor([&] { return m_manager.canReadLine(); }, 30000))
            return QString();
        return QString::fromLatin1(m_manager.readLine()).trimmed();
    }

private:
    QProcess m_manager;
};

} // namespace

// The ends a desktop gives the game that it does not ask for: the display
// going away in the middle of a save, and a session manager's checkpoint and
// logout.
class TestSessionEnds : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void displayGoneDuringAHeldSaveFinishesIt();
    void checkpointSavesAndPlaysOn();
    void logoutSavesAndEnds();

private:
    bool playInSession(SessionManager &manager, GameProcess &game, const QString &logPath);

    std::unique_ptr<XvfbServer> m_pServer;
    std::unique_ptr<QTemporaryDir> m_pFolder; // the test's sync log and files
};

void TestSessionEnds::init()
{
    m_pFolder = std::make_unique<QTemporaryDir>();
    // The game and the tools the test runs (xdotool) use it.
    m_pServer = std::make_unique<XvfbServer>();
    const QString display = m_pServer->start(QSize(1280, 1024));
    QVERIFY2(!display.isEmpty(), "Xvfb (package xvfb) did not start");
    qputenv("DISPLAY", display.toLatin1());
}

// Starts the manager and the game as its client, with every sync logged to
// logPath and none held, and plays until a step is saved.
bool TestSessionEnds::playInSession(SessionManager &manager, GameProcess &game,
                                    const QString &logPath)
{
    const QString address = manager.start();
    if (address.isEmpty()) {
        qWarning("the session manager did not start");
        return false;
    }
    game.holdSyncs(m_pFolder->filePath(QStringLiteral("never")), logPath);
    game.setVariable(QStringLiteral("SESSION_MANAGER"), address);
    game.setVariable(QStringLiteral("ICEAUTHORITY"), m_pFolder->filePath(QStringLiteral("ice")));
    return !startPlaying(game).isEmpty() && manager.nextLine() == QLatin1String("registered");
}

// The X server goes away while the newest step waits on the disk: the
// toolkit ends the process, which first finishes that save and leaves no
// lock behind.
void TestSessionEnds::displayGoneDuringAHeldSaveFinishesIt()
{
    const QString holdPath = m_pFolder->filePath(QStringLiteral("hold"));
    const QString logPath = m_pFolder->filePath(QStringLiteral("syncs"));
    GameProcess game;
    game.holdSyncs(holdPath, logPath);
    QVERIFY(!startPlaying(game).isEmpty());
    const QByteArray good = fileBytes(game.iniPath());
    QVERIFY(QFile(holdPath).open(QIODevice::WriteOnly));
    for (const char *key : {"Left", "Up", "Right", "Down", "Left", "Up"})
        QVERIFY(xdotoolKey(QLatin1String(key)));
    QVERIFY(QTest::qWaitFor(
        [&] {
            return writesNewFileIn(game.process().processId(), QFileInfo(game.iniPath()).path());
        },
        20000));

    m_pServer->kill();
    // The game waits for its save, and does not touch the good file yet.
    QVERIFY(!game.waitForExit(2000));
    QCOMPARE(fileBytes(game.iniPath()), good);
    QVERIFY(QFile::exists(game.lockPath()));

    QFile::remove(holdPath);
    QVERIFY(game.waitForExit());
    const QByteArray saved = fileBytes(game.iniPath());
    QVERIFY(saved != good);
    QCOMPARE(saved, syncedContents(logPath).value(syncedContents(logPath).size() - 1));
    QVERIFY(!QFile::exists(game.lockPath()));
}

// A checkpoint saves the session, and the session goes on: the game saves
// what it shows and stays, playable.
void TestSessionEnds::checkpointSavesAndPlaysOn()
{
    SessionManager manager;
    GameProcess game;
    const QString logPath = m_pFolder->filePath(QStringLiteral("syncs"));
    QVERIFY(playInSession(manager, game, logPath));
    const int nSyncs = syncedContents(logPath).size();

    manager.ask("checkpoint");
    QCOMPARE(manager.nextLine(), QStringLiteral("saved 1"));
    // Saved before the manager heard back (once for the session's data and
    // once for its state, which this manager asks for together).
    QVERIFY(syncedContents(logPath).size() > nSyncs);
    QCOMPARE(fileBytes(game.iniPath()), syncedContents(logPath).last());
    QVERIFY(!game.waitForExit(1000));
    QVERIFY(stepUntilSaved(game));

    QVERIFY(xdotoolKey(QStringLiteral("Escape")));
    QVERIFY(game.waitForExit());
    QCOMPARE(game.process().exitCode(), 0);
}

// A logout saves, and the manager's word to die then ends the game, saved,
// with its lock gone.
void TestSessionEnds::logoutSavesAndEnds()
{
    SessionManager manager;
    GameProcess game;
    const QString logPath = m_pFolder->filePath(QStringLiteral("syncs"));
    QVERIFY(playInSession(manager, game, logPath));
    const QString board = savedBoard(game);
    QVERIFY(xdotoolKey(QStringLiteral("Left")));
    QVERIFY(xdotoolKey(QStringLiteral("Up")));

    manager.ask("shutdown");
    QCOMPARE(manager.nextLine(), QStringLiteral("saved 1"));
    QVERIFY(game.waitForExit());
    QCOMPARE(game.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(game.process().exitCode(), 0);
    QCOMPARE(fileBytes(game.iniPath()), syncedContents(logPath).last());
    QVERIFY(savedBoard(game).startsWith(QStringLiteral("4 ")));
    QVERIFY(!QFile::exists(game.lockPath()));
}

QTEST_GUILESS_MAIN(TestSessionEnds)
#include "tst_sessionends.moc"

#include "heldsync.h"
#include "testfiles.h"
#include "x11session.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <csignal>
#include <sys/syscall.h>

namespace {

// True once the process catches SIGTERM, SIGINT and SIGHUP, by the kernel's
// mask of caught signals.
bool catchesTerminationSignals(qint64 nPid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(nPid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (!line.startsWith("SigCgt:"))
            continue;
        bool bOk = false;
        const qulonglong nMask = line.mid(7).trimmed().toULongLong(&bOk, 16);
        const qulonglong nWanted =
            (1ULL << (SIGTERM - 1)) | (1ULL << (SIGINT - 1)) | (1ULL << (SIGHUP - 1));
        return bOk && (nMask & nWanted) == nWanted;
    }
    return false;
}

// The visible windows with exactly this title.
QStringList windowsNamed(const QString &title)
{
    const QString found = GameProcess::xdotool(
        {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
         QLatin1Char('^') + QRegularExpression::escape(title) + QLatin1Char('$')});
    return found.isEmpty() ? QStringList() : found.split(QLatin1Char('\n'));
}

// The kernel's unix sockets bound to one of the paths: a server's listening
// socket, and one more for each connection it has, taken or still waiting
// to be taken. The kernel names a socket by the path it was bound to, which
// the game moves into place.
int socketsAt(const QStringList &paths)
{
    QFile table(QStringLiteral("/proc/net/unix"));
    if (!table.open(QIODevice::ReadOnly))
        return -1;
    int nCount = 0;
    for (const QByteArray &line : table.readAll().split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        if (fields.size() < 8)
            continue;
        const QString bound = QFile::decodeName(fields.at(7));
        for (const QString &path : paths) {
            if (bound.startsWith(path) && bound.indexOf(QLatin1Char('/'), path.size()) < 0)
                ++nCount;
        }
    }
    return nCount;
}

// The sockets of the game's servers, in its settings folder and in the test's
// folder of servers.
QStringList serverSockets(const QDir &settingsFolder, const QDir &serverFolder)
{
    QStringList paths;
    for (const QDir &folder : {settingsFolder, serverFolder}) {
        for (const QString &name : folder.entryList(QDir::System))
            paths << folder.filePath(name);
    }
    return paths;
}

// True while the process's main thread sleeps: a start does so only in its
// pauses between looks at another game, as while it waits for a quitting
// game's end.
bool sleeps(qint64 nPid)
{
    QFile call(QStringLiteral("/proc/%1/syscall").arg(nPid));
    if (!call.open(QIODevice::ReadOnly))
        return false;
    bool bOk = false;
    const long nCall = call.readAll().split(' ').value(0).trimmed().toLong(&bOk);
    return bOk && (nCall == SYS_clock_nanosleep || nCall == SYS_nanosleep);
}

} // namespace

// SIGTERM, SIGINT and SIGHUP end a start in order at every moment: it exits
// with 0 and leaves nothing of its own behind, and what belongs to another
// game stays as it was.
class TestSignalsAtStart : public QObject
{
    Q_OBJECT

private slots:
    void startEndsInOrder_data();
    void startEndsInOrder();
};

void TestSignalsAtStart::startEndsInOrder_data()
{
    QTest::addColumn<int>("nSignal");
    QTest::addColumn<QString>("moment");
    const std::pair<int, const char *> signalNames[] = {
        {SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}, {SIGHUP, "SIGHUP"}};
    for (const auto &[nSignal, name] : signalNames) {
        for (const char *moment :
             {"as soon as it catches signals", "asking a stopped game",
              "waiting for a quitting game", "in the Start anyway box", "with its window"})
            QTest::addRow("%s %s", name, moment) << nSignal << QString::fromLatin1(moment);
    }
}

void TestSignalsAtStart::startEndsInOrder()
{
    QFETCH(int, nSignal);
    QFETCH(QString, moment);
    // The games' local servers in a folder of the test's own, to see them go.
    QTemporaryDir serverFolder;
    const bool bQuitting = moment == QLatin1String("waiting for a quitting game");
    const bool bOtherGame = bQuitting || moment == QLatin1String("asking a stopped game") ||
        moment == QLatin1String("in the Start anyway box");

    GameProcess other;
    other.setVariable(QStringLiteral("TMPDIR"), serverFolder.path());
    // The quitting game's last save waits on the disk until the test lets it
    // go, so the start waits for that game's end for as long as it may.
    QTemporaryDir syncFolder;
    const QString holdPath = syncFolder.filePath(QStringLiteral("hold"));
    if (bQuitting)
        other.holdSyncs(holdPath, syncFolder.filePath(QStringLiteral("syncs")));
    QByteArray otherLock;
    if (bOtherGame) {
        QVERIFY(!startPlaying(other).isEmpty());
        otherLock = fileBytes(other.lockPath());
    }
    if (bQuitting) {
        QVERIFY(QFile(holdPath).open(QIODevice::WriteOnly));
        // Round the arrows, so some of them move, then the close: its save
        // is held.
        for (const char *key : {"Left", "Up", "Right", "Down", "Escape"})
            QVERIFY(xdotoolKey(QLatin1String(key)));
        const QString folder = QFileInfo(other.iniPath()).path();
        QVERIFY(QTest::qWaitFor(
            [&] { return writesNewFileIn(other.process().processId(), folder); }, 30000));
    } else if (bOtherGame) {
        QCOMPARE(::kill(pid_t(other.process().processId()), SIGSTOP), 0);
    }
    const QDir settingsFolder = QFileInfo(other.iniPath()).dir();
    const QStringList settingsFiles =
        settingsFolder.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    const QStringList servers = QDir(serverFolder.path()).entryList(QDir::System);

    // The start under test shares the other game's settings and servers.
    QDir configHome = settingsFolder;
    configHome.cdUp();
    QProcess start;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome.path());
    environment.insert(QStringLiteral("TMPDIR"), serverFolder.path());
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    start.setProcessChannelMode(QProcess::ForwardedChannels);
    start.setProcessEnvironment(environment);
    start.start(qEnvironmentVariable("NUMBRAVA_BINARY"), QStringList());
    QVERIFY(start.waitForStarted(10000));
    QVERIFY(QTest::qWaitFor([&] { return catchesTerminationSignals(start.processId()); }, 30000));
    if (bQuitting) {
        QVERIFY2(QTest::qWaitFor([&] { return sleeps(start.processId()); }, 30000),
                 "the start did not wait for the quitting game");
    } else if (moment == QLatin1String("asking a stopped game")) {
        // The start has reached the stopped game's server and waits for its
        // answer.
        const QStringList sockets = serverSockets(settingsFolder, QDir(serverFolder.path()));
        const int nListening = socketsAt(sockets);
        QVERIFY2(QTest::qWaitFor([&] { return socketsAt(sockets) > nListening; }, 30000),
                 "the start did not ask the other game");
    }
    if (moment == QLatin1String("in the Start anyway box")) {
        QVERIFY2(
            QTest::qWaitFor(
                [] {
                    return !windowsNamed(QStringLiteral("Already running - Numbrava")).isEmpty();
                },
                60000),
            "the start did not ask the player");
    } else if (moment == QLatin1String("with its window")) {
        QVERIFY(QTest::qWaitFor(
            [&] {
                return !windowsNamed(QStringLiteral("Numbrava")).isEmpty() ||
                    start.state() != QProcess::Running;
            },
            60000));
        QVERIFY2(start.state() == QProcess::Running,
                 qPrintable(QStringLiteral("the start ended with %1 before its window showed")
                                .arg(start.exitCode())));
    }
    QCOMPARE(::kill(pid_t(start.processId()), nSignal), 0);
    // The signal ends the waiting: the start ends while the quitting game is
    // still held, well before its own minute of waiting for that game is up.
    QVERIFY(start.waitForFinished(bQuitting ? 40000 : 90000));
    if (bQuitting)
        QCOMPARE(other.process().state(), QProcess::Running);
    QCOMPARE(start.exitStatus(), QProcess::NormalExit);
    QCOMPARE(start.exitCode(), 0);

    // Nothing of the start's own is left: no lock, no server, no lock's
    // leftovers; another game's are as they were.
    if (bOtherGame)
        QCOMPARE(fileBytes(other.lockPath()), otherLock);
    QStringList afterwards =
        settingsFolder.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    // A start that had its window saved its game.
    if (!bOtherGame)
        afterwards.removeAll(QStringLiteral("NumbravaApp.ini"));
    QCOMPARE(afterwards, settingsFiles);
    QCOMPARE(QDir(serverFolder.path()).entryList(QDir::System), servers);
    if (bQuitting) {
        QVERIFY(QFile::remove(holdPath));
        QVERIFY(other.waitForExit());
        QCOMPARE(other.process().exitCode(), 0);
    } else if (bOtherGame) {
        QCOMPARE(::kill(pid_t(other.process().processId()), SIGCONT), 0);
        QVERIFY(xdotoolKey(QStringLiteral("Escape")));
        QVERIFY(other.waitForExit());
        QCOMPARE(other.process().exitCode(), 0);
    }
}

QTEST_GUILESS_MAIN(TestSignalsAtStart)
#include "tst_signalsatstart.moc"

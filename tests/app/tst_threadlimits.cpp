#include "processlimit.h"
#include "testfiles.h"
#include "x11session.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <csignal>

// Under a user's limit of processes, on an X display: where the toolkit can
// still make its own threads the game plays without threads of its own and
// ends in order; where it cannot, the start says so and ends with 1 instead
// of hanging, leaving nothing behind.
class TestThreadLimits : public QObject
{
    Q_OBJECT

private slots:
    void startUnderALimit_data();
    void startUnderALimit();
};

void TestThreadLimits::startUnderALimit_data()
{
    QTest::addColumn<int>("nProcesses");
    QTest::addColumn<bool>("bPlays");
    // The display's reader takes the second place, the session bus's the
    // third.
    QTest::newRow("1 process") << 1 << false;
    QTest::newRow("2 processes") << 2 << false;
    QTest::newRow("4 processes") << 4 << true;
    QTest::newRow("6 processes") << 6 << true;
}

void TestThreadLimits::startUnderALimit()
{
    QFETCH(int, nProcesses);
    QFETCH(bool, bPlays);
    const QString prlimit = prlimitProgram();
    const QStringList arguments =
        underProcessLimit(nProcesses, qEnvironmentVariable("NUMBRAVA_BINARY"));
    if (prlimit.isEmpty() || arguments.isEmpty())
        QSKIP("needs prlimit and setpriv (util-linux)");

    GameProcess game;
    // Run as another user, the game reads the display's cookie from a copy
    // that user can reach without privileges: the X library checks its
    // access with the real user. Not in the test's own temporary folder,
    // which only root may enter.
    QTemporaryDir cookieFolder(QStringLiteral("/tmp/numbrava-cookie-XXXXXX"));
    const QString cookie = cookieFolder.filePath(QStringLiteral("Xauthority"));
    if (qEnvironmentVariableIsSet("XAUTHORITY")) {
        QVERIFY(QFile::copy(qEnvironmentVariable("XAUTHORITY"), cookie));
        QVERIFY(QFile::setPermissions(cookie, QFile::ReadOwner | QFile::ReadOther));
        QVERIFY(QFile::setPermissions(cookieFolder.path(),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                          QFile::ExeOther));
        game.setVariable(QStringLiteral("XAUTHORITY"), cookie);
    }
    // The leak check runs on a thread of its own.
    game.setVariable(QStringLiteral("ASAN_OPTIONS"),
                     qEnvironmentVariable("ASAN_OPTIONS") + QStringLiteral(":detect_leaks=0"));
    game.setLauncher(prlimit, arguments);
    game.process().setProcessChannelMode(QProcess::ForwardedOutputChannel);
    if (bPlays) {
        QVERIFY(!startPlaying(game).isEmpty());
        QCOMPARE(::kill(pid_t(game.process().processId()), SIGTERM), 0);
        QVERIFY(game.waitForExit(60000));
        QCOMPARE(game.process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(game.process().exitCode(), 0);
        QVERIFY(!savedBoard(game).isEmpty());
    } else {
        QVERIFY(game.launch());
        QVERIFY2(game.waitForExit(60000), "the start hangs");
        QCOMPARE(game.process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(game.process().exitCode(), 1);
        const QString said = QString::fromLocal8Bit(game.process().readAllStandardError());
        QVERIFY2(said.contains(QLatin1String("Numbrava cannot start: the system lets it make no "
                                             "more threads")),
                 qPrintable(said));
    }
    QVERIFY(!QFile::exists(game.lockPath()));
    const QDir settingsFolder = QFileInfo(game.lockPath()).dir();
    QCOMPARE(settingsFolder.entryList(QDir::AllEntries | QDir::System | QDir::Hidden |
                                      QDir::NoDotAndDotDot),
             bPlays ? QStringList{QStringLiteral("NumbravaApp.ini")} : QStringList());
    // Nor the server's name at the previous version's place in the
    // temporary folder, which is /tmp for a program started with a
    // capability (the C library drops its TMPDIR).
    const QByteArray hash = QCryptographicHash::hash(settingsFolder.absolutePath().toUtf8(),
                                                     QCryptographicHash::Sha256);
    QVERIFY(!QFileInfo::exists(QStringLiteral("/tmp/NumbravaApp-") +
                               QString::fromLatin1(hash.toHex().left(16))));
}

QTEST_GUILESS_MAIN(TestThreadLimits)
#include "tst_threadlimits.moc"

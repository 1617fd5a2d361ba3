#include "heldsync.h"
#include "westonsession.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// What the game and the compositor said to each other, from libwayland's
// own log of every message (WAYLAND_DEBUG), which the game's silenced
// message log does not touch.
struct ProtocolLog
{
    QStringList lines;

    int indexOf(const QRegularExpression &pattern, int nFrom = 0) const
    {
        for (int i = nFrom; i < lines.size(); ++i) {
            if (pattern.match(lines[i]).hasMatch())
                return i;
        }
        return -1;
    }

    // The window is shown once a buffer is attached after the compositor's
    // configuration was acknowledged, and the compositor has taken that
    // content: it says so with a frame callback's done.
    bool windowShown() const
    {
        const int nAck = indexOf(
            QRegularExpression(QStringLiteral("-> xdg_surface[@#]\\d+\\.ack_configure\\(")));
        if (nAck < 0)
            return false;
        const int nAttach = indexOf(
            QRegularExpression(QStringLiteral("-> wl_surface[@#]\\d+\\.attach\\(wl_buffer[@#]")),
            nAck);
        return nAttach >= 0 &&
            indexOf(QRegularExpression(QStringLiteral("wl_callback[@#]\\d+\\.done\\(")), nAttach) >=
            0;
    }

    // Every window geometry the game set after a configuration of a size,
    // against that size: a maximised window must take exactly the size the
    // compositor gave it.
    QStringList geometryMismatches() const
    {
        const QRegularExpression configure(
            QStringLiteral("xdg_toplevel[@#]\\d+\\.configure\\((\\d+), (\\d+), array"));
        const QRegularExpression geometry(QStringLiteral(
            "-> xdg_surface[@#]\\d+\\.set_window_geometry\\(-?\\d+, -?\\d+, (\\d+), (\\d+)\\)"));
        QStringList mismatches;
        QSize configured;
        for (const QString &line : lines) {
            const QRegularExpressionMatch size = configure.match(line);
            if (size.hasMatch() && size.captured(1).toInt() > 0)
                configured = QSize(size.captured(1).toInt(), size.captured(2).toInt());
            const QRegularExpressionMatch set = geometry.match(line);
            if (set.hasMatch() && configured.isValid() &&
                QSize(set.captured(1).toInt(), set.captured(2).toInt()) != configured)
                mismatches.append(line);
        }
        return mismatches;
    }
};

// The game's environment as the weston's client, with libwayland's log of
// every message and its settings in a folder of the test's.
QProcessEnvironment gameEnvironment(const WestonSession &weston, const QString &configHome)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    const QProcessEnvironment client = weston.clientEnvironment();
    for (const QString &name : client.keys())
        environment.insert(name, client.value(name));
    environment.insert(QStringLiteral("WAYLAND_DEBUG"), QStringLiteral("1"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), configHome);
    return environment;
}

// Starts the game, its protocol log going into log as it comes.
bool startLogged(QProcess &game, ProtocolLog &log, const QProcessEnvironment &environment)
{
    game.setProcessEnvironment(environment);
    QObject::connect(&game, &QProcess::readyReadStandardError, [&game, &log] {
        while (game.canReadLine())
            log.lines.append(QString::fromLocal8Bit(game.readLine()).trimmed());
    });
    game.setReadChannel(QProcess::StandardError);
    game.start(qEnvironmentVariable("NUMBRAVA_BINARY"), QStringList());
    return game.waitForStarted(10000);
}

} // namespace

// The game as a native Wayland client of a headless weston: its maximised
// window takes the size the compositor configures on any screen, it keeps
// running, and the end of the session (SIGTERM: a headless compositor has no
// seat to click a close button with) closes it with its game saved.
class TestWayland : public QObject
{
    Q_OBJECT

private slots:
    void maximisedWindowKeepsToTheProtocol_data();
    void maximisedWindowKeepsToTheProtocol();
    void compositorGoneDuringTheCloseSaveFinishesIt();
};

void TestWayland::maximisedWindowKeepsToTheProtocol_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::newRow("1024x768") << QSize(1024, 768);
    QTest::newRow("1024x640") << QSize(1024, 640);
    QTest::newRow("800x480") << QSize(800, 480);
}

void TestWayland::maximisedWindowKeepsToTheProtocol()
{
    QFETCH(QSize, screen);
    WestonSession weston;
    QVERIFY2(weston.start(screen), "weston (package weston) did not start");

    QTemporaryDir config;
    QProcess game;
    ProtocolLog log;
    QVERIFY(startLogged(game, log, gameEnvironment(weston, config.path())));

    QTRY_VERIFY_WITH_TIMEOUT(log.windowShown() || game.state() == QProcess::NotRunning, 30000);
    QVERIFY2(game.state() == QProcess::Running,
             qPrintable(log.lines.mid(qMax(0, log.lines.size() - 4)).join(QLatin1Char('\n'))));
    QVERIFY2(log.windowShown(), "the window was not shown");

    game.terminate();
    QVERIFY(game.waitForFinished(30000));
    game.setReadChannel(QProcess::StandardError);
    log.lines += QString::fromLocal8Bit(game.readAll()).split(QLatin1Char('\n'));
    const QStringList errors = log.lines.filter(QRegularExpression(
        QStringLiteral("error|protocol|broke"), QRegularExpression::CaseInsensitiveOption));
    QVERIFY2(errors.isEmpty(), qPrintable(errors.join(QLatin1Char('\n'))));
    QCOMPARE(game.exitStatus(), QProcess::NormalExit);
    QCOMPARE(game.exitCode(), 0);
    const QStringList mismatches = log.geometryMismatches();
    QVERIFY2(mismatches.isEmpty(), qPrintable(mismatches.join(QLatin1Char('\n'))));

    QSettings saved(config.filePath(QStringLiteral("NumbravaApp/NumbravaApp.ini")),
                    QSettings::IniFormat);
    QVERIFY(saved.value(QStringLiteral("GameAlgorithm/GameAlgorithm4x4"))
                .toString()
                .startsWith(QStringLiteral("4 ")));
}

// The session ends (SIGTERM) and its compositor goes away while the close
// save waits on the disk. The toolkit then ends the process at once, without
// exit handlers; the save is finished first all the same, and the lock goes.
void TestWayland::compositorGoneDuringTheCloseSaveFinishesIt()
{
    WestonSession weston;
    QVERIFY2(weston.start(QSize(1024, 768)), "weston (package weston) did not start");

    QTemporaryDir config;
    const QString ini = config.filePath(QStringLiteral("NumbravaApp/NumbravaApp.ini"));
    const QString lock = config.filePath(QStringLiteral("NumbravaApp/NumbravaApp.running"));
    const QString holdPath = config.filePath(QStringLiteral("hold"));
    const QString logPath = config.filePath(QStringLiteral("syncs"));
    QVERIFY(QDir().mkpath(QFileInfo(ini).path()));
    const QByteArray good = "[GameAlgorithm]\nGameAlgorithm4x4score=7\n";
    {
        QFile file(ini);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(good);
    }
    QProcessEnvironment environment = gameEnvironment(weston, config.path());
    environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(NUMBRAVA_SLOWSYNC));
    environment.insert(QStringLiteral("NUMBRAVA_HOLD_SYNC_FILE"), holdPath);
    environment.insert(QStringLiteral("NUMBRAVA_SYNC_LOG"), logPath);
    environment.insert(QStringLiteral("ASAN_OPTIONS"),
                       environment.value(QStringLiteral("ASAN_OPTIONS")) +
                           QStringLiteral(":verify_asan_link_order=0"));
    QProcess game;
    ProtocolLog log;
    QVERIFY(startLogged(game, log, environment));
    QTRY_VERIFY_WITH_TIMEOUT(log.windowShown() || game.state() == QProcess::NotRunning, 30000);
    QVERIFY2(log.windowShown(), "the window was not shown");

    QVERIFY(QFile(holdPath).open(QIODevice::WriteOnly));
    game.terminate();
    QVERIFY(QTest::qWaitFor(
        [&] { return writesNewFileIn(game.processId(), QFileInfo(ini).path()); }, 20000));
    weston.kill();
    // The game waits for its save, and does not touch the good file yet.
    QVERIFY(!game.waitForFinished(2000));
    QCOMPARE(QFile(ini).size(), qint64(good.size()));

    QFile::remove(holdPath);
    QVERIFY(game.waitForFinished(30000));
    QFile saved(ini);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QByteArray bytes = saved.readAll();
    QVERIFY(bytes.contains("GameAlgorithm4x4=4 "));
    QCOMPARE(bytes, syncedContents(logPath).value(syncedContents(logPath).size() - 1));
    QVERIFY(!QFile::exists(lock));
}

QTEST_GUILESS_MAIN(TestWayland)
#include "tst_wayland.moc"

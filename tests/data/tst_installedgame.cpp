#include "desktopentry.h"
#include "installedtree.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The installed game with a settings folder of its own, on the given Qt
// platform.
class InstalledGame
{
public:
    InstalledGame(const QString &program, const QString &platform)
        : m_program(program)
    {
        m_environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_config.path());
        m_environment.insert(QStringLiteral("QT_QPA_PLATFORM"), platform);
        m_process.setProcessChannelMode(QProcess::ForwardedChannels);
    }
    ~InstalledGame()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    // Leaves out every display the test itself may have.
    void forgetDisplays()
    {
        m_environment.remove(QStringLiteral("DISPLAY"));
        m_environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    }

    bool start()
    {
        m_process.setProcessEnvironment(m_environment);
        m_process.start(m_program, QStringList());
        return m_process.waitForStarted(10000);
    }

    // Another start of the same game for the same player.
    ToolRun startAnother() const { return runTool(m_program, {}, m_environment, 60000); }

    QProcess &process() { return m_process; }
    QString file(const QString &name) const
    {
        return m_config.filePath(QStringLiteral("NumbravaApp/") + name);
    }

private:
    QTemporaryDir m_config;
    QString m_program;
    QProcessEnvironment m_environment = QProcessEnvironment::systemEnvironment();
    QProcess m_process;
};

} // namespace

// The game runs from where `cmake --install` put it, with nothing from the
// build tree: with no display at all, and on an X display, where its window
// carries the class the desktop entry names and closing it ends the game
// cleanly.
class TestInstalledGame : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void startsWithoutDisplay();
    void windowMatchesDesktopEntryAndClosesCleanly();

private:
    QString program() const
    {
        return m_tree.path(InstalledTree::binDir() + QStringLiteral("/numbrava"));
    }

    InstalledTree m_tree;
};

void TestInstalledGame::initTestCase()
{
    const ToolRun run = m_tree.install();
    QVERIFY2(run.succeeded(), run.log().constData());
}

void TestInstalledGame::startsWithoutDisplay()
{
    InstalledGame game(program(), QStringLiteral("offscreen"));
    game.forgetDisplays();
    QVERIFY(game.start());
    // The running game holds its lock and answers later starts, which hand
    // over to it and end with 0.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(game.file(QStringLiteral("NumbravaApp.running"))),
                             30000);
    const ToolRun another = game.startAnother();
    QVERIFY2(another.succeeded(), another.log().constData());
    QCOMPARE(game.process().state(), QProcess::Running);
}

void TestInstalledGame::windowMatchesDesktopEntryAndClosesCleanly()
{
    const QString windowClass = desktopEntryKeys(m_tree.path(InstalledTree::desktopEntry()))
                                    .value(QStringLiteral("StartupWMClass"));
    QVERIFY(!windowClass.isEmpty());
    InstalledGame game(program(), QStringLiteral("xcb"));
    QVERIFY(game.start());

    // The desktop ties the window to the entry by its class.
    const ToolRun search = runTool(QStringLiteral("xdotool"),
                                   {QStringLiteral("search"), QStringLiteral("--sync"),
                                    QStringLiteral("--onlyvisible"), QStringLiteral("--class"),
                                    QLatin1Char('^') + windowClass + QLatin1Char('$')},
                                   QProcessEnvironment::systemEnvironment(), 60000);
    QVERIFY2(search.succeeded(), search.log().constData());
    const QString window = QString::fromLatin1(search.output).split(QLatin1Char('\n')).value(0);

    // Closed as a window manager's close button does: it saves, gives up
    // its lock and ends with 0.
    const ToolRun close = runTool(QStringLiteral(NUMBRAVA_X11CLOSEWINDOW), {window});
    QVERIFY2(close.succeeded(), close.log().constData());
    QVERIFY(game.process().waitForFinished(30000));
    QCOMPARE(game.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(game.process().exitCode(), 0);
    QVERIFY(QFile::exists(game.file(QStringLiteral("NumbravaApp.ini"))));
    QVERIFY(!QFile::exists(game.file(QStringLiteral("NumbravaApp.running"))));
}

QTEST_GUILESS_MAIN(TestInstalledGame)
#include "tst_installedgame.moc"

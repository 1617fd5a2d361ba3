#include "leftupright.h"
#include "portalsession.h"
#include "savedgame.h"
#include "threadhold.h"
#include "waylandgame.h"
#include "westonsession.h"
#include "x11session.h"

#include <QtTest>

#include <functional>
#include <signal.h>

namespace {

// Each round is a game of its own, so that a loss that comes only now and
// then shows too.
const int nRounds = 10;

const QStringList leftUpRight{QStringLiteral("Left"), QStringLiteral("Up"),
                              QStringLiteral("Right")};

// How the game is kept busy while the keys and the shortcut come: stopped
// as a whole; its GUI thread alone, as during a long piece of work on it,
// while the toolkit's threads go on reading the display's connection and the
// session bus; or the toolkit's threads that read the display's connection,
// so that the keys wait there unread while the GUI thread takes the
// shortcut.
enum Busy { GameStopped, GuiThreadHeld, DisplayReadersHeld };

void addBusyRows()
{
    QTest::addColumn<int>("busy");
    QTest::newRow("the game stopped") << int(GameStopped);
    QTest::newRow("its GUI thread held") << int(GuiThreadHeld);
    QTest::newRow("its display readers held") << int(DisplayReadersHeld);
}

// Keeps the game busy from start() to end(). The toolkit's threads that
// read the display's connection go by the name readers.
class BusyGame
{
public:
    BusyGame(GameProcess &game, Busy busy, const QByteArray &readers)
        : m_nPid(pid_t(game.process().processId()))
        , m_busy(busy)
        , m_hold(busy == GuiThreadHeld ? QVector<pid_t>{m_nPid}
                                       : ThreadHold::threadsNamed(m_nPid, readers))
    {
    }

    bool start() { return m_busy == GameStopped ? ::kill(m_nPid, SIGSTOP) == 0 : m_hold.hold(); }
    bool end() { return m_busy == GameStopped ? ::kill(m_nPid, SIGCONT) == 0 : m_hold.release(); }

private:
    pid_t m_nPid;
    Busy m_busy;
    ThreadHold m_hold;
};

// The session the nth game bound Esc in, once the desktop has confirmed the
// bind with its list; empty when that did not come.
QString boundSession(const PortalSession &portal, int nGame)
{
    if (!QTest::qWaitFor(
            [&] { return portal.callsNamed(QStringLiteral("ListShortcuts")).size() >= nGame; },
            30000))
        return QString();
    return portal.callsNamed(QStringLiteral("BindShortcuts"))
        .last()
        .toObject()
        .value(QStringLiteral("session"))
        .toString();
}

// The keys, then the desktop's Esc, all while the game is busy: the keys
// wait for it on its display connection, the shortcut on its session bus,
// and it then takes both. typeKeys types them and returns once the display
// server has sent them on. Where the game's bus thread runs, the shortcut
// has reached the game's side of the bus before the game goes on, as the
// ping that follows it tells.
// The step that failed, or an empty string when all went well.
QString typeThenQuitWhileBusy(GameProcess &game, Busy busy, const QByteArray &readers,
                              const PortalSession &portal, const QString &session,
                              const std::function<bool()> &typeKeys)
{
    BusyGame busyGame(game, busy, readers);
    if (!busyGame.start())
        return QStringLiteral("the game could not be made busy");
    QString failed;
    if (!typeKeys())
        failed = QStringLiteral("the compositor or X server did not send the keys on");
    else if (!portal.activate(QStringLiteral("escape")))
        failed = QStringLiteral("the desktop did not take the order to fire Esc");
    else if (!QTest::qWaitFor([&] { return portal.activationsSent(session) == 1; }, 20000))
        failed = QStringLiteral("the portal did not send the game Activated");
    else if (busy != GameStopped && !portal.answersPing(PortalSession::sessionOwner(session)))
        failed = QStringLiteral("the game's bus thread did not answer a ping");
    if (!busyGame.end() && failed.isEmpty())
        failed = QStringLiteral("the game could not be let go");
    return failed;
}

QString lossReport(const QStringList &losses)
{
    return QStringLiteral("steps lost in %1 of %2 rounds: ").arg(losses.size()).arg(nRounds) +
        losses.join(QStringLiteral("; "));
}

// The game has ended with 0; a round whose saved board is not the board
// after the three steps is added to losses. The board is read also when the
// game has not ended: the close save comes before the end.
void checkRound(GameProcess &game, int nRound, QStringList &losses)
{
    const bool bEnded = game.waitForExit();
    const std::vector<int> saved = boardValues(savedBoard(game));
    if (!isAfterLeftUpRight(saved))
        losses << QStringLiteral("round %1: %2")
                      .arg(nRound + 1)
                      .arg(boardChange(diagonalBoard(), saved));
    QVERIFY2(bEnded, qPrintable(QStringLiteral("the game did not end; ") + lossReport(losses)));
    QCOMPARE(game.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(game.process().exitCode(), 0);
}

} // namespace

// The system-wide Esc through the desktop portal comes over the session
// bus, apart from the keys, which come over the display's connection: keys
// typed just before it are all played and saved before the game quits, as
// a native Wayland client of weston and as an X client in a Wayland session
// (XWayland, played here by Xvfb), with the portal's front end and the
// fake desktop behind it.
class TestPortalKeysBeforeQuit : public QObject
{
    Q_OBJECT

private slots:
    void waylandStepsBeforeQuitAreSaved_data();
    void waylandStepsBeforeQuitAreSaved();
    void xwaylandStepsBeforeQuitAreSaved_data();
    void xwaylandStepsBeforeQuitAreSaved();
};

void TestPortalKeysBeforeQuit::waylandStepsBeforeQuitAreSaved_data()
{
    addBusyRows();
}

void TestPortalKeysBeforeQuit::waylandStepsBeforeQuitAreSaved()
{
    QFETCH(int, busy);
    PortalSession portal;
    QVERIFY2(portal.start(PortalSession::WithPortal), qPrintable(portal.failure()));
    QVERIFY2(portal.watchActivations(), "dbus-monitor (package dbus) did not start");
    WestonSession weston;
    QVERIFY2(weston.start(QSize(1024, 768), WestonSession::OnXDisplay),
             "weston (package weston) did not start");
    QVERIFY2(weston.takeXKeyboard(), "weston's window did not take the keyboard");
    // One key at a time, each sent on by the compositor before the next:
    // the toolkit's thread reads the first alone and waits for the GUI
    // thread before it reads on.
    const auto typeKeys = [&] {
        for (const QString &key : leftUpRight) {
            const int nPresses = weston.keyPressesSent();
            if (!xdotoolKey(key) ||
                !QTest::qWaitFor([&] { return weston.keyPressesSent() == nPresses + 1; }, 20000))
                return false;
        }
        return true;
    };

    QStringList losses;
    for (int nRound = 0; nRound < nRounds; ++nRound) {
        GameProcess game;
        SavedGame{4, diagonalBoard(), 0, 0, 16}.writeTo(game);
        const int nEntries = weston.keyboardEntriesSent();
        QVERIFY(launchOnWeston(game, weston, portal.address()));
        const QString session = boundSession(portal, nRound + 1);
        QVERIFY2(!session.isEmpty(), "the game did not bind Esc");
        QVERIFY2(QTest::qWaitFor([&] { return weston.keyboardEntriesSent() > nEntries; }, 30000),
                 "the game's window did not get the keyboard");
        // The window is active: c, a shortcut, switches to the classic
        // colours, which the game saves, and leaves the board as it is. The
        // toolkit takes shortcuts only once it has made the window active,
        // which may come after the keyboard.
        const int nPressesBefore = weston.keyPressesSent();
        const int nPressesOfC = pressUntilSaved({QStringLiteral("c")}, 6, [&] {
            return game.store()->value(QStringLiteral("MainWindow/pActionThemeClassic")).toBool();
        });
        QVERIFY2(nPressesOfC > 0, "the game did not take c");
        // On a busy machine a c typed again may still be on its way, and the
        // count of keys sent on below would take it for an arrow.
        QVERIFY2(
            QTest::qWaitFor([&] { return weston.keyPressesSent() == nPressesBefore + nPressesOfC; },
                            20000),
            "the compositor did not send every c on");

        // Qt's Wayland platform reads with two threads of this name.
        const QString failed =
            typeThenQuitWhileBusy(game, Busy(busy), "WaylandEventThr", portal, session, typeKeys);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        checkRound(game, nRound, losses);
        if (QTest::currentTestFailed())
            return;
    }
    QVERIFY2(losses.isEmpty(), qPrintable(lossReport(losses)));
}

void TestPortalKeysBeforeQuit::xwaylandStepsBeforeQuitAreSaved_data()
{
    addBusyRows();
}

void TestPortalKeysBeforeQuit::xwaylandStepsBeforeQuitAreSaved()
{
    QFETCH(int, busy);
    PortalSession portal;
    QVERIFY2(portal.start(PortalSession::WithPortal), qPrintable(portal.failure()));
    QVERIFY2(portal.watchActivations(), "dbus-monitor (package dbus) did not start");
    // xdotool ends once the X server has handled its keys, which the server
    // has then sent to the game.
    const auto typeKeys = [] { return xdotoolKeys(leftUpRight, 1); };

    QStringList losses;
    for (int nRound = 0; nRound < nRounds; ++nRound) {
        GameProcess game;
        SavedGame{4, diagonalBoard(), 0, 0, 16}.writeTo(game);
        game.setVariable(QStringLiteral("WAYLAND_DISPLAY"),
                         QStringLiteral("wayland-numbrava-test"));
        const QString window = startInWaylandSession(game, portal.address());
        QVERIFY2(!window.isEmpty(), "the game window did not appear");
        const QString session = boundSession(portal, nRound + 1);
        QVERIFY2(!session.isEmpty(), "the game did not bind Esc");
        GameProcess::xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});

        // Qt's X11 platform reads with one thread of this name.
        const QString failed =
            typeThenQuitWhileBusy(game, Busy(busy), "QXcbEventQueue", portal, session, typeKeys);
        QVERIFY2(failed.isEmpty(), qPrintable(failed));
        checkRound(game, nRound, losses);
        if (QTest::currentTestFailed())
            return;
    }
    QVERIFY2(losses.isEmpty(), qPrintable(lossReport(losses)));
}

QTEST_GUILESS_MAIN(TestPortalKeysBeforeQuit)
#include "tst_portalkeysbeforequit.moc"

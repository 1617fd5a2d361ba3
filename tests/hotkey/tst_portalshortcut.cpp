#include "atspisession.h"
#include "portalsession.h"
#include "waylandgame.h"
#include "westonsession.h"
#include "x11session.h"

namespace {

// The ways the stand-in desktop refuses a bind, as the answer it is told.
void addRefusalRows()
{
    QTest::addColumn<QString>("answer");
    QTest::newRow("cancelled by the user") << QStringLiteral("cancelled");
    QTest::newRow("a D-Bus error") << QStringLiteral("error");
    QTest::newRow("answered 0, bound nothing") << QStringLiteral("bound nothing");
}

} // namespace

// The system-wide Esc through the desktop portal's GlobalShortcuts, with the
// real front end and a fake desktop behind it: as a native Wayland client of a
// headless weston, and as an X client in a Wayland session (XWayland, played
// here by Xvfb), where the X key grab serves when the portal does not.
class TestPortalShortcut : public QObject
{
    Q_OBJECT

private slots:
    void waylandBindsActivatesAndCloses();
    void waylandRefusedBindKeepsPlaying_data();
    void waylandRefusedBindKeepsPlaying();
    void xwaylandPrefersThePortal();
    void xwaylandRefusedPortalFallsBackToTheGrab_data();
    void xwaylandRefusedPortalFallsBackToTheGrab();
    void withoutPortal_data();
    void withoutPortal();
};

void TestPortalShortcut::waylandBindsActivatesAndCloses()
{
    PortalSession portal;
    QVERIFY2(portal.start(PortalSession::WithPortal), qPrintable(portal.failure()));
    WestonSession weston;
    QVERIFY2(weston.start(QSize(1024, 768)), "weston (package weston) did not start");
    GameProcess game;
    QVERIFY(launchOnWeston(game, weston, portal.address()));

    QTRY_COMPARE_WITH_TIMEOUT(portal.callsNamed(QStringLiteral("BindShortcuts")).size(), 1, 30000);
    const QJsonObject bind = portal.callsNamed(QStringLiteral("BindShortcuts"))[0].toObject();
    const QJsonArray shortcuts = bind.value(QStringLiteral("shortcuts")).toArray();
    QCOMPARE(shortcuts.size(), 1);
    const QJsonObject shortcut = shortcuts[0].toObject();
    QCOMPARE(shortcut.value(QStringLiteral("preferred_trigger")).toString(),
             QStringLiteral("Escape"));
    QCOMPARE(shortcut.value(QStringLiteral("description")).toString(),
             QStringLiteral("Save the game and quit"));
    QCOMPARE(bind.value(QStringLiteral("parent_window")).toString(), QString());
    const QString session = bind.value(QStringLiteral("session")).toString();
    const QJsonObject create = portal.callsNamed(QStringLiteral("CreateSession")).last().toObject();
    // The bind is made in the session the game created. What the desktop
    // sees of the shortcuts the game also sends with the session depends on
    // the front end (1.16 hands them on, 1.20 drops them), so only the bind
    // counts here; KDE Plasma 5.27, which takes them there, has its own test.
    QCOMPARE(create.value(QStringLiteral("session")).toString(), session);
    // The bind is confirmed by the desktop's list.
    QTRY_COMPARE_WITH_TIMEOUT(portal.callsNamed(QStringLiteral("ListShortcuts")).size(), 1, 30000);

    QVERIFY(portal.activate(shortcut.value(QStringLiteral("id")).toString()));
    QVERIFY(game.waitForExit());
    QCOMPARE(game.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(game.process().exitCode(), 0);
    QVERIFY(hasBoard(game));
    // The session ends with the game.
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            for (const QJsonValue &close : portal.callsNamed(QStringLiteral("Close"))) {
                if (close.toObject().value(QStringLiteral("session")).toString() == session)
                    return true;
            }
            return false;
        }(),
        20000);
}

void TestPortalShortcut::waylandRefusedBindKeepsPlaying_data()
{
    addRefusalRows();
}

void TestPortalShortcut::waylandRefusedBindKeepsPlaying()
{
    QFETCH(QString, answer);
    PortalSession portal;
    QVERIFY2(portal.start(PortalSession::WithPortal), qPrintable(portal.failure()));
    QVERIFY(portal.setBindAnswer(answer));
    WestonSession weston;
    QVERIFY2(weston.start(QSize(1024, 768)), "weston (package weston) did not start");
    // A screen reader hears the status line, which tells the refusal.
    AtspiSession atspi;
    QVERIFY2(atspi.start(false, portal.address()), qPrintable(atspi.failure()));
    GameProcess game;
    QVERIFY(launchOnWeston(game, weston, portal.address()));

    QTRY_COMPARE_WITH_TIMEOUT(portal.callsNamed(QStringLiteral("BindShortcuts")).size(), 1, 30000);
    QVERIFY(atspi.waitForNotification(game.process().processId(), refusalNotice()));
    // The refused session is closed, and the game plays on. A headless
    // compositor has no keyboard, so the end of the session closes it.
    QTRY_COMPARE_WITH_TIMEOUT(portal.callsNamed(QStringLiteral("Close")).size(), 1, 30000);
    QCOMPARE(game.process().state(), QProcess::Running);
    game.process().terminate();
    QVERIFY(game.waitForExit());
    QCOMPARE(game.process().exitCode(), 0);
    QVERIFY(hasBoard(game));
}

void TestPortalShortcut::xwaylandPrefersThePortal()
{
    PortalSession portal;
    QVERIFY2(portal.start(PortalSession::WithPortal), qPrintable(portal.failure()));
    GameProcess game;
    game.setVariable(QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("wayland-numbrava-test"));
    const QString window = startInWaylandSession(game, portal.address());
    QVERIFY2(!window.isEmpty(), "the game window did not appear");
    QTRY_COMPARE_WITH_TIMEOUT(portal.callsNamed(QStringLiteral("BindShortcuts")).size(), 1, 30000);

    GameProcess::xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    QVERIFY(stepUntilSaved(game));
    const QString played = savedBoard(game);
    QVERIFY(portal.activate(QStringLiteral("escape")));
    QVERIFY(game.waitForExit());
    QCOMPARE(game.process().exitCode(), 0);
    QCOMPARE(savedBoard(game), played);
}

void TestPortalShortcut::xwaylandRefusedPortalFallsBackToTheGrab_data()
{
    addRefusalRows();
}

// Under XWayland a refused bind hands Esc to the X key grab: typed into
// another X client, it still reaches the game.
void TestPortalShortcut::xwaylandRefusedPortalFallsBackToTheGrab()
{
    QFETCH(QString, answer);
    PortalSession portal;
    QVERIFY2(portal.start(PortalSession::WithPortal), qPrintable(portal.failure()));
    QVERIFY(portal.setBindAnswer(answer));
    // A screen reader hears the status line, which tells the refusal.
    AtspiSession atspi;
    QVERIFY2(atspi.start(true, portal.address()), qPrintable(atspi.failure()));
    GameProcess game;
    const QString window = startInWaylandSession(game, portal.address());
    QVERIFY2(!window.isEmpty(), "the game window did not appear");
    QTRY_COMPARE_WITH_TIMEOUT(portal.callsNamed(QStringLiteral("BindShortcuts")).size(), 1, 30000);
    QVERIFY(atspi.waitForNotification(game.process().processId(), refusalNotice()));
    // The refused session is closed before the grab takes over.
    QTRY_COMPARE_WITH_TIMEOUT(portal.callsNamed(QStringLiteral("Close")).size(), 1, 30000);
    GameProcess::xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    QVERIFY(stepUntilSaved(game));
    quitFromAnotherXClient(game);
}

void TestPortalShortcut::withoutPortal_data()
{
    QTest::addColumn<bool>("bBus");
    QTest::addColumn<int>("parts");
    QTest::newRow("a portal without global shortcuts")
        << true << int(PortalSession::PortalWithoutShortcuts);
    QTest::newRow("a session bus without the portal") << true << int(PortalSession::BusOnly);
    QTest::newRow("no session bus") << false << int(PortalSession::BusOnly);
}

// The portal is looked for and not found: the X key grab takes over, and
// nothing waits for an answer that does not come.
void TestPortalShortcut::withoutPortal()
{
    QFETCH(bool, bBus);
    QFETCH(int, parts);
    PortalSession portal;
    if (bBus)
        QVERIFY2(portal.start(PortalSession::Parts(parts)), qPrintable(portal.failure()));
    QTemporaryDir noBus;
    GameProcess game;
    const QString window = startInWaylandSession(game,
                                                 bBus ? portal.address()
                                                      : QStringLiteral("unix:path=") +
                                                         noBus.filePath(QStringLiteral("bus")));
    QVERIFY2(!window.isEmpty(), "the game window did not appear");
    GameProcess::xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    QVERIFY(stepUntilSaved(game));
    quitFromAnotherXClient(game);
}

QTEST_GUILESS_MAIN(TestPortalShortcut)
#include "tst_portalshortcut.moc"

#include "atspisession.h"
#include "kdesession.h"
#include "waylandgame.h"
#include "westonsession.h"
#include "x11session.h"

namespace {

enum class Where { NativeWayland, XWayland };

// The game in the Wayland session on the KDE desktop's bus: the X window of
// the XWayland game, "native" for the weston client, empty when it did not
// start.
QString startGame(GameProcess &game, WestonSession &weston, const KdeSession &kde, Where where)
{
    if (where == Where::XWayland) {
        game.setVariable(QStringLiteral("WAYLAND_DISPLAY"),
                         QStringLiteral("wayland-numbrava-test"));
        return startInWaylandSession(game, kde.address());
    }
    if (!weston.start(QSize(1024, 768)) || !launchOnWeston(game, weston, kde.address()))
        return QString();
    return QStringLiteral("native");
}

} // namespace

// The system-wide Esc on Debian's real KDE Plasma path (Plasma 5.27 on Debian
// 12, 6.3 on Debian 13): the portal front end, KDE's back end and its
// shortcut daemon, which nobody here wrote.
class TestKdeShortcut : public QObject
{
    Q_OBJECT

private slots:
    void boundAndActivatedThroughKde_data();
    void boundAndActivatedThroughKde();
    void failedBindLeavesEscToTheGrab_data();
    void failedBindLeavesEscToTheGrab();
};

void TestKdeShortcut::boundAndActivatedThroughKde_data()
{
    QTest::addColumn<int>("where");
    QTest::newRow("native Wayland on weston") << int(Where::NativeWayland);
    QTest::newRow("XWayland") << int(Where::XWayland);
}

// The shortcut shows in kglobalaccel under the session's component; pressing
// it there (what kglobalaccel does for the key) makes the game save and end.
void TestKdeShortcut::boundAndActivatedThroughKde()
{
    QFETCH(int, where);
    KdeSession kde;
    QVERIFY2(kde.start(KdeSession::Everything), qPrintable(kde.failure()));
    WestonSession weston;
    GameProcess game;
    const QString window = startGame(game, weston, kde, Where(where));
    QVERIFY2(!window.isEmpty(), "the game did not start");

    QString component;
    QVERIFY2(QTest::qWaitFor(
                 [&] {
                     component = kde.componentWith(QStringLiteral("escape"));
                     return !component.isEmpty();
                 },
                 30000),
             qPrintable(QStringLiteral("kglobalaccel holds no shortcut of the game; the back end "
                                       "saw:\n") +
                        kde.backEndLog()));
    // The bind is confirmed before the key is pressed.
    QVERIFY(
        QTest::qWaitFor([&] { return kde.backEndCalled(QStringLiteral("ListShortcuts")); }, 30000));

    QString played;
    if (Where(where) == Where::XWayland) {
        GameProcess::xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
        QVERIFY(stepUntilSaved(game));
        played = savedBoard(game);
    }
    QVERIFY(kde.invoke(component, QStringLiteral("escape")));
    QVERIFY(game.waitForExit());
    QCOMPARE(game.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(game.process().exitCode(), 0);
    QVERIFY(hasBoard(game));
    if (!played.isEmpty())
        QCOMPARE(savedBoard(game), played);

    // The conversation as the real back end and the bus saw it, for the record.
    if (Where(where) == Where::XWayland) {
        qInfo("KDE's back end:\n%s", qPrintable(kde.backEndLog()));
        const QStringList activation = kde.busMessages(
            {QStringLiteral("GlobalShortcuts"), QStringLiteral("member=Response"),
             QStringLiteral("invokeShortcut"), QStringLiteral("globalShortcutPressed"),
             QStringLiteral("doRegister"), QStringLiteral("setShortcut")});
        qInfo("On the bus:\n%s", qPrintable(activation.join(QLatin1Char('\n'))));
    }
}

void TestKdeShortcut::failedBindLeavesEscToTheGrab_data()
{
    QTest::addColumn<int>("nParts");
    QTest::addColumn<bool>("bDaemonLate");
    // Whether the game can know: without kglobalaccel KDE still answers that
    // the key is bound.
    QTest::addColumn<bool>("bToldRefused");
    QTest::newRow("kglobalaccel absent") << int(KdeSession::BackEnd) << false << false;
    QTest::newRow("kglobalaccel slow to start") << int(KdeSession::BackEnd) << true << false;
    QTest::newRow("KDE back end absent") << int(KdeSession::ShortcutDaemon) << false << true;
}

// Where KDE cannot bind the key, for all it answers, Esc typed into another X
// window still reaches the XWayland game through its X key grab, and nothing
// waits for the desktop.
void TestKdeShortcut::failedBindLeavesEscToTheGrab()
{
    QFETCH(int, nParts);
    QFETCH(bool, bDaemonLate);
    QFETCH(bool, bToldRefused);
    KdeSession kde;
    QVERIFY2(kde.start(nParts), qPrintable(kde.failure()));
    AtspiSession atspi;
    QVERIFY2(atspi.start(true, kde.address()), qPrintable(atspi.failure()));
    WestonSession weston;
    GameProcess game;
    const QString window = startGame(game, weston, kde, Where::XWayland);
    QVERIFY2(!window.isEmpty(), "the game window did not appear");
    // The status line tells a refusal, which a screen reader hears.
    if (bToldRefused)
        QVERIFY(atspi.waitForNotification(game.process().processId(), refusalNotice()));
    if (nParts & KdeSession::BackEnd) {
        QVERIFY(QTest::qWaitFor([&] { return kde.backEndCalled(QStringLiteral("BindShortcuts")); },
                                30000));
    }
    if (bDaemonLate)
        QVERIFY2(kde.startShortcutDaemon(), qPrintable(kde.failure()));

    GameProcess::xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    QVERIFY(stepUntilSaved(game));
    const QString played = savedBoard(game);
    quitFromAnotherXClient(game);
    QCOMPARE(savedBoard(game), played);
}

QTEST_GUILESS_MAIN(TestKdeShortcut)
#include "tst_kdeshortcut.moc"

#include "fakehotkeybackend.h"
#include "qxtglobalshortcut.h"
#include "qxtglobalshortcut_p.h"
#include "warninglog.h"
#include "x11clientprocess.h"
#include "xdotool.h"

#include <QApplication>
#include <QtTest>

#include <memory>

using Pair = FakeHotKeyBackend::Pair;

namespace {

// QApplication keeps references to both for its whole life.
int argc = 1;
char programName[] = "tst_x11applicationend";
char *argv[] = {programName, nullptr};

QKeySequence escape()
{
    return QKeySequence(QStringLiteral("Esc"));
}

} // namespace

// Shortcuts that outlive the application object on a real X server: the
// display connection closes with the application, and no shortcut may use it
// afterwards. Each test makes and ends its own applications.
class TestX11ApplicationEnd : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void shortcutOutlivesApplication_data();
    void shortcutOutlivesApplication();
    void applicationEndReleasesEveryBinding();
    void nextApplicationBindsAgain();
};

void TestX11ApplicationEnd::cleanup()
{
    QxtGlobalShortcutPrivate::setBackend(nullptr);
    QVERIFY(QxtGlobalShortcutPrivate::registeredShortcuts.isEmpty());
    QCOMPARE(QxtGlobalShortcutPrivate::filterUsers, 0);
    QVERIFY(!QxtGlobalShortcutPrivate::backend());
}

void TestX11ApplicationEnd::shortcutOutlivesApplication_data()
{
    QTest::addColumn<bool>("rebind");
    QTest::addColumn<QStringList>("warnings");

    QTest::newRow("destroyed") << false << QStringList();
    // With no application left there is no system to ask, so the binding is
    // refused, and the refused key is not released either.
    QTest::newRow("rebound, then destroyed")
        << true << QStringList({registerWarning("Esc"), unregisterWarning("Esc")});
}

void TestX11ApplicationEnd::shortcutOutlivesApplication()
{
    QFETCH(bool, rebind);
    QFETCH(QStringList, warnings);

    auto application = std::make_unique<QApplication>(argc, argv);
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    auto shortcut = std::make_unique<QxtGlobalShortcut>(escape());
    QCOMPARE(QxtGlobalShortcutPrivate::registeredShortcuts.keys(), QList<Pair>{Pair(0x1B, 0)});

    WarningLog log;
    application.reset();
    QVERIFY(QxtGlobalShortcutPrivate::registeredShortcuts.isEmpty());
    QVERIFY(!QxtGlobalShortcutPrivate::backend());
    // Nothing is bound any more, and Esc is free for everyone else.
    QCOMPARE(shortcut->shortcut(), QKeySequence());
    X11ClientProcess grabber(x11GrabberProgram(), {QStringLiteral("Escape")});
    QCOMPARE(grabber.start(), QStringLiteral("grabbed"));

    if (rebind) {
        QVERIFY(!shortcut->setShortcut(escape()));
        QCOMPARE(shortcut->shortcut(), escape());
    }
    shortcut.reset();
    QCOMPARE(log.warnings(), warnings);
}

void TestX11ApplicationEnd::applicationEndReleasesEveryBinding()
{
    auto application = std::make_unique<QApplication>(argc, argv);
    FakeHotKeyBackend backend;
    QxtGlobalShortcutPrivate::setBackend(&backend);

    const Pair escPair(0x1B, 0);
    const Pair f5Pair(0x74, 0x0006);
    auto esc = std::make_unique<QxtGlobalShortcut>(escape());
    auto f5 = std::make_unique<QxtGlobalShortcut>(QKeySequence(QStringLiteral("Ctrl+Shift+F5")));
    WarningLog log;
    // Held already, so refused: not this object's to release.
    auto refused = std::make_unique<QxtGlobalShortcut>(escape());
    QCOMPARE(backend.m_held, QSet<Pair>({escPair, f5Pair}));

    application.reset();
    QCOMPARE(QSet<Pair>(backend.m_releases.cbegin(), backend.m_releases.cend()),
             QSet<Pair>({escPair, f5Pair}));
    QCOMPARE(backend.m_releases.size(), 2);
    QVERIFY(backend.m_held.isEmpty());
    QVERIFY(QxtGlobalShortcutPrivate::registeredShortcuts.isEmpty());
    QCOMPARE(esc->shortcut(), QKeySequence());
    QCOMPARE(f5->shortcut(), QKeySequence());
    QCOMPARE(refused->shortcut(), escape());

    // Their own ends ask the system for nothing more.
    esc.reset();
    f5.reset();
    refused.reset();
    QCOMPARE(backend.m_releases.size(), 2);
    QCOMPARE(log.warnings(), QStringList({registerWarning("Esc"), unregisterWarning("Esc")}));
}

void TestX11ApplicationEnd::nextApplicationBindsAgain()
{
    auto application = std::make_unique<QApplication>(argc, argv);
    auto previous = std::make_unique<QxtGlobalShortcut>(escape());
    application.reset();

    application = std::make_unique<QApplication>(argc, argv);
    QxtGlobalShortcut current(escape());
    QSignalSpy activated(&current, SIGNAL(activated()));
    QCOMPARE(QxtGlobalShortcutPrivate::registeredShortcuts.keys(), QList<Pair>{Pair(0x1B, 0)});

    // The one left over from the first application ends in the second: it
    // takes neither the new grab nor the event filter with it.
    previous.reset();
    QCOMPARE(QxtGlobalShortcutPrivate::filterUsers, 1);
    QVERIFY(xdotoolKey(QStringLiteral("Escape")));
    QTRY_COMPARE(activated.count(), 1);
}

QTEST_APPLESS_MAIN(TestX11ApplicationEnd)
#include "tst_x11applicationend.moc"

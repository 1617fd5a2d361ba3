/*
 * Binds shortcuts on a live X server and judges them by activated() signals, logged warnings and
 * whether helper processes can grab the same keys. Most tests are driven by a table of sequences,
 * key names and lock masks. Typed keys travel through the server and are waited for, while
 * filterDecodesKeyPress() hands a built event straight to the event dispatcher. The lock state
 * belongs to the server and outlives a test, so cleanup() has to switch the locks off before the
 * next row runs.
 */
#include "qxtglobalshortcut.h"
#include "qxtglobalshortcut_p.h"
#include "warninglog.h"
#include "x11clientprocess.h"
#include "x11keyboardmap.h"
#include "xdotool.h"

#include <QAbstractEventDispatcher>
#include <QGuiApplication>
#include <QX11Info>
#include <QtTest>

#include <X11/keysym.h>
#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace {

QKeySequence escape()
{
    return QKeySequence(QStringLiteral("Esc"));
}

// The modifier bit that Num Lock sits on depends on the server's keyboard mapping, so it is looked
// up rather than assumed. The result is 0 when no modifier carries the key.
quint16 numLockMask()
{
    return X11KeyboardMap(QX11Info::connection()).modifierMask(XK_Num_Lock);
}

// The modifier and lock state the server keeps for the keyboard.
quint16 keyboardState()
{
    xcb_connection_t *pConnection = QX11Info::connection();
    xcb_query_pointer_reply_t *pReply = xcb_query_pointer_reply(
        pConnection, xcb_query_pointer(pConnection, QX11Info::appRootWindow()), nullptr);
    // The low eight bits are Shift, Lock, Control and Mod1 to Mod5; the mouse buttons lie above
    // them and are cut off. A failed query gives 0, the same as no modifier being active.
    const quint16 state = pReply ? pReply->mask & 0xFF : 0;
    // xcb hands the reply over to the caller, who frees it; free() accepts the null of a failed
    // query.
    std::free(pReply);
    return state;
}

} // namespace

// The X11 back end on a real X server: real key presses typed by another
// client while a third one has the focus, and other clients holding the keys.
class TestX11HotKey : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void keyPressActivates_data();
    void keyPressActivates();
    void keypadWithNumLockTypesDigits_data();
    void keypadWithNumLockTypesDigits();
    void filterDecodesKeyPress_data();
    void filterDecodesKeyPress();
    void secondBindingInProcessRefused();
    void refusedWhileAnotherClientGrabs();
    void refusalGivesBackTheOtherKeys_data();
    void refusalGivesBackTheOtherKeys();
    void releaseFreesEveryGrab_data();
    void releaseFreesEveryGrab();

private:
    // A member, so that the focused window outlives initTestCase() and is still there when the
    // tests type their keys.
    std::unique_ptr<X11ClientProcess> m_pFocusWindow;
};

void TestX11HotKey::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    // With a mask of 0 the Num Lock rows would merely repeat the rows without a lock, and
    // cleanup() could not notice Num Lock left on.
    QVERIFY(numLockMask() != 0);
    // The keys are typed while another client's window has the focus.
    m_pFocusWindow = std::make_unique<X11ClientProcess>(x11FocusWindowProgram(), QStringList());
    QCOMPARE(m_pFocusWindow->start(), QStringLiteral("focused"));
}

// Runs after every data row, once the row's local shortcuts are destroyed. An entry or filter user
// still counted here therefore belongs to a shortcut that did not clean up after itself.
void TestX11HotKey::cleanup()
{
    const quint16 state = keyboardState();
    // A lock key toggles, so it is pressed only when its bit is set; an unconditional press would
    // switch the lock on for the next row.
    if (state & XCB_MOD_MASK_LOCK) {
        QVERIFY(xdotoolKey(QStringLiteral("Caps_Lock")));
    }
    if (state & numLockMask()) {
        QVERIFY(xdotoolKey(QStringLiteral("Num_Lock")));
    }
    // The state is queried again because the earlier value predates the key presses above.
    QCOMPARE(keyboardState() & (XCB_MOD_MASK_LOCK | numLockMask()), 0);
    QVERIFY(QxtGlobalShortcutPrivate::registeredShortcuts.isEmpty());
    QCOMPARE(QxtGlobalShortcutPrivate::filterUsers, 0);
}

void TestX11HotKey::keyPressActivates_data()
{
    QTest::addColumn<QKeySequence>("sequence");
    QTest::addColumn<QString>("keys");
    // An empty lockKey means that the row types its keys without touching a lock.
    QTest::addColumn<QString>("lockKey");

    QTest::newRow("Esc") << escape() << QStringLiteral("Escape") << QString();
    QTest::newRow("Esc with Caps Lock on")
        << escape() << QStringLiteral("Escape") << QStringLiteral("Caps_Lock");
    QTest::newRow("Esc with Num Lock on")
        << escape() << QStringLiteral("Escape") << QStringLiteral("Num_Lock");
    QTest::newRow("Ctrl+Shift+F5") << QKeySequence(QStringLiteral("Ctrl+Shift+F5"))
                                   << QStringLiteral("ctrl+shift+F5") << QString();
    QTest::newRow("Alt+Meta+A") << QKeySequence(QStringLiteral("Alt+Meta+A"))
                                << QStringLiteral("alt+super+a") << QString();
    QTest::newRow("Alt+Meta+A with Caps Lock on")
        << QKeySequence(QStringLiteral("Alt+Meta+A")) << QStringLiteral("alt+super+a")
        << QStringLiteral("Caps_Lock");

    // One virtual key covers the main key and the keypad's twin; the keypad
    // types its cursor keys only with Num Lock off.
    const QKeySequence returnKey(Qt::Key_Return);
    QTest::newRow("Return") << returnKey << QStringLiteral("Return") << QString();
    QTest::newRow("Return by the keypad's Enter")
        << returnKey << QStringLiteral("KP_Enter") << QString();
    // Num Lock does not change what the keypad's Enter types, unlike the cursor keys, so this
    // press still has to activate the binding.
    QTest::newRow("Return by the keypad's Enter with Num Lock on")
        << returnKey << QStringLiteral("KP_Enter") << QStringLiteral("Num_Lock");
    // The reverse of the rows above: a binding made with Key_Enter also answers to the main Return
    // key.
    QTest::newRow("keypad Enter by Return")
        << QKeySequence(Qt::Key_Enter) << QStringLiteral("Return") << QString();
    QTest::newRow("Home") << QKeySequence(Qt::Key_Home) << QStringLiteral("Home") << QString();
    QTest::newRow("Home by the keypad")
        << QKeySequence(Qt::Key_Home) << QStringLiteral("KP_Home") << QString();
    QTest::newRow("Home by the keypad with Caps Lock on")
        << QKeySequence(Qt::Key_Home) << QStringLiteral("KP_Home") << QStringLiteral("Caps_Lock");
    QTest::newRow("Ctrl+Home by the keypad")
        << QKeySequence(QStringLiteral("Ctrl+Home")) << QStringLiteral("ctrl+KP_Home") << QString();
    QTest::newRow("End by the keypad")
        << QKeySequence(Qt::Key_End) << QStringLiteral("KP_End") << QString();
    QTest::newRow("PageUp by the keypad")
        << QKeySequence(Qt::Key_PageUp) << QStringLiteral("KP_Prior") << QString();
    QTest::newRow("PageDown by the keypad")
        << QKeySequence(Qt::Key_PageDown) << QStringLiteral("KP_Next") << QString();
    QTest::newRow("Insert by the keypad")
        << QKeySequence(Qt::Key_Insert) << QStringLiteral("KP_Insert") << QString();
    QTest::newRow("Delete by the keypad")
        << QKeySequence(Qt::Key_Delete) << QStringLiteral("KP_Delete") << QString();
    QTest::newRow("Left by the keypad")
        << QKeySequence(Qt::Key_Left) << QStringLiteral("KP_Left") << QString();
    QTest::newRow("Up by the keypad")
        << QKeySequence(Qt::Key_Up) << QStringLiteral("KP_Up") << QString();
    QTest::newRow("Right by the keypad")
        << QKeySequence(Qt::Key_Right) << QStringLiteral("KP_Right") << QString();
    QTest::newRow("Down by the keypad")
        << QKeySequence(Qt::Key_Down) << QStringLiteral("KP_Down") << QString();
    // With Num Lock off the keypad's 5 types KP_Begin, which counts as the twin of Clear.
    QTest::newRow("Clear by the keypad's 5")
        << QKeySequence(Qt::Key_Clear) << QStringLiteral("KP_Begin") << QString();
}

void TestX11HotKey::keyPressActivates()
{
    QFETCH(QKeySequence, sequence);
    QFETCH(QString, keys);
    QFETCH(QString, lockKey);

    // The constructor below already binds the key, so the log has to exist before it to catch a
    // refusal.
    WarningLog log;
    QxtGlobalShortcut shortcut(sequence);
    QSignalSpy activated(&shortcut, SIGNAL(activated()));
    QVERIFY(log.warnings().isEmpty());

    if (!lockKey.isEmpty()) {
        const quint16 unlocked = keyboardState();
        QVERIFY(xdotoolKey(lockKey));
        // Proves that the lock press changed the server's state. Without this check a lost press
        // would let the row pass as a plain one.
        QVERIFY(keyboardState() != unlocked);
    }
    QVERIFY(xdotoolKey(keys));
    // The press comes back through the server and the event loop, so the signal is waited for.
    QTRY_COMPARE(activated.count(), 1);
}

void TestX11HotKey::keypadWithNumLockTypesDigits_data()
{
    QTest::addColumn<QKeySequence>("sequence");
    QTest::addColumn<QString>("keypadKey");

    QTest::newRow("Home") << QKeySequence(Qt::Key_Home) << QStringLiteral("KP_Home");
    QTest::newRow("Left") << QKeySequence(Qt::Key_Left) << QStringLiteral("KP_Left");
    QTest::newRow("Delete") << QKeySequence(Qt::Key_Delete) << QStringLiteral("KP_Delete");
    QTest::newRow("Clear") << QKeySequence(Qt::Key_Clear) << QStringLiteral("KP_Begin");
}

void TestX11HotKey::keypadWithNumLockTypesDigits()
{
    QFETCH(QKeySequence, sequence);
    QFETCH(QString, keypadKey);

    QxtGlobalShortcut shortcut(sequence);
    QSignalSpy activated(&shortcut, SIGNAL(activated()));
    // Activations come in the order of the presses: once the marker's has
    // come, so would the keypad key's.
    QxtGlobalShortcut marker(QKeySequence(Qt::Key_F1));
    QSignalSpy markerActivated(&marker, SIGNAL(activated()));

    // Relies on Num Lock being off at this point, as cleanup() leaves it; otherwise this press
    // would switch it off and the keypad key would activate the binding.
    QVERIFY(xdotoolKey(QStringLiteral("Num_Lock")));
    QVERIFY(xdotoolKey(keypadKey));
    QVERIFY(xdotoolKey(QStringLiteral("F1")));
    // The marker is pressed with Num Lock on too, so its arrival also shows that the lock does not
    // block bindings in general.
    QTRY_COMPARE(markerActivated.count(), 1);
    QCOMPARE(activated.count(), 0);

    // The same key with Num Lock off is the binding's.
    QVERIFY(xdotoolKey(QStringLiteral("Num_Lock")));
    QVERIFY(xdotoolKey(keypadKey));
    // Shows that the count of 0 above was due to Num Lock and not to a binding that never worked.
    QTRY_COMPARE(activated.count(), 1);
}

// Each row describes one hand-made event and how often it must activate a binding on plain Esc.
// The Num Lock mask is read from the server while the table is built, so the application must
// already be running.
void TestX11HotKey::filterDecodesKeyPress_data()
{
    QTest::addColumn<int>("responseType");
    QTest::addColumn<uint>("keysym");
    QTest::addColumn<int>("state");
    QTest::addColumn<bool>("onRoot");
    QTest::addColumn<int>("activations");

    const int press = XCB_KEY_PRESS;
    QTest::newRow("Escape") << press << uint(XK_Escape) << 0 << true << 1;
    QTest::newRow("Escape with Caps Lock")
        << press << uint(XK_Escape) << int(XCB_MOD_MASK_LOCK) << true << 1;
    QTest::newRow("Escape with Num Lock")
        << press << uint(XK_Escape) << int(numLockMask()) << true << 1;
    // The button bit is 0x100, above the eight modifier bits, and must not make the state look
    // like a different combination.
    QTest::newRow("Escape with a mouse button down")
        << press << uint(XK_Escape) << int(XCB_BUTTON_MASK_1) << true << 1;
    // Shift is a real modifier and not a lock, so it makes this another combination than the bound
    // one.
    QTest::newRow("Shift+Escape") << press << uint(XK_Escape) << int(XCB_MOD_MASK_SHIFT) << true
                                  << 0;
    QTest::newRow("another key") << press << uint(XK_F1) << 0 << true << 0;
    QTest::newRow("release") << int(XCB_KEY_RELEASE) << uint(XK_Escape) << 0 << true << 0;
    // The server sets the top bit of the type on events made with SendEvent: a key press, type 2,
    // arrives as 0x82. Such an event must not activate anything.
    QTest::newRow("sent by another client") << (press | 0x80) << uint(XK_Escape) << 0 << true << 0;
    QTest::newRow("in another window") << press << uint(XK_Escape) << 0 << false << 0;
}

void TestX11HotKey::filterDecodesKeyPress()
{
    QFETCH(int, responseType);
    QFETCH(uint, keysym);
    QFETCH(int, state);
    QFETCH(bool, onRoot);
    QFETCH(int, activations);

    QxtGlobalShortcut shortcut(escape());
    QSignalSpy activated(&shortcut, SIGNAL(activated()));

    const xcb_window_t root = QX11Info::appRootWindow();
    xcb_key_press_event_t event = {};
    event.response_type = quint8(responseType);
    // value(0) gives 0 when the keyboard has no key for the keysym. Real keycodes start at 8, so
    // the check below catches that case before a meaningless event is delivered.
    event.detail = X11KeyboardMap(QX11Info::connection()).keycodes(keysym).value(0);
    QVERIFY(event.detail != 0);
    event.root = root;
    // Any window but the root stands for one of the program's own.
    event.event = onRoot ? root : root + 1;
    event.state = quint16(state);
    long result = 0;
    // The filter must return false even for a press that activates the shortcut, so the event is
    // not withheld from the rest of the program.
    QVERIFY(!QAbstractEventDispatcher::instance()->filterNativeEvent("xcb_generic_event_t", &event,
                                                                     &result));
    // A plain compare is enough, since the signal has to be emitted during the filter call itself.
    QCOMPARE(activated.count(), activations);
}

void TestX11HotKey::secondBindingInProcessRefused()
{
    QxtGlobalShortcut first(escape());
    QSignalSpy activated(&first, SIGNAL(activated()));

    // Created after the first binding, so the log covers the second shortcut alone.
    WarningLog log;
    {
        // The inner scope ends the second shortcut before the log is read: the refused
        // setShortcut() gives the first warning, the destructor the other.
        QxtGlobalShortcut second;
        QVERIFY(!second.setShortcut(escape()));
    }
    QCOMPARE(log.warnings(), QStringList({registerWarning("Esc"), unregisterWarning("Esc")}));

    // The second one's end left the first one's grab alone.
    QVERIFY(xdotoolKey(QStringLiteral("Escape")));
    QTRY_COMPARE(activated.count(), 1);
}

void TestX11HotKey::refusedWhileAnotherClientGrabs()
{
    X11ClientProcess grabber(x11GrabberProgram(), {QStringLiteral("Escape")});
    QCOMPARE(grabber.start(), QStringLiteral("grabbed"));

    WarningLog log;
    QxtGlobalShortcut shortcut(escape());
    QSignalSpy activated(&shortcut, SIGNAL(activated()));
    // The refusal happens in the constructor; the object survives it and is used again below.
    QCOMPARE(log.warnings(), QStringList{registerWarning("Esc")});
    QVERIFY(QxtGlobalShortcutPrivate::registeredShortcuts.isEmpty());

    // The lock variants it did get before the refusal were given back.
    X11ClientProcess lockGrabber(x11GrabberProgram(),
                                 {QStringLiteral("Escape"), QString::number(XCB_MOD_MASK_LOCK)});
    // The first grabber holds Escape without modifiers and does not conflict with this Caps Lock
    // variant. A refusal here could only come from a grab the shortcut had kept.
    QCOMPARE(lockGrabber.start(), QStringLiteral("grabbed"));
    // Has to stop before the retry, which needs the Caps Lock variant for itself.
    lockGrabber.stop();

    // Once the other client lets go, the key can be had.
    grabber.stop();
    // Setting the sequence again first lets go of the refused one, which logs the unregister
    // warning; the successful binding adds none.
    QVERIFY(shortcut.setShortcut(escape()));
    QCOMPARE(log.warnings(), QStringList({registerWarning("Esc"), unregisterWarning("Esc")}));
    QVERIFY(xdotoolKey(QStringLiteral("Escape")));
    QTRY_COMPARE(activated.count(), 1);
}

void TestX11HotKey::refusalGivesBackTheOtherKeys_data()
{
    QTest::addColumn<QKeySequence>("sequence");
    QTest::addColumn<QString>("heldKey");
    QTest::addColumn<QString>("otherKey");

    const QKeySequence returnKey(Qt::Key_Return);
    QTest::newRow("keypad's Enter held")
        << returnKey << QStringLiteral("KP_Enter") << QStringLiteral("Return");
    // Return and KP_Enter are each held once. Whichever of them the back end grabs first, one of
    // the two rows refuses it after the other key was already granted.
    QTest::newRow("main Return held")
        << returnKey << QStringLiteral("Return") << QStringLiteral("KP_Enter");
    QTest::newRow("keypad's Home held")
        << QKeySequence(Qt::Key_Home) << QStringLiteral("KP_Home") << QStringLiteral("Home");
}

void TestX11HotKey::refusalGivesBackTheOtherKeys()
{
    QFETCH(QKeySequence, sequence);
    QFETCH(QString, heldKey);
    QFETCH(QString, otherKey);

    X11ClientProcess holder(x11GrabberProgram(), {heldKey});
    QCOMPARE(holder.start(), QStringLiteral("grabbed"));

    WarningLog log;
    {
        QxtGlobalShortcut shortcut(sequence);
        // Checked while the shortcut still exists, so the empty table is the work of the refusal
        // and not of the destructor.
        QVERIFY(QxtGlobalShortcutPrivate::registeredShortcuts.isEmpty());
    }
    // The warnings name the sequence in its portable form, which does not depend on the language
    // of the system.
    const QString name = sequence.toString(QKeySequence::PortableText);
    QCOMPARE(log.warnings(), QStringList({registerWarning(name), unregisterWarning(name)}));

    // What the server had granted of the other key was given back.
    X11ClientProcess other(x11GrabberProgram(), {otherKey});
    // The holder is still running, so this grab succeeds only for a key that nobody has, the
    // shortcut included.
    QCOMPARE(other.start(), QStringLiteral("grabbed"));
}

void TestX11HotKey::releaseFreesEveryGrab_data()
{
    QTest::addColumn<QKeySequence>("sequence");
    QTest::addColumn<QString>("key");
    // The mask is the exact modifier state the helper grabs with; 0 is the key without any lock.
    QTest::addColumn<int>("mask");

    QTest::newRow("no lock") << escape() << QStringLiteral("Escape") << 0;
    QTest::newRow("Caps Lock") << escape() << QStringLiteral("Escape") << int(XCB_MOD_MASK_LOCK);
    QTest::newRow("Num Lock") << escape() << QStringLiteral("Escape") << int(numLockMask());
    QTest::newRow("Caps Lock and Num Lock")
        << escape() << QStringLiteral("Escape") << int(XCB_MOD_MASK_LOCK | numLockMask());
    QTest::newRow("keypad's Enter")
        << QKeySequence(Qt::Key_Return) << QStringLiteral("KP_Enter") << 0;
    QTest::newRow("keypad's Enter, Caps Lock and Num Lock")
        << QKeySequence(Qt::Key_Return) << QStringLiteral("KP_Enter")
        << int(XCB_MOD_MASK_LOCK | numLockMask());
    QTest::newRow("keypad's Home") << QKeySequence(Qt::Key_Home) << QStringLiteral("KP_Home") << 0;
    QTest::newRow("keypad's Home, Caps Lock")
        << QKeySequence(Qt::Key_Home) << QStringLiteral("KP_Home") << int(XCB_MOD_MASK_LOCK);
}

// Makes the same request twice: it must be refused while the shortcut lives and granted once it is
// gone. The first half shows that the shortcut really held this variant, without which the second
// would prove nothing.
void TestX11HotKey::releaseFreesEveryGrab()
{
    QFETCH(QKeySequence, sequence);
    QFETCH(QString, key);
    QFETCH(int, mask);
    // The mask travels as decimal text: Caps Lock alone is "2", and together with a Num Lock on
    // Mod2 (16) it is "18".
    const QStringList arguments{key, QString::number(mask)};
    {
        QxtGlobalShortcut shortcut(sequence);
        X11ClientProcess grabber(x11GrabberProgram(), arguments);
        QCOMPARE(grabber.start(), QStringLiteral("refused"));
    }
    X11ClientProcess grabber(x11GrabberProgram(), arguments);
    QCOMPARE(grabber.start(), QStringLiteral("grabbed"));
}

// An application object is needed here, as the X connection and the native event filter both
// depend on it.
QTEST_MAIN(TestX11HotKey)
#include "tst_x11hotkey.moc"

/*
 * Runs QxtGlobalShortcut against a fake back end that records claims, releases and decoded events,
 * so no test needs the real hot-key service. A test creates or rebinds shortcuts, then plays the
 * system's part by calling activateNative or refuseNative, or by sending a message through the
 * event dispatcher's filters. It checks the result in three places: the signals emitted, the
 * fake's records, and the static registry that maps a native pair to its shortcut. The registry,
 * the back-end pointer and the filter's user count are shared by the whole process, so init and
 * cleanup bracket each test and shortcuts must be gone before cleanup looks.
 */
#include "fakehotkeybackend.h"
#include "mynativeeventfilter.h"
#include "qxtglobalshortcut.h"
#include "qxtglobalshortcut_p.h"
#include "warninglog.h"

#include <QAbstractEventDispatcher>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

using Pair = FakeHotKeyBackend::Pair;

namespace {

// Native key first, modifier bits second: 27 with no bits is what the "Esc" row of
// bindClaimsTranslatedPair expects.
const Pair EscPair(27, 0);

// Null when nobody is registered for the pair. The lookup uses value(), which adds no entry, so
// asking does not disturb the checks that the registry is empty.
QxtGlobalShortcut *registeredFor(const Pair &pair)
{
    return QxtGlobalShortcutPrivate::registeredShortcuts.value(pair);
}

// Hands a native event to the installed filters as the event dispatcher does;
// true when one of them consumed it.
bool dispatchNative(const QByteArray &eventType, const Pair &pair)
{
    // The message can live on the stack because filterNativeEvent runs the filters before it
    // returns; they get it as an untyped pointer.
    FakeHotKeyBackend::Message message{pair.first, pair.second};
    long result = 0;
    return QAbstractEventDispatcher::instance()->filterNativeEvent(eventType, &message, &result);
}

// A filter installed for its lifetime. The dispatcher asks the filter
// installed last first, so a probe installed after the hot-key filter runs
// before it for as long as the hot-key filter is not installed again; it
// notes how many events the back end had decoded by then.
class ProbeFilter : public QAbstractNativeEventFilter
{
public:
    explicit ProbeFilter(const FakeHotKeyBackend *pBackend)
        : m_pBackend(pBackend)
    {
        QAbstractEventDispatcher::instance()->installNativeEventFilter(this);
    }

    ~ProbeFilter() override { QAbstractEventDispatcher::instance()->removeNativeEventFilter(this); }

    // Notes the count and returns false, so the event goes on to the filters behind this one. An
    // entry therefore holds the count from before the hot-key filter handled that same event,
    // provided the probe is asked first.
    bool nativeEventFilter(const QByteArray &, void *, long *) override
    {
        m_decodeCallsSeen.append(m_pBackend->m_nDecodeCalls);
        return false;
    }

    QList<int> m_decodeCallsSeen;

private:
    // Not owned; the back end must outlive the probe.
    const FakeHotKeyBackend *m_pBackend;
};

} // namespace

// The shortcut's bookkeeping against a stand-in for the system's hot-key
// service.
class TestGlobalShortcut : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void bindClaimsTranslatedPair_data();
    void bindClaimsTranslatedPair();
    void refusedSecondBinding();
    void rebinding_data();
    void rebinding();
    void refusedReleaseAtDestructionForgetsEntry();
    void refusedReleaseAtRebindingClearsKey();
    void disabledShortcutEmitsNothing();
    void laterRefusalReachesItsShortcutOnly();
    void enabledSlots_data();
    void enabledSlots();
    void properties();
    void filterInstalledOnceAndRemovedAfterLast();
    void filterNeverConsumes_data();
    void filterNeverConsumes();
    void platformWithoutHotKeysRefuses();

private:
    // Owned here, while QxtGlobalShortcutPrivate is handed the bare pointer.
    std::unique_ptr<FakeHotKeyBackend> m_pBackend;
};

// QtTest calls this before each test function and each data row, so the recorded claims, releases
// and decode calls start from nothing every time. The fake must be in place before a test
// constructs its first shortcut, since a constructor given a sequence claims it at once.
void TestGlobalShortcut::init()
{
    m_pBackend = std::make_unique<FakeHotKeyBackend>();
    QxtGlobalShortcutPrivate::setBackend(m_pBackend.get());
}

// Also runs after a failed test. The pointer is withdrawn before the back end is deleted, so the
// static state is not left pointing at a dead object.
void TestGlobalShortcut::cleanup()
{
    QxtGlobalShortcutPrivate::setBackend(nullptr);
    m_pBackend.reset();
    // Every test has destroyed its shortcuts by now.
    QVERIFY(QxtGlobalShortcutPrivate::registeredShortcuts.isEmpty());
    // A count other than zero would mean that a shortcut was destroyed without giving up its use
    // of the event filter, which would carry over into the next test.
    QCOMPARE(QxtGlobalShortcutPrivate::filterUsers, 0);
}

// Modifier bits add up: Ctrl alone is 0x0002 in the Ctrl+K row, and Ctrl+Shift gives 0x0006, so
// Shift contributes 0x0004. The "bound" column is what shortcut() must report, which differs from
// the requested sequence when that has more than one key.
void TestGlobalShortcut::bindClaimsTranslatedPair_data()
{
    QTest::addColumn<QKeySequence>("sequence");
    QTest::addColumn<Pair>("pair");
    QTest::addColumn<QKeySequence>("bound");
    QTest::addColumn<bool>("releasedAtDestruction");

    QTest::newRow("Esc") << QKeySequence(QStringLiteral("Esc")) << EscPair
                         << QKeySequence(Qt::Key_Escape) << true;
    QTest::newRow("Ctrl+Shift+F5")
        << QKeySequence(QStringLiteral("Ctrl+Shift+F5")) << Pair(0x74, 0x0006)
        << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F5) << true;
    QTest::newRow("Alt+Meta+A") << QKeySequence(QStringLiteral("Alt+Meta+A")) << Pair(0x41, 0x0009)
                                << QKeySequence(Qt::ALT | Qt::META | Qt::Key_A) << true;
    QTest::newRow("multi-key sequence binds its first key")
        << QKeySequence(Qt::CTRL | Qt::Key_K, Qt::CTRL | Qt::Key_C) << Pair(0x4B, 0x0002)
        << QKeySequence(Qt::CTRL | Qt::Key_K) << true;
    // Key 0 means nothing to release, even when the system granted it.
    QTest::newRow("empty sequence") << QKeySequence() << Pair(0, 0) << QKeySequence() << false;
    // The native pair is (0, 0) as for the empty sequence, yet this one is released: what counts
    // is whether the Qt key is 0, not whether the translated pair is.
    QTest::newRow("keypad bit stays in the key")
        << QKeySequence(Qt::KeypadModifier | Qt::Key_5) << Pair(0, 0)
        << QKeySequence(Qt::KeypadModifier | Qt::Key_5) << true;
}

void TestGlobalShortcut::bindClaimsTranslatedPair()
{
    QFETCH(QKeySequence, sequence);
    QFETCH(Pair, pair);
    QFETCH(QKeySequence, bound);
    QFETCH(bool, releasedAtDestruction);

    WarningLog log;
    {
        // The inner scope ends the shortcut's life before the releases are checked. Even the empty
        // sequence is claimed and registered here, under (0, 0).
        QxtGlobalShortcut shortcut(sequence);
        QSignalSpy activated(&shortcut, SIGNAL(activated()));
        QCOMPARE(m_pBackend->m_claims, QList<Pair>{pair});
        QCOMPARE(shortcut.shortcut(), bound);
        QCOMPARE(registeredFor(pair), &shortcut);

        QxtGlobalShortcutPrivate::activateNative(pair.first, pair.second);
        QCOMPARE(activated.count(), 1);
    }
    // For the empty sequence no release is expected, but the registry entry must be gone all the
    // same.
    QCOMPARE(m_pBackend->m_releases, releasedAtDestruction ? QList<Pair>{pair} : QList<Pair>());
    QVERIFY(QxtGlobalShortcutPrivate::registeredShortcuts.isEmpty());
    QVERIFY(log.warnings().isEmpty());
}

// Two shortcuts want the same combination. The first keeps it through the second's failed claim
// and through the second's destruction.
void TestGlobalShortcut::refusedSecondBinding()
{
    const QKeySequence esc(QStringLiteral("Esc"));
    QxtGlobalShortcut first(esc);
    QSignalSpy firstActivated(&first, SIGNAL(activated()));

    // Opened after the first shortcut is bound, so it collects the warnings of the second one
    // alone.
    WarningLog log;
    auto second = std::make_unique<QxtGlobalShortcut>();
    QSignalSpy secondActivated(second.get(), SIGNAL(activated()));
    QVERIFY(!second->setShortcut(esc));
    QCOMPARE(log.warnings(), QStringList{registerWarning("Esc")});
    // The refused object still names what it asked for.
    QCOMPARE(second->shortcut(), esc);
    QCOMPARE(registeredFor(EscPair), &first);

    QxtGlobalShortcutPrivate::activateNative(EscPair.first, EscPair.second);
    QCOMPARE(firstActivated.count(), 1);
    QCOMPARE(secondActivated.count(), 0);

    // Destroying the refused shortcut still tries to unregister and warns, because it has kept the
    // key it asked for. That attempt must neither reach the back end nor remove the first
    // shortcut's entry.
    second.reset();
    QCOMPARE(log.warnings(), QStringList({registerWarning("Esc"), unregisterWarning("Esc")}));
    // The system was not asked to release what the second never held.
    QVERIFY(m_pBackend->m_releases.isEmpty());
    QCOMPARE(m_pBackend->m_held, QSet<Pair>{EscPair});
    QCOMPARE(registeredFor(EscPair), &first);

    QxtGlobalShortcutPrivate::activateNative(EscPair.first, EscPair.second);
    QCOMPARE(firstActivated.count(), 2);
}

void TestGlobalShortcut::rebinding_data()
{
    QTest::addColumn<bool>("firstRefused");
    QTest::addColumn<QKeySequence>("to");
    QTest::addColumn<Pair>("toPair");
    QTest::addColumn<QList<Pair>>("releases");
    QTest::addColumn<QStringList>("warnings");

    // Rebinding to the same sequence is not skipped: Esc is released and claimed afresh, so the
    // claims read Esc, Esc with one release.
    QTest::newRow("bound, to the same sequence")
        << false << QKeySequence(QStringLiteral("Esc")) << EscPair << QList<Pair>{EscPair}
        << QStringList();
    QTest::newRow("bound, to another sequence")
        << false << QKeySequence(QStringLiteral("Ctrl+Shift+F5")) << Pair(0x74, 0x0006)
        << QList<Pair>{EscPair} << QStringList();
    // The refused combination was never this object's to release.
    QTest::newRow("refused, to the same sequence")
        << true << QKeySequence(QStringLiteral("Esc")) << EscPair << QList<Pair>()
        << QStringList({registerWarning("Esc"), unregisterWarning("Esc")});
}

void TestGlobalShortcut::rebinding()
{
    QFETCH(bool, firstRefused);
    QFETCH(QKeySequence, to);
    QFETCH(Pair, toPair);
    QFETCH(QList<Pair>, releases);
    QFETCH(QStringList, warnings);

    WarningLog log;
    // The constructor makes the first claim, so the refusal has to be set before it and lifted
    // before setShortcut, whose claim is meant to succeed.
    m_pBackend->m_bRefuseClaims = firstRefused;
    QxtGlobalShortcut shortcut(QKeySequence(QStringLiteral("Esc")));
    QSignalSpy activated(&shortcut, SIGNAL(activated()));
    m_pBackend->m_bRefuseClaims = false;

    // True in the refused row as well: the result speaks for the new claim, not for the failed
    // attempt to give up the old one.
    QVERIFY(shortcut.setShortcut(to));
    // The fake records a claim even when it refuses it, so both pairs are listed in every row.
    QCOMPARE(m_pBackend->m_claims, QList<Pair>({EscPair, toPair}));
    QCOMPARE(m_pBackend->m_releases, releases);
    QCOMPARE(log.warnings(), warnings);
    QCOMPARE(shortcut.shortcut(), to);
    // Comparing the full key list also proves that no entry for the old combination is left
    // behind.
    QCOMPARE(QxtGlobalShortcutPrivate::registeredShortcuts.keys(), QList<Pair>{toPair});

    QxtGlobalShortcutPrivate::activateNative(toPair.first, toPair.second);
    QCOMPARE(activated.count(), 1);
}

void TestGlobalShortcut::refusedReleaseAtDestructionForgetsEntry()
{
    WarningLog log;
    auto shortcut = std::make_unique<QxtGlobalShortcut>(QKeySequence(QStringLiteral("Esc")));
    // Set after construction, so that the claim succeeds and the release is what fails.
    m_pBackend->m_bRefuseReleases = true;

    shortcut.reset();
    QCOMPARE(log.warnings(), QStringList{unregisterWarning("Esc")});
    // Unlike in refusedSecondBinding, the request does reach the back end, since this shortcut
    // really held Esc.
    QCOMPARE(m_pBackend->m_releases, QList<Pair>{EscPair});
    // The system still holds Esc, but its messages must not reach the dead
    // object.
    QVERIFY(QxtGlobalShortcutPrivate::registeredShortcuts.isEmpty());
}

void TestGlobalShortcut::refusedReleaseAtRebindingClearsKey()
{
    QxtGlobalShortcut shortcut(QKeySequence(QStringLiteral("Esc")));
    QSignalSpy activated(&shortcut, SIGNAL(activated()));
    m_pBackend->m_bRefuseReleases = true;

    WarningLog log;
    // A refused release does not stop the rebinding: F1 is claimed and reported, and the old key
    // survives as a registry entry only. From here two pairs lead to the same object.
    QVERIFY(shortcut.setShortcut(QKeySequence(Qt::Key_F1)));
    QCOMPARE(log.warnings(), QStringList{unregisterWarning("Esc")});
    QCOMPARE(shortcut.shortcut(), QKeySequence(Qt::Key_F1));
    // The system still delivers Esc to this object, so its entry stays.
    QCOMPARE(registeredFor(EscPair), &shortcut);
    QCOMPARE(registeredFor(Pair(0x70, 0)), &shortcut);
    QxtGlobalShortcutPrivate::activateNative(EscPair.first, EscPair.second);
    QCOMPARE(activated.count(), 1);

    // The shortcut is destroyed after this line, when the scope ends, and its last release should
    // be granted. The empty-registry check in cleanup then shows that the leftover Esc entry went
    // with it.
    m_pBackend->m_bRefuseReleases = false;
}

// A desktop that answers after the claim (the Wayland portal) tells the
// shortcut of the combination it did not grant, and no other.
void TestGlobalShortcut::laterRefusalReachesItsShortcutOnly()
{
    QxtGlobalShortcut escape(QKeySequence(QStringLiteral("Esc")));
    // The latest claim is the one the constructor just made, so this takes the pair from the
    // record instead of spelling it out. It has to be read before the next shortcut adds its own
    // claim.
    const FakeHotKeyBackend::Pair escapePair = m_pBackend->m_claims.last();
    QxtGlobalShortcut other(QKeySequence(QStringLiteral("F5")));
    const FakeHotKeyBackend::Pair otherPair = m_pBackend->m_claims.last();
    // With equal pairs the test could not tell the two shortcuts apart.
    QVERIFY(escapePair != otherPair);
    QSignalSpy escapeRefused(&escape, SIGNAL(refused()));
    QSignalSpy otherRefused(&other, SIGNAL(refused()));

    QxtGlobalShortcutPrivate::refuseNative(escapePair.first, escapePair.second);
    QCOMPARE(escapeRefused.size(), 1);
    QCOMPARE(otherRefused.size(), 0);
    // A combination nobody holds any more tells nobody.
    QxtGlobalShortcutPrivate::refuseNative(escapePair.first + 1000, escapePair.second);
    QCOMPARE(escapeRefused.size() + otherRefused.size(), 1);
}

// Enabling and disabling gate the signal alone. The claim and the registry entry stay as they are,
// so switching back on needs no new claim that the system might refuse.
void TestGlobalShortcut::disabledShortcutEmitsNothing()
{
    QxtGlobalShortcut shortcut(QKeySequence(QStringLiteral("Esc")));
    QSignalSpy activated(&shortcut, SIGNAL(activated()));

    shortcut.setEnabled(false);
    QVERIFY(!shortcut.isEnabled());
    QxtGlobalShortcutPrivate::activateNative(EscPair.first, EscPair.second);
    QCOMPARE(activated.count(), 0);
    // The combination stays captured from every application.
    QCOMPARE(m_pBackend->m_held, QSet<Pair>{EscPair});
    QCOMPARE(registeredFor(EscPair), &shortcut);

    shortcut.setEnabled(true);
    QxtGlobalShortcutPrivate::activateNative(EscPair.first, EscPair.second);
    QCOMPARE(activated.count(), 1);
    QCOMPARE(m_pBackend->m_claims, QList<Pair>{EscPair});
    QVERIFY(m_pBackend->m_releases.isEmpty());
}

// An invalid QVariant means calling the slot with no argument, which exercises its default. In
// each row the state before is the opposite of the state after, so a slot that did nothing would
// fail.
void TestGlobalShortcut::enabledSlots_data()
{
    QTest::addColumn<bool>("enabledBefore");
    QTest::addColumn<QByteArray>("slot");
    QTest::addColumn<QVariant>("argument");
    QTest::addColumn<bool>("enabledAfter");

    QTest::newRow("setEnabled()") << false << QByteArray("setEnabled") << QVariant() << true;
    QTest::newRow("setEnabled(true)")
        << false << QByteArray("setEnabled") << QVariant(true) << true;
    QTest::newRow("setEnabled(false)")
        << true << QByteArray("setEnabled") << QVariant(false) << false;
    QTest::newRow("setDisabled()") << true << QByteArray("setDisabled") << QVariant() << false;
    QTest::newRow("setDisabled(true)")
        << true << QByteArray("setDisabled") << QVariant(true) << false;
    QTest::newRow("setDisabled(false)")
        << false << QByteArray("setDisabled") << QVariant(false) << true;
}

void TestGlobalShortcut::enabledSlots()
{
    QFETCH(bool, enabledBefore);
    QFETCH(QByteArray, slot);
    QFETCH(QVariant, argument);
    QFETCH(bool, enabledAfter);

    QxtGlobalShortcut shortcut(QKeySequence(QStringLiteral("Esc")));
    QSignalSpy activated(&shortcut, SIGNAL(activated()));
    shortcut.setEnabled(enabledBefore);

    // Through the meta-object, as a connection by signature calls them.
    const bool invoked = argument.isValid()
        ? QMetaObject::invokeMethod(&shortcut, slot.constData(), Q_ARG(bool, argument.toBool()))
        : QMetaObject::invokeMethod(&shortcut, slot.constData());
    // False when the meta-object has no slot of that name and argument list, which would catch a
    // missing overload without arguments.
    QVERIFY(invoked);
    QCOMPARE(shortcut.isEnabled(), enabledAfter);

    QxtGlobalShortcutPrivate::activateNative(EscPair.first, EscPair.second);
    QCOMPARE(activated.count(), enabledAfter ? 1 : 0);
    QCOMPARE(m_pBackend->m_claims.size(), 1);
    QVERIFY(m_pBackend->m_releases.isEmpty());
}

void TestGlobalShortcut::properties()
{
    QxtGlobalShortcut shortcut;
    const QMetaObject *pMetaObject = shortcut.metaObject();
    for (const char *name : {"enabled", "shortcut"}) {
        const QMetaProperty property = pMetaObject->property(pMetaObject->indexOfProperty(name));
        QVERIFY2(property.isReadable() && property.isWritable() && property.isDesignable() &&
                     property.isScriptable() && property.isStored(),
                 name);
    }

    QVERIFY(shortcut.property("shortcut").value<QKeySequence>().isEmpty());
    QVERIFY(shortcut.setProperty("shortcut", QKeySequence(QStringLiteral("Ctrl+Shift+F5"))));
    // Just one claim is recorded, so default construction claimed nothing; that differs from
    // constructing with an empty QKeySequence, which claims (0, 0). Writing the property binds
    // just as setShortcut does.
    QCOMPARE(m_pBackend->m_claims, QList<Pair>{Pair(0x74, 0x0006)});
    QCOMPARE(shortcut.property("shortcut").value<QKeySequence>(),
             QKeySequence(QStringLiteral("Ctrl+Shift+F5")));

    QCOMPARE(shortcut.property("enabled").toBool(), true);
    QVERIFY(shortcut.setProperty("enabled", false));
    QVERIFY(!shortcut.isEnabled());
    QCOMPARE(shortcut.property("enabled").toBool(), false);
}

// Counts decode calls to tell whether the hot-key filter is installed: each dispatched event adds
// one while it is, and none otherwise. The pair is bound to nobody, so no shortcut is activated
// along the way.
void TestGlobalShortcut::filterInstalledOnceAndRemovedAfterLast()
{
    const Pair unbound(0x70, 0);
    QVERIFY(!dispatchNative(FakeHotKeyBackend::EventType, unbound));
    QCOMPARE(m_pBackend->m_nDecodeCalls, 0);

    auto first = std::make_unique<QxtGlobalShortcut>();
    QCOMPARE(QxtGlobalShortcutPrivate::filterUsers, 1);
    QVERIFY(!dispatchNative(FakeHotKeyBackend::EventType, unbound));
    QCOMPARE(m_pBackend->m_nDecodeCalls, 1);

    ProbeFilter probe(m_pBackend.get());
    auto second = std::make_unique<QxtGlobalShortcut>();
    QCOMPARE(QxtGlobalShortcutPrivate::filterUsers, 2);
    QVERIFY(!dispatchNative(FakeHotKeyBackend::EventType, unbound));
    // Asked once, and still after the probe: not installed again.
    QCOMPARE(m_pBackend->m_nDecodeCalls, 2);
    // The probe ran first and saw the 1 left by the previous event. Had the second shortcut
    // installed the filter again, that filter would have moved ahead of the probe, which would
    // then have noted 2.
    QCOMPARE(probe.m_decodeCallsSeen, QList<int>{1});

    first.reset();
    QCOMPARE(QxtGlobalShortcutPrivate::filterUsers, 1);
    QVERIFY(!dispatchNative(FakeHotKeyBackend::EventType, unbound));
    QCOMPARE(m_pBackend->m_nDecodeCalls, 3);

    second.reset();
    QCOMPARE(QxtGlobalShortcutPrivate::filterUsers, 0);
    QVERIFY(!dispatchNative(FakeHotKeyBackend::EventType, unbound));
    QCOMPARE(m_pBackend->m_nDecodeCalls, 3);
    // The third event was noted at 2 before being decoded as number 3. The fourth was noted at 3
    // and not decoded, which shows that the dispatcher still delivered it after the hot-key filter
    // had gone.
    QCOMPARE(probe.m_decodeCallsSeen, QList<int>({1, 2, 3}));
}

void TestGlobalShortcut::filterNeverConsumes_data()
{
    QTest::addColumn<QByteArray>("eventType");
    QTest::addColumn<Pair>("pair");
    QTest::addColumn<int>("activations");

    QTest::newRow("bound combination") << FakeHotKeyBackend::EventType << EscPair << 1;
    QTest::newRow("combination nobody holds") << FakeHotKeyBackend::EventType << Pair(0x70, 0) << 0;
    QTest::newRow("not a hot-key event") << QByteArray("some_other_event") << EscPair << 0;
}

// Not consuming means returning false whether or not a shortcut was activated, so other filters
// and the application still get the event.
void TestGlobalShortcut::filterNeverConsumes()
{
    QFETCH(QByteArray, eventType);
    QFETCH(Pair, pair);
    QFETCH(int, activations);

    QxtGlobalShortcut shortcut(QKeySequence(QStringLiteral("Esc")));
    QSignalSpy activated(&shortcut, SIGNAL(activated()));

    QVERIFY(!dispatchNative(eventType, pair));
    QCOMPARE(activated.count(), activations);

    // Asked directly, and again: a held-down key repeats its message.
    FakeHotKeyBackend::Message message{pair.first, pair.second};
    long result = 0;
    // Bypasses the dispatcher and calls the filter object itself. The spy keeps counting from the
    // first delivery, so a bound pair ends at 2 and the other rows stay at 0.
    QVERIFY(!hotKeyFilter.nativeEventFilter(eventType, &message, &result));
    QCOMPARE(activated.count(), 2 * activations);
}

void TestGlobalShortcut::platformWithoutHotKeysRefuses()
{
#ifdef Q_OS_WIN
    QSKIP("Windows registers hot keys whatever the windowing platform");
#endif
    // The expectations below hold for a platform without a hot-key service, so the test insists on
    // running under the offscreen plugin.
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("offscreen"));
    // Takes away the fake that init installed. With no shortcut alive there is then no back end at
    // all, and constructing one below makes the program choose the platform's own.
    QxtGlobalShortcutPrivate::setBackend(nullptr);
    QVERIFY(!QxtGlobalShortcutPrivate::backend());

    WarningLog log;
    {
        QxtGlobalShortcut shortcut(QKeySequence(QStringLiteral("Esc")));
        QVERIFY(QxtGlobalShortcutPrivate::backend());
        QCOMPARE(shortcut.shortcut(), QKeySequence(Qt::Key_Escape));
        QVERIFY(QxtGlobalShortcutPrivate::registeredShortcuts.isEmpty());
    }
    // The first warning comes from the constructor's refused claim, the second from the
    // destructor, as for any refused shortcut.
    QCOMPARE(log.warnings(), QStringList({registerWarning("Esc"), unregisterWarning("Esc")}));
    // The platform's back end lives only as long as some shortcut does.
    QVERIFY(!QxtGlobalShortcutPrivate::backend());
}

// Creates the application object before the tests run; without it
// QAbstractEventDispatcher::instance() would be null in dispatchNative and ProbeFilter.
QTEST_MAIN(TestGlobalShortcut)
#include "tst_globalshortcut.moc"

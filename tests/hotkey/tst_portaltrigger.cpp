/*
 * Turns key sequences into portal trigger text and compares the result with a table.
 * trigger_data() lists each sequence with its expected text; trigger() splits the sequence into a
 * native key and native modifiers and hands both to portalTrigger(). An empty expected text stands
 * for a combination that yields no trigger.
 */
#include "keytranslation.h"
#include "portaltrigger.h"

#include <QKeySequence>
#include <QtTest>

// The preferred trigger the desktop portal is offered for a combination, from
// the key and modifiers a shortcut holds.
class TestPortalTrigger : public QObject
{
    Q_OBJECT

private slots:
    void trigger_data();
    void trigger();
};

void TestPortalTrigger::trigger_data()
{
    QTest::addColumn<QKeySequence>("sequence");
    QTest::addColumn<QString>("trigger");

    QTest::newRow("Esc") << QKeySequence(Qt::Key_Escape) << QStringLiteral("Escape");
    QTest::newRow("Ctrl+Shift+F5")
        << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F5) << QStringLiteral("CTRL+SHIFT+F5");
    // OR-ed flags carry no order, so the CTRL, ALT, SHIFT, LOGO order has to come from the code
    // under test.
    QTest::newRow("modifier order")
        << QKeySequence(Qt::META | Qt::SHIFT | Qt::ALT | Qt::CTRL | Qt::Key_F24)
        << QStringLiteral("CTRL+ALT+SHIFT+LOGO+F24");
    QTest::newRow("a letter") << QKeySequence(Qt::ALT | Qt::Key_Q) << QStringLiteral("ALT+q");
    QTest::newRow("a digit") << QKeySequence(Qt::META | Qt::Key_7) << QStringLiteral("LOGO+7");
    QTest::newRow("Space") << QKeySequence(Qt::Key_Space) << QStringLiteral("space");
    QTest::newRow("Page Up") << QKeySequence(Qt::Key_PageUp) << QStringLiteral("Prior");
    QTest::newRow("Enter") << QKeySequence(Qt::Key_Return) << QStringLiteral("Return");
    // KeypadModifier is not part of allMods in trigger(), so it stays in the value passed to
    // toNativeKey().
    QTest::newRow("keypad plus") << QKeySequence(Qt::Key_Plus | Qt::KeypadModifier) << QString();
    QTest::newRow("media key") << QKeySequence(Qt::Key_MediaPlay)
                               << QStringLiteral("XF86AudioPlay");
    QTest::newRow("volume") << QKeySequence(Qt::Key_VolumeUp)
                            << QStringLiteral("XF86AudioRaiseVolume");
    QTest::newRow("a key without a code") << QKeySequence(Qt::Key_Launch0) << QString();
}

void TestPortalTrigger::trigger()
{
    QFETCH(QKeySequence, sequence);
    QFETCH(QString, trigger);
    const int allMods = Qt::SHIFT | Qt::CTRL | Qt::ALT | Qt::META;
    // sequence[0] holds key and modifier bits in one integer: Ctrl+Shift+F5 leaves Key_F5 here and
    // CTRL | SHIFT on the next line.
    const quint32 nativeKey = toNativeKey(sequence[0] & ~allMods);
    const quint32 nativeMods = toNativeModifiers(Qt::KeyboardModifiers(sequence[0] & allMods));
    QCOMPARE(portalTrigger(nativeKey, nativeMods), trigger);
}

QTEST_GUILESS_MAIN(TestPortalTrigger)
#include "tst_portaltrigger.moc"

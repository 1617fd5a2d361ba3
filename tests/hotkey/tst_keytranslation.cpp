/*
 * Checks toNativeKey() and toNativeModifiers() against fixed tables, one Qt value and one expected
 * number to a row. QtTest runs the function ending in _data first, then the test of the same name
 * once per row, so a failure is reported under the row's name. The two tests share no state and
 * register no hotkey: they call the conversions directly and compare what they return.
 */
#include "keytranslation.h"

#include <QtTest>

// The Windows virtual-key codes and MOD_ flags under which combinations are
// registered and looked up; the expected values are Windows' own numbers.
class TestKeyTranslation : public QObject
{
    Q_OBJECT

private slots:
    void nativeKey_data();
    void nativeKey();
    void nativeModifiers_data();
    void nativeModifiers();
};

void TestKeyTranslation::nativeKey_data()
{
    // QFETCH finds a column by this name, and QtTest checks the type of every streamed value at
    // run time, hence the int() casts and the u suffixes in the rows.
    QTest::addColumn<int>("key");
    QTest::addColumn<quint32>("nativeKey");

    QTest::newRow("Space") << int(Qt::Key_Space) << 0x20u;
    // From here to Slash the code is Qt's character value plus 0x40: Asterisk 0x2A gives 0x6A,
    // Slash 0x2F gives 0x6F. Period, 0x2E, lies in between but must give 0, so the range has a
    // hole.
    QTest::newRow("Asterisk is keypad multiply") << int(Qt::Key_Asterisk) << 0x6Au;
    QTest::newRow("Plus is keypad add") << int(Qt::Key_Plus) << 0x6Bu;
    QTest::newRow("Comma is keypad separator") << int(Qt::Key_Comma) << 0x6Cu;
    QTest::newRow("Minus is keypad subtract") << int(Qt::Key_Minus) << 0x6Du;
    QTest::newRow("Slash is keypad divide") << int(Qt::Key_Slash) << 0x6Fu;
    // Digits and capital letters have the same value in Qt and Windows; the rows take both ends
    // and a middle of each range.
    QTest::newRow("0") << int(Qt::Key_0) << 0x30u;
    QTest::newRow("5") << int(Qt::Key_5) << 0x35u;
    QTest::newRow("9") << int(Qt::Key_9) << 0x39u;
    QTest::newRow("A") << int(Qt::Key_A) << 0x41u;
    QTest::newRow("M") << int(Qt::Key_M) << 0x4Du;
    QTest::newRow("Z") << int(Qt::Key_Z) << 0x5Au;
    QTest::newRow("Escape") << int(Qt::Key_Escape) << 27u;
    QTest::newRow("Tab") << int(Qt::Key_Tab) << 0x09u;
    // Tab and Backtab share a code, as do Return and Enter, so a code does not lead back to a
    // single Qt key.
    QTest::newRow("Backtab") << int(Qt::Key_Backtab) << 0x09u;
    QTest::newRow("Backspace") << int(Qt::Key_Backspace) << 0x08u;
    QTest::newRow("Return") << int(Qt::Key_Return) << 0x0Du;
    QTest::newRow("Enter") << int(Qt::Key_Enter) << 0x0Du;
    QTest::newRow("Insert") << int(Qt::Key_Insert) << 0x2Du;
    QTest::newRow("Delete") << int(Qt::Key_Delete) << 0x2Eu;
    QTest::newRow("Pause") << int(Qt::Key_Pause) << 0x13u;
    QTest::newRow("Print is VK_PRINT, not VK_SNAPSHOT") << int(Qt::Key_Print) << 0x2Au;
    QTest::newRow("Clear") << int(Qt::Key_Clear) << 0x0Cu;
    QTest::newRow("Home") << int(Qt::Key_Home) << 0x24u;
    QTest::newRow("End") << int(Qt::Key_End) << 0x23u;
    QTest::newRow("Left") << int(Qt::Key_Left) << 0x25u;
    QTest::newRow("Up") << int(Qt::Key_Up) << 0x26u;
    QTest::newRow("Right") << int(Qt::Key_Right) << 0x27u;
    QTest::newRow("Down") << int(Qt::Key_Down) << 0x28u;
    QTest::newRow("PageUp") << int(Qt::Key_PageUp) << 0x21u;
    QTest::newRow("PageDown") << int(Qt::Key_PageDown) << 0x22u;
    QTest::newRow("F1") << int(Qt::Key_F1) << 0x70u;
    QTest::newRow("F5") << int(Qt::Key_F5) << 0x74u;
    QTest::newRow("F12") << int(Qt::Key_F12) << 0x7Bu;
    // The function keys run on from F1: 0x70 + 23 = 0x87.
    QTest::newRow("F24") << int(Qt::Key_F24) << 0x87u;
    // Qt orders these down, mute, up, but Windows mute, down, up, so one fixed offset cannot serve
    // all three.
    QTest::newRow("VolumeDown") << int(Qt::Key_VolumeDown) << 0xAEu;
    QTest::newRow("VolumeMute") << int(Qt::Key_VolumeMute) << 0xADu;
    QTest::newRow("VolumeUp") << int(Qt::Key_VolumeUp) << 0xAFu;
    // The media codes fall while Qt's values rise, from 0xB3 for play to 0xB0 for next.
    QTest::newRow("MediaPlay") << int(Qt::Key_MediaPlay) << 0xB3u;
    QTest::newRow("MediaStop") << int(Qt::Key_MediaStop) << 0xB2u;
    QTest::newRow("MediaPrevious") << int(Qt::Key_MediaPrevious) << 0xB1u;
    QTest::newRow("MediaNext") << int(Qt::Key_MediaNext) << 0xB0u;

    // Everything else has no code.
    QTest::newRow("no key") << 0 << 0u;
    QTest::newRow("below Space") << 0x1F << 0u;
    QTest::newRow("Exclam") << int(Qt::Key_Exclam) << 0u;
    QTest::newRow("Period") << int(Qt::Key_Period) << 0u;
    QTest::newRow("Equal") << int(Qt::Key_Equal) << 0u;
    QTest::newRow("BracketLeft") << int(Qt::Key_BracketLeft) << 0u;
    // 'a' is 0x61, which Windows uses for keypad 1; passed through unchanged it would name the
    // wrong key.
    QTest::newRow("lower-case letter value") << int('a') << 0u;
    QTest::newRow("Adiaeresis") << int(Qt::Key_Adiaeresis) << 0u;
    QTest::newRow("SysReq") << int(Qt::Key_SysReq) << 0u;
    QTest::newRow("Shift") << int(Qt::Key_Shift) << 0u;
    QTest::newRow("F25") << int(Qt::Key_F25) << 0u;
    QTest::newRow("BassBoost") << int(Qt::Key_BassBoost) << 0u;
    // Counting down one step further would give 0xAF, the code of VolumeUp.
    QTest::newRow("MediaRecord, past MediaNext") << int(Qt::Key_MediaRecord) << 0u;
    QTest::newRow("unknown") << int(Qt::Key_unknown) << 0u;
    // A modifier bit left in the key value makes it unknown; it is not stripped.
    QTest::newRow("keypad 5") << (int(Qt::KeypadModifier) | Qt::Key_5) << 0u;
    QTest::newRow("keypad Asterisk") << (int(Qt::KeypadModifier) | Qt::Key_Asterisk) << 0u;
    QTest::newRow("group switch A") << (int(Qt::GroupSwitchModifier) | Qt::Key_A) << 0u;
}

void TestKeyTranslation::nativeKey()
{
    QFETCH(int, key);
    QFETCH(quint32, nativeKey);
    QCOMPARE(toNativeKey(key), nativeKey);
}

void TestKeyTranslation::nativeModifiers_data()
{
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<quint32>("nativeMods");

    QTest::newRow("none") << int(Qt::NoModifier) << 0x0u;
    // Qt's bits rise in the order Shift, Control, Alt, Meta, but the Windows flags go Alt,
    // Control, Shift, so shifting the bits down is not enough.
    QTest::newRow("Shift") << int(Qt::ShiftModifier) << 0x4u;
    QTest::newRow("Control") << int(Qt::ControlModifier) << 0x2u;
    QTest::newRow("Alt") << int(Qt::AltModifier) << 0x1u;
    QTest::newRow("Meta is the Windows key") << int(Qt::MetaModifier) << 0x8u;
    // Flags combine by OR: 0x2 | 0x4 = 0x6.
    QTest::newRow("Ctrl+Shift") << int(Qt::ControlModifier | Qt::ShiftModifier) << 0x6u;
    QTest::newRow("Alt+Meta") << int(Qt::AltModifier | Qt::MetaModifier) << 0x9u;
    QTest::newRow("all four") << int(Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier |
                                     Qt::MetaModifier)
                              << 0xFu;
    // Unlike in nativeKey(), these bits are dropped and the other modifiers still count.
    QTest::newRow("keypad bit ignored") << int(Qt::KeypadModifier) << 0x0u;
    QTest::newRow("group switch ignored") << int(Qt::GroupSwitchModifier) << 0x0u;
    QTest::newRow("Shift with keypad") << int(Qt::ShiftModifier | Qt::KeypadModifier) << 0x4u;
}

void TestKeyTranslation::nativeModifiers()
{
    QFETCH(int, modifiers);
    QFETCH(quint32, nativeMods);
    QCOMPARE(toNativeModifiers(Qt::KeyboardModifiers(modifiers)), nativeMods);
}

QTEST_APPLESS_MAIN(TestKeyTranslation)
#include "tst_keytranslation.moc"

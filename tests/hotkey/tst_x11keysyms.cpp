/*
 * Compares two lookups, from native key codes and from native modifier bits to X11 keysyms, with
 * fixed tables. The vectors are compared element by element, so the order of the keysyms counts as
 * well as their presence. An empty vector means that there is nothing to grab. No display is
 * contacted, which is why the program runs without an application object.
 */
#include "x11keysyms.h"

#include <QtTest>

#include <X11/XF86keysym.h>
#include <X11/keysym.h>

// The X11 names under which the X11 back end grabs the Windows-style
// combinations of the registration table.
class TestX11Keysyms : public QObject
{
    Q_OBJECT

private slots:
    void keysyms_data();
    void keysyms();
    void modifierKeysyms_data();
    void modifierKeysyms();
};

void TestX11Keysyms::keysyms_data()
{
    QTest::addColumn<quint32>("nativeKey");
    QTest::addColumn<QVector<xcb_keysym_t>>("keysyms");

    QTest::newRow("Escape") << 0x1Bu << QVector<xcb_keysym_t>{XK_Escape};
    QTest::newRow("Space") << 0x20u << QVector<xcb_keysym_t>{XK_space};
    QTest::newRow("0") << 0x30u << QVector<xcb_keysym_t>{XK_0};
    QTest::newRow("9") << 0x39u << QVector<xcb_keysym_t>{XK_9};
    // Letters come in by their upper-case code but are looked up by the unshifted keysym: 0x41
    // becomes XK_a, which is 0x61.
    QTest::newRow("A is found by a") << 0x41u << QVector<xcb_keysym_t>{XK_a};
    QTest::newRow("Z is found by z") << 0x5Au << QVector<xcb_keysym_t>{XK_z};
    QTest::newRow("F1") << 0x70u << QVector<xcb_keysym_t>{XK_F1};
    QTest::newRow("F5") << 0x74u << QVector<xcb_keysym_t>{XK_F5};
    // The function keys run on from F1 at 0x70, so F24 is 0x70 + 23 = 0x87. The VK_F25 row below
    // tests the first code past that end.
    QTest::newRow("F24") << 0x87u << QVector<xcb_keysym_t>{XK_F24};
    QTest::newRow("Backspace") << 0x08u << QVector<xcb_keysym_t>{XK_BackSpace};
    QTest::newRow("Tab") << 0x09u << QVector<xcb_keysym_t>{XK_Tab};
    // Where the keypad has a twin of a key, both keysyms are expected, the main key first. The
    // back end can then grab either key for one native code.
    QTest::newRow("Clear") << 0x0Cu << QVector<xcb_keysym_t>({XK_Clear, XK_KP_Begin});
    QTest::newRow("Return") << 0x0Du << QVector<xcb_keysym_t>({XK_Return, XK_KP_Enter});
    QTest::newRow("Pause") << 0x13u << QVector<xcb_keysym_t>{XK_Pause};
    QTest::newRow("PageUp") << 0x21u << QVector<xcb_keysym_t>({XK_Prior, XK_KP_Prior});
    QTest::newRow("PageDown") << 0x22u << QVector<xcb_keysym_t>({XK_Next, XK_KP_Next});
    QTest::newRow("End") << 0x23u << QVector<xcb_keysym_t>({XK_End, XK_KP_End});
    QTest::newRow("Home") << 0x24u << QVector<xcb_keysym_t>({XK_Home, XK_KP_Home});
    QTest::newRow("Left") << 0x25u << QVector<xcb_keysym_t>({XK_Left, XK_KP_Left});
    QTest::newRow("Up") << 0x26u << QVector<xcb_keysym_t>({XK_Up, XK_KP_Up});
    QTest::newRow("Right") << 0x27u << QVector<xcb_keysym_t>({XK_Right, XK_KP_Right});
    QTest::newRow("Down") << 0x28u << QVector<xcb_keysym_t>({XK_Down, XK_KP_Down});
    // Print is expected under 0x2A; the VK_SNAPSHOT row below checks that 0x2C gives nothing.
    QTest::newRow("Print") << 0x2Au << QVector<xcb_keysym_t>{XK_Print};
    QTest::newRow("Insert") << 0x2Du << QVector<xcb_keysym_t>({XK_Insert, XK_KP_Insert});
    QTest::newRow("Delete") << 0x2Eu << QVector<xcb_keysym_t>({XK_Delete, XK_KP_Delete});
    // The keypad's operators have codes of their own, so just the keypad keysym is expected and
    // not the main key with the same sign.
    QTest::newRow("keypad multiply") << 0x6Au << QVector<xcb_keysym_t>{XK_KP_Multiply};
    QTest::newRow("keypad add") << 0x6Bu << QVector<xcb_keysym_t>{XK_KP_Add};
    QTest::newRow("keypad separator") << 0x6Cu << QVector<xcb_keysym_t>{XK_KP_Separator};
    QTest::newRow("keypad subtract") << 0x6Du << QVector<xcb_keysym_t>{XK_KP_Subtract};
    QTest::newRow("keypad divide") << 0x6Fu << QVector<xcb_keysym_t>{XK_KP_Divide};
    QTest::newRow("volume mute") << 0xADu << QVector<xcb_keysym_t>{XF86XK_AudioMute};
    QTest::newRow("volume down") << 0xAEu << QVector<xcb_keysym_t>{XF86XK_AudioLowerVolume};
    QTest::newRow("volume up") << 0xAFu << QVector<xcb_keysym_t>{XF86XK_AudioRaiseVolume};
    QTest::newRow("media next") << 0xB0u << QVector<xcb_keysym_t>{XF86XK_AudioNext};
    QTest::newRow("media previous") << 0xB1u << QVector<xcb_keysym_t>{XF86XK_AudioPrev};
    QTest::newRow("media stop") << 0xB2u << QVector<xcb_keysym_t>{XF86XK_AudioStop};
    QTest::newRow("media play") << 0xB3u << QVector<xcb_keysym_t>{XF86XK_AudioPlay};

    // Codes the translation never produces must not turn into a grab.
    QTest::newRow("no key") << 0u << QVector<xcb_keysym_t>();
    // One below Space at 0x20, the lower edge of the printable codes.
    QTest::newRow("below Space") << 0x1Fu << QVector<xcb_keysym_t>();
    QTest::newRow("VK_SNAPSHOT") << 0x2Cu << QVector<xcb_keysym_t>();
    // 0x61 is the character value of "a" but, as a native code, the keypad's 1. Passing it through
    // as a character would grab the wrong key.
    QTest::newRow("lower-case letter value") << 0x61u << QVector<xcb_keysym_t>();
    QTest::newRow("VK_F25") << 0x88u << QVector<xcb_keysym_t>();
}

void TestX11Keysyms::keysyms()
{
    QFETCH(quint32, nativeKey);
    QFETCH(QVector<xcb_keysym_t>, keysyms);
    QCOMPARE(toX11Keysyms(nativeKey), keysyms);
}

// Modifier bits can be combined, and each one that stands for a key adds a keysym. The left-hand
// key represents its modifier.
void TestX11Keysyms::modifierKeysyms_data()
{
    QTest::addColumn<quint32>("nativeMods");
    QTest::addColumn<QVector<xcb_keysym_t>>("keysyms");

    QTest::newRow("none") << 0u << QVector<xcb_keysym_t>();
    QTest::newRow("Alt") << 0x1u << QVector<xcb_keysym_t>{XK_Alt_L};
    QTest::newRow("Control") << 0x2u << QVector<xcb_keysym_t>{XK_Control_L};
    QTest::newRow("Shift") << 0x4u << QVector<xcb_keysym_t>{XK_Shift_L};
    QTest::newRow("Windows key is Super") << 0x8u << QVector<xcb_keysym_t>{XK_Super_L};
    // 0x6 is Control (0x2) plus Shift (0x4). Shift is expected first although its bit is the
    // higher one, so the output does not follow the bit values.
    QTest::newRow("Ctrl+Shift") << 0x6u << QVector<xcb_keysym_t>{XK_Shift_L, XK_Control_L};
    QTest::newRow("Alt+Win") << 0x9u << QVector<xcb_keysym_t>{XK_Alt_L, XK_Super_L};
    // This bit is a registration option and not a modifier, so it has to be ignored rather than
    // mapped.
    QTest::newRow("MOD_NOREPEAT is no key") << 0x4000u << QVector<xcb_keysym_t>();
}

void TestX11Keysyms::modifierKeysyms()
{
    QFETCH(quint32, nativeMods);
    QFETCH(QVector<xcb_keysym_t>, keysyms);
    QCOMPARE(toX11ModifierKeysyms(nativeMods), keysyms);
}

QTEST_APPLESS_MAIN(TestX11Keysyms)
#include "tst_x11keysyms.moc"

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
    void keysym_data();
    void keysym();
    void modifierKeysyms_data();
    void modifierKeysyms();
};

void TestX11Keysyms::keysym_data()
{
    QTest::addColumn<quint32>("nativeKey");
    QTest::addColumn<xcb_keysym_t>("keysym");

    QTest::newRow("Escape") << 0x1Bu << xcb_keysym_t(XK_Escape);
    QTest::newRow("Space") << 0x20u << xcb_keysym_t(XK_space);
    QTest::newRow("0") << 0x30u << xcb_keysym_t(XK_0);
    QTest::newRow("9") << 0x39u << xcb_keysym_t(XK_9);
    QTest::newRow("A is found by a") << 0x41u << xcb_keysym_t(XK_a);
    QTest::newRow("Z is found by z") << 0x5Au << xcb_keysym_t(XK_z);
    QTest::newRow("F1") << 0x70u << xcb_keysym_t(XK_F1);
    QTest::newRow("F5") << 0x74u << xcb_keysym_t(XK_F5);
    QTest::newRow("F24") << 0x87u << xcb_keysym_t(XK_F24);
    QTest::newRow("Backspace") << 0x08u << xcb_keysym_t(XK_BackSpace);
    QTest::newRow("Tab") << 0x09u << xcb_keysym_t(XK_Tab);
    QTest::newRow("Clear") << 0x0Cu << xcb_keysym_t(XK_Clear);
    QTest::newRow("Return") << 0x0Du << xcb_keysym_t(XK_Return);
    QTest::newRow("Pause") << 0x13u << xcb_keysym_t(XK_Pause);
    QTest::newRow("PageUp") << 0x21u << xcb_keysym_t(XK_Prior);
    QTest::newRow("PageDown") << 0x22u << xcb_keysym_t(XK_Next);
    QTest::newRow("End") << 0x23u << xcb_keysym_t(XK_End);
    QTest::newRow("Home") << 0x24u << xcb_keysym_t(XK_Home);
    QTest::newRow("Left") << 0x25u << xcb_keysym_t(XK_Left);
    QTest::newRow("Up") << 0x26u << xcb_keysym_t(XK_Up);
    QTest::newRow("Right") << 0x27u << xcb_keysym_t(XK_Right);
    QTest::newRow("Down") << 0x28u << xcb_keysym_t(XK_Down);
    QTest::newRow("Print") << 0x2Au << xcb_keysym_t(XK_Print);
    QTest::newRow("Insert") << 0x2Du << xcb_keysym_t(XK_Insert);
    QTest::newRow("Delete") << 0x2Eu << xcb_keysym_t(XK_Delete);
    QTest::newRow("keypad multiply") << 0x6Au << xcb_keysym_t(XK_KP_Multiply);
    QTest::newRow("keypad add") << 0x6Bu << xcb_keysym_t(XK_KP_Add);
    QTest::newRow("keypad separator") << 0x6Cu << xcb_keysym_t(XK_KP_Separator);
    QTest::newRow("keypad subtract") << 0x6Du << xcb_keysym_t(XK_KP_Subtract);
    QTest::newRow("keypad divide") << 0x6Fu << xcb_keysym_t(XK_KP_Divide);
    QTest::newRow("volume mute") << 0xADu << xcb_keysym_t(XF86XK_AudioMute);
    QTest::newRow("volume down") << 0xAEu << xcb_keysym_t(XF86XK_AudioLowerVolume);
    QTest::newRow("volume up") << 0xAFu << xcb_keysym_t(XF86XK_AudioRaiseVolume);
    QTest::newRow("media next") << 0xB0u << xcb_keysym_t(XF86XK_AudioNext);
    QTest::newRow("media previous") << 0xB1u << xcb_keysym_t(XF86XK_AudioPrev);
    QTest::newRow("media stop") << 0xB2u << xcb_keysym_t(XF86XK_AudioStop);
    QTest::newRow("media play") << 0xB3u << xcb_keysym_t(XF86XK_AudioPlay);

    // Codes the translation never produces must not turn into a grab.
    QTest::newRow("no key") << 0u << xcb_keysym_t(XCB_NO_SYMBOL);
    QTest::newRow("below Space") << 0x1Fu << xcb_keysym_t(XCB_NO_SYMBOL);
    QTest::newRow("VK_SNAPSHOT") << 0x2Cu << xcb_keysym_t(XCB_NO_SYMBOL);
    QTest::newRow("lower-case letter value") << 0x61u << xcb_keysym_t(XCB_NO_SYMBOL);
    QTest::newRow("VK_F25") << 0x88u << xcb_keysym_t(XCB_NO_SYMBOL);
}

void TestX11Keysyms::keysym()
{
    QFETCH(quint32, nativeKey);
    QFETCH(xcb_keysym_t, keysym);
    QCOMPARE(toX11Keysym(nativeKey), keysym);
}

void TestX11Keysyms::modifierKeysyms_data()
{
    QTest::addColumn<quint32>("nativeMods");
    QTest::addColumn<QVector<xcb_keysym_t>>("keysyms");

    QTest::newRow("none") << 0u << QVector<xcb_keysym_t>();
    QTest::newRow("Alt") << 0x1u << QVector<xcb_keysym_t>{XK_Alt_L};
    QTest::newRow("Control") << 0x2u << QVector<xcb_keysym_t>{XK_Control_L};
    QTest::newRow("Shift") << 0x4u << QVector<xcb_keysym_t>{XK_Shift_L};
    QTest::newRow("Windows key is Super") << 0x8u << QVector<xcb_keysym_t>{XK_Super_L};
    QTest::newRow("Ctrl+Shift") << 0x6u << QVector<xcb_keysym_t>{XK_Shift_L, XK_Control_L};
    QTest::newRow("Alt+Win") << 0x9u << QVector<xcb_keysym_t>{XK_Alt_L, XK_Super_L};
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

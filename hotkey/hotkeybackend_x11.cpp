#include "hotkeybackend.h"

#include "x11keyboardmap.h"
#include "x11keysyms.h"

#include <QPair>
#include <QVector>
#include <QX11Info>

#include <X11/keysym.h>
#include <xcb/xcb.h>

#include <cstdlib>

namespace {

const quint16 KeyModifierBits = XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_LOCK | XCB_MOD_MASK_CONTROL |
    XCB_MOD_MASK_1 | XCB_MOD_MASK_2 | XCB_MOD_MASK_3 | XCB_MOD_MASK_4 | XCB_MOD_MASK_5;

// A passive grab: a keycode under an exact modifier mask.
using KeyState = QPair<xcb_keycode_t, quint16>;

// One combination this process holds: passive grabs on the root window of
// every keycode that types one of its keysyms, under its modifier mask
// combined with each state of Caps Lock and Num Lock that types it, since X
// matches modifiers exactly.
struct Grab
{
    quint32 nativeKey = 0;
    quint32 nativeMods = 0;
    QVector<KeyState> keys;
};

// The X modifier mask of MOD_ flags; false when the layout lacks one of the
// modifiers, so that the combination cannot be typed.
bool modifierMaskOf(const X11KeyboardMap &keyboardMap, quint32 nativeMods, quint16 *pMask)
{
    *pMask = 0;
    for (const xcb_keysym_t modifierKey : toX11ModifierKeysyms(nativeMods)) {
        const quint16 modifierBit = keyboardMap.modifierMask(modifierKey);
        if (modifierBit == 0) {
            return false;
        }
        *pMask |= modifierBit;
    }
    return true;
}

// The mask under each state of Caps Lock and Num Lock, without repeats when
// the layout has no Num Lock.
QVector<quint16> withLockStates(quint16 mask, quint16 numLock)
{
    QVector<quint16> masks;
    for (const quint16 locks :
         {quint16(0), quint16(XCB_MOD_MASK_LOCK), numLock, quint16(XCB_MOD_MASK_LOCK | numLock)}) {
        if (!masks.contains(mask | locks)) {
            masks.append(mask | locks);
        }
    }
    return masks;
}

// The keysyms the keypad types with Num Lock off, KP_Home to KP_Delete. With
// Num Lock on the same keys type digits and the decimal point, which Windows
// reports under other virtual keys.
bool typedWithNumLockOff(xcb_keysym_t keysym)
{
    return keysym >= XK_KP_Home && keysym <= XK_KP_Delete;
}

// Waits for the outcome of checked requests; every one is collected, so that
// no error is left queued in the connection.
bool allSucceeded(xcb_connection_t *pConnection, const QVector<xcb_void_cookie_t> &cookies)
{
    bool ok = true;
    for (const xcb_void_cookie_t cookie : cookies) {
        if (xcb_generic_error_t *pError = xcb_request_check(pConnection, cookie)) {
            std::free(pError);
            ok = false;
        }
    }
    return ok;
}

class X11HotKeyBackend : public HotKeyBackend
{
public:
    X11HotKeyBackend(xcb_connection_t *pConnection, xcb_window_t nRootWindow);

    bool claim(quint32 nativeKey, quint32 nativeMods) override;
    bool release(quint32 nativeKey, quint32 nativeMods) override;
    bool decode(const QByteArray &eventType, void *message, quint32 *pNativeKey,
                quint32 *pNativeMods) override;

private:
    bool heldHere(const Grab &grab) const;
    bool grabKeys(const Grab &grab);
    bool ungrabKeys(const Grab &grab);

    xcb_connection_t *m_pConnection;
    xcb_window_t m_nRootWindow;
    QVector<Grab> m_grabs;
};

X11HotKeyBackend::X11HotKeyBackend(xcb_connection_t *pConnection, xcb_window_t nRootWindow)
    : m_pConnection(pConnection)
    , m_nRootWindow(nRootWindow)
{
}

bool X11HotKeyBackend::claim(quint32 nativeKey, quint32 nativeMods)
{
    const X11KeyboardMap keyboardMap(m_pConnection);
    quint16 mask = 0;
    if (!modifierMaskOf(keyboardMap, nativeMods, &mask)) {
        return false;
    }
    const quint16 numLock = keyboardMap.modifierMask(XK_Num_Lock);

    Grab grab;
    grab.nativeKey = nativeKey;
    grab.nativeMods = nativeMods;
    for (const xcb_keysym_t keysym : toX11Keysyms(nativeKey)) {
        const QVector<quint16> masks =
            withLockStates(mask, typedWithNumLockOff(keysym) ? quint16(0) : numLock);
        for (const xcb_keycode_t keycode : keyboardMap.keycodes(keysym)) {
            for (const quint16 lockedMask : masks) {
                // A keycode may carry several of the keysyms.
                if (!grab.keys.contains(KeyState(keycode, lockedMask))) {
                    grab.keys.append(KeyState(keycode, lockedMask));
                }
            }
        }
    }
    // None of its keys is on the keyboard.
    if (grab.keys.isEmpty()) {
        return false;
    }

    // X lets a client grab the same keys twice, Windows does not: refuse as
    // Windows does.
    if (heldHere(grab) || !grabKeys(grab)) {
        return false;
    }
    m_grabs.append(grab);
    return true;
}

bool X11HotKeyBackend::release(quint32 nativeKey, quint32 nativeMods)
{
    for (int i = 0; i < m_grabs.size(); ++i) {
        if (m_grabs.at(i).nativeKey == nativeKey && m_grabs.at(i).nativeMods == nativeMods) {
            return ungrabKeys(m_grabs.takeAt(i));
        }
    }
    return false;
}

bool X11HotKeyBackend::decode(const QByteArray &eventType, void *message, quint32 *pNativeKey,
                              quint32 *pNativeMods)
{
    if (eventType != "xcb_generic_event_t") {
        return false;
    }
    const auto *pEvent = static_cast<const xcb_generic_event_t *>(message);
    // Only a real key press: one that another client made up with SendEvent
    // carries the top bit and is ignored.
    if (pEvent->response_type != XCB_KEY_PRESS) {
        return false;
    }
    // The grabs report to the root window; presses in the program's own
    // windows are ordinary keys.
    const auto *pPress = reinterpret_cast<const xcb_key_press_event_t *>(pEvent);
    if (pPress->event != m_nRootWindow) {
        return false;
    }
    const quint16 state = pPress->state & KeyModifierBits;
    for (const Grab &grab : qAsConst(m_grabs)) {
        if (grab.keys.contains(KeyState(pPress->detail, state))) {
            *pNativeKey = grab.nativeKey;
            *pNativeMods = grab.nativeMods;
            return true;
        }
    }
    return false;
}

bool X11HotKeyBackend::heldHere(const Grab &grab) const
{
    for (const Grab &held : m_grabs) {
        for (const KeyState &key : grab.keys) {
            if (held.keys.contains(key)) {
                return true;
            }
        }
    }
    return false;
}

bool X11HotKeyBackend::grabKeys(const Grab &grab)
{
    QVector<xcb_void_cookie_t> cookies;
    for (const KeyState &key : grab.keys) {
        // owner_events off: the presses are reported to the root window, even
        // when one of the program's own windows has the focus.
        cookies.append(xcb_grab_key_checked(m_pConnection, 0, m_nRootWindow, key.second, key.first,
                                            XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    }
    // Another client's grab of the same keys fails with BadAccess.
    const bool ok = allSucceeded(m_pConnection, cookies);
    if (!ok) {
        // Ungrabbing affects only this client's grabs, so the other holder
        // keeps its keys.
        ungrabKeys(grab);
    }
    return ok;
}

bool X11HotKeyBackend::ungrabKeys(const Grab &grab)
{
    QVector<xcb_void_cookie_t> cookies;
    for (const KeyState &key : grab.keys) {
        cookies.append(xcb_ungrab_key_checked(m_pConnection, key.first, m_nRootWindow, key.second));
    }
    return allSucceeded(m_pConnection, cookies);
}

} // namespace

std::unique_ptr<HotKeyBackend> createX11HotKeyBackend()
{
    return std::make_unique<X11HotKeyBackend>(QX11Info::connection(), QX11Info::appRootWindow());
}

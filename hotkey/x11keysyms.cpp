/*
 * Translates a key combination given as a virtual-key code and MOD_ flags into X11 keysyms, with
 * one function for the key and one for its modifiers. Both are pure lookups that share no state
 * and need no X connection, so turning the keysyms into keycodes and mask bits is left to a
 * keyboard map. An empty list means that nothing matched.
 */
#include "x11keysyms.h"

#include "keytranslation.h"

#include <X11/XF86keysym.h>
#include <X11/keysym.h>

QVector<xcb_keysym_t> toX11Keysyms(quint32 nativeKey)
{
    // Digits, letters and function keys are consecutive in both numberings, so an offset from the
    // first one is enough: '7' gives XK_0 + 7, which is XK_7.
    if (nativeKey >= '0' && nativeKey <= '9') {
        return {XK_0 + (nativeKey - '0')};
    }
    // Letter keys are found by their unshifted symbol.
    if (nativeKey >= 'A' && nativeKey <= 'Z') {
        // 'C' is two past 'A', so it gives XK_a + 2, which is XK_c.
        return {XK_a + (nativeKey - 'A')};
    }
    if (nativeKey >= VirtualKey::F1 && nativeKey <= VirtualKey::F24) {
        return {XK_F1 + (nativeKey - VirtualKey::F1)};
    }

    // Windows reports the keypad's Enter, and the keys the keypad types with
    // Num Lock off, under the codes of their main keyboard twins.
    switch (nativeKey) {
    case VirtualKey::Backspace:
        return {XK_BackSpace};
    case VirtualKey::Tab:
        return {XK_Tab};
    // XK_KP_Begin is the keypad's 5 with Num Lock off.
    case VirtualKey::Clear:
        return {XK_Clear, XK_KP_Begin};
    case VirtualKey::Return:
        return {XK_Return, XK_KP_Enter};
    case VirtualKey::Pause:
        return {XK_Pause};
    case VirtualKey::Escape:
        return {XK_Escape};
    case VirtualKey::Space:
        return {XK_space};
    case VirtualKey::PageUp:
        return {XK_Prior, XK_KP_Prior};
    case VirtualKey::PageDown:
        return {XK_Next, XK_KP_Next};
    case VirtualKey::End:
        return {XK_End, XK_KP_End};
    case VirtualKey::Home:
        return {XK_Home, XK_KP_Home};
    case VirtualKey::Left:
        return {XK_Left, XK_KP_Left};
    case VirtualKey::Up:
        return {XK_Up, XK_KP_Up};
    case VirtualKey::Right:
        return {XK_Right, XK_KP_Right};
    case VirtualKey::Down:
        return {XK_Down, XK_KP_Down};
    case VirtualKey::Print:
        return {XK_Print};
    case VirtualKey::Insert:
        return {XK_Insert, XK_KP_Insert};
    case VirtualKey::Delete:
        return {XK_Delete, XK_KP_Delete};
    // The keypad's operators have codes of their own, apart from the main keyboard's characters,
    // so one keysym is enough here.
    case VirtualKey::KeypadMultiply:
        return {XK_KP_Multiply};
    case VirtualKey::KeypadAdd:
        return {XK_KP_Add};
    case VirtualKey::KeypadSeparator:
        return {XK_KP_Separator};
    case VirtualKey::KeypadSubtract:
        return {XK_KP_Subtract};
    case VirtualKey::KeypadDivide:
        return {XK_KP_Divide};
    case VirtualKey::MediaNext:
        return {XF86XK_AudioNext};
    case VirtualKey::MediaPrevious:
        return {XF86XK_AudioPrev};
    case VirtualKey::MediaStop:
        return {XF86XK_AudioStop};
    case VirtualKey::MediaPlayPause:
        return {XF86XK_AudioPlay};
    case VirtualKey::VolumeMute:
        return {XF86XK_AudioMute};
    case VirtualKey::VolumeDown:
        return {XF86XK_AudioLowerVolume};
    case VirtualKey::VolumeUp:
        return {XF86XK_AudioRaiseVolume};
    default:
        return {};
    }
}

// Tests each flag by itself, so combined flags give several keysyms: Control with Alt gives
// XK_Control_L and XK_Alt_L. Zero gives an empty list, and a bit outside these four adds nothing.
QVector<xcb_keysym_t> toX11ModifierKeysyms(quint32 nativeMods)
{
    QVector<xcb_keysym_t> keysyms;
    if (nativeMods & ModFlag::Shift) {
        keysyms.append(XK_Shift_L);
    }
    if (nativeMods & ModFlag::Control) {
        keysyms.append(XK_Control_L);
    }
    if (nativeMods & ModFlag::Alt) {
        keysyms.append(XK_Alt_L);
    }
    // The Windows key is Super on X11, as Qt's Meta is.
    if (nativeMods & ModFlag::Win) {
        keysyms.append(XK_Super_L);
    }
    return keysyms;
}

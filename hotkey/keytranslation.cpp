/*
 * Translates Qt keys and modifiers into the pair of numbers that identifies a binding. Both
 * functions are stateless, and they have to be: bindSequence claims and registers under the pair,
 * and releaseSequence computes it again from the stored key to find the same entry. Qt keys that
 * share a code here are therefore one and the same hot key.
 */
#include "keytranslation.h"

quint32 toNativeKey(int key)
{
    // Qt and Windows both number these by their ASCII codes, so Qt::Key_A is returned unchanged as
    // 0x41.
    if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z)) {
        return key;
    }
    // Both numberings run without gaps, so the offset carries over: Qt::Key_F5 gives 0x70 + 4 =
    // 0x74.
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24) {
        return VirtualKey::F1 + (key - Qt::Key_F1);
    }

    switch (key) {
    case Qt::Key_Space:
        return VirtualKey::Space;
    // Windows has no hot-key codes for these on the main keyboard, so they
    // stand for the numeric keypad's keys.
    case Qt::Key_Asterisk:
        return VirtualKey::KeypadMultiply;
    case Qt::Key_Plus:
        return VirtualKey::KeypadAdd;
    case Qt::Key_Comma:
        return VirtualKey::KeypadSeparator;
    case Qt::Key_Minus:
        return VirtualKey::KeypadSubtract;
    case Qt::Key_Slash:
        return VirtualKey::KeypadDivide;
    case Qt::Key_Escape:
        return VirtualKey::Escape;
    // Qt reports Shift+Tab as Key_Backtab. The Shift itself still arrives through
    // toNativeModifiers, so the key is plain Tab.
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return VirtualKey::Tab;
    case Qt::Key_Backspace:
        return VirtualKey::Backspace;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return VirtualKey::Return;
    case Qt::Key_Insert:
        return VirtualKey::Insert;
    case Qt::Key_Delete:
        return VirtualKey::Delete;
    case Qt::Key_Pause:
        return VirtualKey::Pause;
    case Qt::Key_Print:
        return VirtualKey::Print;
    case Qt::Key_Clear:
        return VirtualKey::Clear;
    case Qt::Key_Home:
        return VirtualKey::Home;
    case Qt::Key_End:
        return VirtualKey::End;
    case Qt::Key_Left:
        return VirtualKey::Left;
    case Qt::Key_Up:
        return VirtualKey::Up;
    case Qt::Key_Right:
        return VirtualKey::Right;
    case Qt::Key_Down:
        return VirtualKey::Down;
    case Qt::Key_PageUp:
        return VirtualKey::PageUp;
    case Qt::Key_PageDown:
        return VirtualKey::PageDown;
    case Qt::Key_VolumeDown:
        return VirtualKey::VolumeDown;
    case Qt::Key_VolumeMute:
        return VirtualKey::VolumeMute;
    case Qt::Key_VolumeUp:
        return VirtualKey::VolumeUp;
    case Qt::Key_MediaPlay:
        return VirtualKey::MediaPlayPause;
    case Qt::Key_MediaStop:
        return VirtualKey::MediaStop;
    case Qt::Key_MediaPrevious:
        return VirtualKey::MediaPrevious;
    case Qt::Key_MediaNext:
        return VirtualKey::MediaNext;
    // The key 0 of an empty sequence ends here too, and bindSequence still passes the result to
    // the back end.
    default:
        return 0;
    }
}

quint32 toNativeModifiers(Qt::KeyboardModifiers modifiers)
{
    // Flags add up: Ctrl+Shift becomes 0x0002 | 0x0004 = 0x0006.
    quint32 nativeMods = 0;
    if (modifiers & Qt::ShiftModifier) {
        nativeMods |= ModFlag::Shift;
    }
    if (modifiers & Qt::ControlModifier) {
        nativeMods |= ModFlag::Control;
    }
    if (modifiers & Qt::AltModifier) {
        nativeMods |= ModFlag::Alt;
    }
    if (modifiers & Qt::MetaModifier) {
        nativeMods |= ModFlag::Win;
    }
    return nativeMods;
}

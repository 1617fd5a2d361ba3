#ifndef NUMBRAVA_KEYTRANSLATION_H
#define NUMBRAVA_KEYTRANSLATION_H

#include <Qt>

// Combinations are named the Windows way everywhere: a virtual-key code and
// MOD_ flags. Windows registers exactly these values; other back ends map them
// onto their own key names, so the registration table means the same on every
// platform.

// The Windows virtual-key codes that toNativeKey produces. Digits and letters
// are their own codes and are not listed.
namespace VirtualKey {
constexpr quint32 Backspace = 0x08;
constexpr quint32 Tab = 0x09;
constexpr quint32 Clear = 0x0C;
constexpr quint32 Return = 0x0D;
constexpr quint32 Pause = 0x13;
constexpr quint32 Escape = 0x1B;
constexpr quint32 Space = 0x20;
constexpr quint32 PageUp = 0x21;
constexpr quint32 PageDown = 0x22;
constexpr quint32 End = 0x23;
constexpr quint32 Home = 0x24;
constexpr quint32 Left = 0x25;
constexpr quint32 Up = 0x26;
constexpr quint32 Right = 0x27;
constexpr quint32 Down = 0x28;
constexpr quint32 Print = 0x2A;
constexpr quint32 Insert = 0x2D;
constexpr quint32 Delete = 0x2E;
constexpr quint32 KeypadMultiply = 0x6A;
constexpr quint32 KeypadAdd = 0x6B;
constexpr quint32 KeypadSeparator = 0x6C;
constexpr quint32 KeypadSubtract = 0x6D;
constexpr quint32 KeypadDivide = 0x6F;
constexpr quint32 F1 = 0x70;
constexpr quint32 F24 = 0x87;
constexpr quint32 MediaNext = 0xB0;
constexpr quint32 MediaPrevious = 0xB1;
constexpr quint32 MediaStop = 0xB2;
constexpr quint32 MediaPlayPause = 0xB3;
constexpr quint32 VolumeMute = 0xAD;
constexpr quint32 VolumeDown = 0xAE;
constexpr quint32 VolumeUp = 0xAF;
} // namespace VirtualKey

// The Windows MOD_ flags that toNativeModifiers produces.
namespace ModFlag {
constexpr quint32 Alt = 0x0001;
constexpr quint32 Control = 0x0002;
constexpr quint32 Shift = 0x0004;
constexpr quint32 Win = 0x0008;
} // namespace ModFlag

// The virtual-key code of a Qt::Key value, or 0 for a key without one. A key
// that still carries the keypad or group-switch bit has none; such a value is
// no Qt::Key enumerator, hence the int.
quint32 toNativeKey(int key);

// The MOD_ flags of the Shift, Control, Alt and Meta bits; other bits are
// ignored.
quint32 toNativeModifiers(Qt::KeyboardModifiers modifiers);

#endif // NUMBRAVA_KEYTRANSLATION_H

#ifndef NUMBRAVA_X11KEYSYMS_H
#define NUMBRAVA_X11KEYSYMS_H

#include <QVector>
#include <QtGlobal>

#include <xcb/xproto.h>

// The X11 names of the combinations keytranslation.h produces. Which keycodes
// and modifier bits they stand for depends on the keyboard map of the moment.

// The keysyms of every key that a virtual-key code stands for, the keypad's
// among them; none for a code toNativeKey never produces.
QVector<xcb_keysym_t> toX11Keysyms(quint32 nativeKey);

// One modifier key for each MOD_ flag: the keyboard map tells which modifier
// bit it sets.
QVector<xcb_keysym_t> toX11ModifierKeysyms(quint32 nativeMods);

#endif // NUMBRAVA_X11KEYSYMS_H

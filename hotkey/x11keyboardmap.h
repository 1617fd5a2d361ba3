#ifndef NUMBRAVA_X11KEYBOARDMAP_H
#define NUMBRAVA_X11KEYBOARDMAP_H

#include <QVector>
#include <QtGlobal>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

// The X server's keyboard and modifier maps as read now: which keycodes carry
// a keysym, and which modifier bit a modifier key sets. The user may switch
// layouts at any time, so read it afresh when it is needed.
class X11KeyboardMap
{
public:
    explicit X11KeyboardMap(xcb_connection_t *pConnection);
    ~X11KeyboardMap();

    // Every keycode with the keysym on any of its levels; none for
    // XCB_NO_SYMBOL.
    QVector<xcb_keycode_t> keycodes(xcb_keysym_t keysym) const;

    // The modifier mask bit (Shift, Lock, Control, Mod1 ... Mod5) that a key
    // with the keysym sets, or 0 when no modifier has such a key.
    quint16 modifierMask(xcb_keysym_t keysym) const;

private:
    Q_DISABLE_COPY(X11KeyboardMap)

    xcb_key_symbols_t *m_pSymbols;
    xcb_get_modifier_mapping_reply_t *m_pModifierMap;
};

#endif // NUMBRAVA_X11KEYBOARDMAP_H

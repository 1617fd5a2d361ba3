#include "x11keyboardmap.h"

#include <cstdlib>

X11KeyboardMap::X11KeyboardMap(xcb_connection_t *pConnection)
    : m_pSymbols(xcb_key_symbols_alloc(pConnection))
    , m_pModifierMap(xcb_get_modifier_mapping_reply(pConnection,
                                                    xcb_get_modifier_mapping(pConnection), nullptr))
{
}

X11KeyboardMap::~X11KeyboardMap()
{
    std::free(m_pModifierMap);
    xcb_key_symbols_free(m_pSymbols);
}

QVector<xcb_keycode_t> X11KeyboardMap::keycodes(xcb_keysym_t keysym) const
{
    QVector<xcb_keycode_t> result;
    // The library would match every unused slot of the map against NoSymbol.
    if (keysym == XCB_NO_SYMBOL || !m_pSymbols) {
        return result;
    }
    xcb_keycode_t *pKeycodes = xcb_key_symbols_get_keycode(m_pSymbols, keysym);
    if (!pKeycodes) {
        return result;
    }
    for (const xcb_keycode_t *pKeycode = pKeycodes; *pKeycode != XCB_NO_SYMBOL; ++pKeycode) {
        result.append(*pKeycode);
    }
    std::free(pKeycodes);
    return result;
}

quint16 X11KeyboardMap::modifierMask(xcb_keysym_t keysym) const
{
    const QVector<xcb_keycode_t> keys = keycodes(keysym);
    if (!m_pModifierMap || keys.isEmpty()) {
        return 0;
    }
    // The map lists, for each of the eight modifiers in mask bit order, a
    // fixed number of keycodes, unused places being 0.
    const xcb_keycode_t *pModifierKeys = xcb_get_modifier_mapping_keycodes(m_pModifierMap);
    const int nPerModifier = m_pModifierMap->keycodes_per_modifier;
    for (int nModifier = 0; nModifier < 8; ++nModifier) {
        for (int i = 0; i < nPerModifier; ++i) {
            if (keys.contains(pModifierKeys[nModifier * nPerModifier + i])) {
                return quint16(1 << nModifier);
            }
        }
    }
    return 0;
}

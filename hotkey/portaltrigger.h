#ifndef NUMBRAVA_PORTALTRIGGER_H
#define NUMBRAVA_PORTALTRIGGER_H

#include <QString>

// A combination of keytranslation.h as the desktop portal's shortcuts take a
// preferred trigger, in the freedesktop form for shortcut triggers: the
// modifiers CTRL, ALT, SHIFT and LOGO, then the key's XKB keysym name,
// joined by "+" ("Escape", "CTRL+SHIFT+F5"). Empty for a key without a name.
QString portalTrigger(quint32 nativeKey, quint32 nativeMods);

#endif // NUMBRAVA_PORTALTRIGGER_H

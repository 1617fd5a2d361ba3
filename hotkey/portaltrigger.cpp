/*
 * Builds the trigger text from the same virtual-key code and MOD_ flags that the back ends claim,
 * borrowing the key's name from Xlib's keysym table.
 */
#include "portaltrigger.h"

#include "keytranslation.h"
#include "x11keysyms.h"

#include <QStringList>

#include <X11/Xlib.h>

QString portalTrigger(quint32 nativeKey, quint32 nativeMods)
{
    // The first keysym is the main keyboard's key; the keypad twins follow.
    const QVector<xcb_keysym_t> keysyms = toX11Keysyms(nativeKey);
    // Xlib owns the returned string, so it is not freed here.
    const char *name = keysyms.isEmpty() ? nullptr : XKeysymToString(keysyms.first());
    if (!name)
        return QString();

    // Flags 0x0009 with Escape give "ALT+LOGO+Escape".
    QStringList parts;
    if (nativeMods & ModFlag::Control)
        parts.append(QStringLiteral("CTRL"));
    if (nativeMods & ModFlag::Alt)
        parts.append(QStringLiteral("ALT"));
    if (nativeMods & ModFlag::Shift)
        parts.append(QStringLiteral("SHIFT"));
    if (nativeMods & ModFlag::Win)
        parts.append(QStringLiteral("LOGO"));
    parts.append(QString::fromLatin1(name));
    return parts.join(QLatin1Char('+'));
}

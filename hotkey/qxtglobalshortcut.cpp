/*
 * Forwards the public interface to the private part, where a nonzero key marks a requested
 * binding, even a refused one.
 */
#include "qxtglobalshortcut.h"

#include "qxtglobalshortcut_p.h"

QxtGlobalShortcut::QxtGlobalShortcut(QObject *parent)
    : QObject(parent)
    , privatePart(new QxtGlobalShortcutPrivate)
{
    // Must precede any binding, since bindSequence registers this pointer as the receiver of
    // presses.
    privatePart->publicObject = this;
}

QxtGlobalShortcut::QxtGlobalShortcut(const QKeySequence &shortcut, QObject *parent)
    : QxtGlobalShortcut(parent)
{
    setShortcut(shortcut);
}

QxtGlobalShortcut::~QxtGlobalShortcut()
{
    if (privatePart->key != 0) {
        privatePart->releaseSequence();
    }
}

QKeySequence QxtGlobalShortcut::shortcut() const
{
    return privatePart->sequence();
}

bool QxtGlobalShortcut::setShortcut(const QKeySequence &shortcut)
{
    // Releasing first lets the same combination be set again; the back end would otherwise find it
    // still held.
    if (privatePart->key != 0) {
        privatePart->releaseSequence();
    }
    return privatePart->bindSequence(shortcut);
}

bool QxtGlobalShortcut::isEnabled() const
{
    return privatePart->enabled;
}

void QxtGlobalShortcut::setEnabled(bool enabled)
{
    // Only the flag changes; activateNative reads it at each press.
    privatePart->enabled = enabled;
}

void QxtGlobalShortcut::setDisabled(bool disabled)
{
    privatePart->enabled = !disabled;
}

QString QxtGlobalShortcut::description() const
{
    return privatePart->description;
}

void QxtGlobalShortcut::setDescription(const QString &description)
{
    privatePart->description = description;
}

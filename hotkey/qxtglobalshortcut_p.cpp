#include "qxtglobalshortcut_p.h"

#include "hotkeybackend.h"
#include "keytranslation.h"
#include "mynativeeventfilter.h"
#include "qxtglobalshortcut.h"

#include <QAbstractEventDispatcher>
#include <QDebug>

int QxtGlobalShortcutPrivate::filterUsers = 0;
QHash<QxtGlobalShortcutPrivate::NativePair, QxtGlobalShortcut *>
    QxtGlobalShortcutPrivate::registeredShortcuts;
std::unique_ptr<HotKeyBackend> QxtGlobalShortcutPrivate::m_pPlatformBackend;
HotKeyBackend *QxtGlobalShortcutPrivate::m_pTestBackend = nullptr;

QxtGlobalShortcutPrivate::QxtGlobalShortcutPrivate()
{
    if (filterUsers++ == 0) {
        m_pPlatformBackend = createPlatformHotKeyBackend();
        if (QAbstractEventDispatcher *pDispatcher = QAbstractEventDispatcher::instance()) {
            pDispatcher->installNativeEventFilter(&hotKeyFilter);
        }
    }
}

QxtGlobalShortcutPrivate::~QxtGlobalShortcutPrivate()
{
    // An entry outlives the release when the system refused it, or when the
    // system granted an empty sequence, which is never released; hot-key
    // messages must not find the dead object through it.
    for (auto it = registeredShortcuts.begin(); it != registeredShortcuts.end();) {
        if (it.value() == publicObject) {
            it = registeredShortcuts.erase(it);
        } else {
            ++it;
        }
    }

    if (--filterUsers == 0) {
        if (QAbstractEventDispatcher *pDispatcher = QAbstractEventDispatcher::instance()) {
            pDispatcher->removeNativeEventFilter(&hotKeyFilter);
        }
        m_pPlatformBackend.reset();
    }
}

QKeySequence QxtGlobalShortcutPrivate::sequence() const
{
    return QKeySequence(key | int(modifiers));
}

bool QxtGlobalShortcutPrivate::bindSequence(const QKeySequence &shortcut)
{
    const int allMods =
        Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    // Only the first key of a multi-key sequence is bound.
    const int keyCode = shortcut.isEmpty() ? 0 : shortcut[0];
    key = keyCode & ~allMods;
    modifiers = Qt::KeyboardModifiers(keyCode & allMods);

    const NativePair pair(toNativeKey(key), toNativeModifiers(modifiers));
    const bool ok = claimHotKey(pair.first, pair.second);
    if (ok) {
        registeredShortcuts.insert(pair, publicObject);
    } else {
        qWarning() << "QxtGlobalShortcut failed to register:"
                   << sequence().toString(QKeySequence::PortableText);
    }
    return ok;
}

bool QxtGlobalShortcutPrivate::releaseSequence()
{
    const NativePair pair(toNativeKey(key), toNativeModifiers(modifiers));
    // A combination the system refused to us belongs to someone else, so it is
    // not ours to release.
    const bool ok =
        registeredShortcuts.value(pair) == publicObject && releaseHotKey(pair.first, pair.second);
    if (ok) {
        registeredShortcuts.remove(pair);
    } else {
        qWarning() << "QxtGlobalShortcut failed to unregister:"
                   << sequence().toString(QKeySequence::PortableText);
    }
    key = 0;
    modifiers = Qt::KeyboardModifiers();
    return ok;
}

void QxtGlobalShortcutPrivate::activateNative(quint32 nativeKey, quint32 nativeMods)
{
    QxtGlobalShortcut *pShortcut = registeredShortcuts.value(NativePair(nativeKey, nativeMods));
    if (pShortcut && pShortcut->isEnabled()) {
        emit pShortcut->activated();
    }
}

bool QxtGlobalShortcutPrivate::claimHotKey(quint32 nativeKey, quint32 nativeMods)
{
    HotKeyBackend *pBackend = backend();
    return pBackend && pBackend->claim(nativeKey, nativeMods);
}

bool QxtGlobalShortcutPrivate::releaseHotKey(quint32 nativeKey, quint32 nativeMods)
{
    HotKeyBackend *pBackend = backend();
    return pBackend && pBackend->release(nativeKey, nativeMods);
}

HotKeyBackend *QxtGlobalShortcutPrivate::backend()
{
    return m_pTestBackend ? m_pTestBackend : m_pPlatformBackend.get();
}

void QxtGlobalShortcutPrivate::setBackend(HotKeyBackend *pBackend)
{
    m_pTestBackend = pBackend;
}

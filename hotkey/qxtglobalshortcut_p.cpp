#include "qxtglobalshortcut_p.h"

#include "hotkeybackend.h"
#include "keytranslation.h"
#include "mynativeeventfilter.h"
#include "qxtglobalshortcut.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QDebug>

int QxtGlobalShortcutPrivate::filterUsers = 0;
QHash<QxtGlobalShortcutPrivate::NativePair, QxtGlobalShortcut *>
    QxtGlobalShortcutPrivate::registeredShortcuts;
std::unique_ptr<HotKeyBackend> QxtGlobalShortcutPrivate::m_pPlatformBackend;
HotKeyBackend *QxtGlobalShortcutPrivate::m_pTestBackend = nullptr;
QMetaObject::Connection QxtGlobalShortcutPrivate::m_applicationEnd;

QxtGlobalShortcutPrivate::QxtGlobalShortcutPrivate()
{
    ++filterUsers;
    // Shortcuts left over from an application that has ended do not count:
    // the first one of the next application attaches to it.
    if (!m_pPlatformBackend) {
        attachToApplication();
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
        detachFromApplication();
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

void QxtGlobalShortcutPrivate::refuseNative(quint32 nativeKey, quint32 nativeMods)
{
    if (QxtGlobalShortcut *pShortcut = registeredShortcuts.value(NativePair(nativeKey, nativeMods)))
        emit pShortcut->refused();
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

void QxtGlobalShortcutPrivate::attachToApplication()
{
    // Without an application there is no system to ask, and no back end.
    QCoreApplication *pApplication = QCoreApplication::instance();
    if (!pApplication) {
        return;
    }
    m_pPlatformBackend = createPlatformHotKeyBackend();
    if (QAbstractEventDispatcher *pDispatcher = QAbstractEventDispatcher::instance()) {
        pDispatcher->installNativeEventFilter(&hotKeyFilter);
    }
    // The application's destroyed() comes before its platform resources go,
    // the X display connection among them: the last moment the grabs can be
    // given back. After it the back end would use a closed connection.
    m_applicationEnd = QObject::connect(pApplication, &QObject::destroyed, [] {
        releaseAll();
        detachFromApplication();
    });
}

void QxtGlobalShortcutPrivate::detachFromApplication()
{
    QObject::disconnect(m_applicationEnd);
    // At the application's end its event dispatcher has gone already, and the
    // filter with it.
    if (QAbstractEventDispatcher *pDispatcher = QAbstractEventDispatcher::instance()) {
        pDispatcher->removeNativeEventFilter(&hotKeyFilter);
    }
    m_pPlatformBackend.reset();
}

void QxtGlobalShortcutPrivate::releaseAll()
{
    for (auto it = registeredShortcuts.cbegin(); it != registeredShortcuts.cend(); ++it) {
        releaseHotKey(it.key().first, it.key().second);
        // Unbound, its own end has nothing to release.
        QxtGlobalShortcutPrivate &holder = *it.value()->privatePart;
        holder.key = 0;
        holder.modifiers = Qt::KeyboardModifiers();
    }
    registeredShortcuts.clear();
}

HotKeyBackend *QxtGlobalShortcutPrivate::backend()
{
    return m_pTestBackend ? m_pTestBackend : m_pPlatformBackend.get();
}

void QxtGlobalShortcutPrivate::setBackend(HotKeyBackend *pBackend)
{
    m_pTestBackend = pBackend;
}

#ifndef NUMBRAVA_QXTGLOBALSHORTCUT_P_H
#define NUMBRAVA_QXTGLOBALSHORTCUT_P_H

#include <QHash>
#include <QKeySequence>
#include <QObject>
#include <QPair>

#include <memory>

class HotKeyBackend;
class QxtGlobalShortcut;

// Base of a private part: knows the public object it belongs to.
template<typename Public>
class QxtPrivate
{
public:
    virtual ~QxtPrivate() = default;

    Public *publicObject = nullptr;
};

// The state of one QxtGlobalShortcut, and the process-wide bookkeeping shared
// by all of them.
class QxtGlobalShortcutPrivate : public QxtPrivate<QxtGlobalShortcut>
{
public:
    // A combination as the system names it: (virtual-key code, MOD_ flags).
    using NativePair = QPair<quint32, quint32>;

    QxtGlobalShortcutPrivate();
    ~QxtGlobalShortcutPrivate() override;

    bool enabled = true;
    QString description;
    // The bound Qt::Key value without Shift, Control, Alt and Meta; 0 while no
    // binding attempt is outstanding, accepted or not. An int, because it keeps
    // the keypad and group-switch bits, which no Qt::Key enumerator has.
    int key = 0;
    Qt::KeyboardModifiers modifiers;

    // The one-key sequence of key and modifiers.
    QKeySequence sequence() const;

    bool bindSequence(const QKeySequence &shortcut);
    bool releaseSequence();

    // Called by the native event filter for every hot-key press.
    static void activateNative(quint32 nativeKey, quint32 nativeMods);
    // Called by a back end whose system answers later, when it did not grant
    // a combination it had taken on.
    static void refuseNative(quint32 nativeKey, quint32 nativeMods);

    static bool claimHotKey(quint32 nativeKey, quint32 nativeMods);
    static bool releaseHotKey(quint32 nativeKey, quint32 nativeMods);

    // The back end every shortcut talks to: the one set with setBackend, else
    // the platform's, which lives while any shortcut does.
    static HotKeyBackend *backend();
    // Puts a stand-in for the system in place, for tests; nullptr returns to
    // the platform's back end. The caller keeps ownership.
    static void setBackend(HotKeyBackend *pBackend);

    // Live private parts. The first one made while an application exists
    // installs the native event filter and the platform's back end; the last
    // one, or the end of the application, removes them.
    static int filterUsers;
    // Which shortcut holds each combination the system has granted.
    static QHash<NativePair, QxtGlobalShortcut *> registeredShortcuts;

private:
    static void attachToApplication();
    static void detachFromApplication();
    // Gives every granted combination back and leaves its shortcut unbound.
    static void releaseAll();

    static std::unique_ptr<HotKeyBackend> m_pPlatformBackend;
    static HotKeyBackend *m_pTestBackend;
    static QMetaObject::Connection m_applicationEnd;
};

#endif // NUMBRAVA_QXTGLOBALSHORTCUT_P_H

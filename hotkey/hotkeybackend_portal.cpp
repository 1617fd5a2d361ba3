#include "hotkeybackend.h"

#include "displaycatchup.h"
#include "portaltrigger.h"
#include "qxtglobalshortcut.h"
#include "qxtglobalshortcut_p.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDebug>
#include <QHash>
#include <QObject>
#include <QPair>
#include <QStringList>

#include <utility>

namespace {

const QString portalService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString portalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString shortcutsInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString requestInterface = QStringLiteral("org.freedesktop.portal.Request");
const QString sessionInterface = QStringLiteral("org.freedesktop.portal.Session");
// The request a call's watcher belongs to, by its predicted path.
const char *const requestProperty = "numbravaRequest";

// One element of BindShortcuts' a(sa{sv}): an id and its description and
// preferred trigger.
struct PortalShortcut
{
    QString id;
    QVariantMap options;
};

QDBusArgument &operator<<(QDBusArgument &argument, const PortalShortcut &shortcut)
{
    argument.beginStructure();
    argument << shortcut.id << shortcut.options;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, PortalShortcut &shortcut)
{
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.options;
    argument.endStructure();
    return argument;
}

} // namespace

Q_DECLARE_METATYPE(PortalShortcut)

namespace {

using NativePair = QPair<quint32, quint32>;

// The desktop portal's GlobalShortcuts: the desktop binds the shortcuts of a
// session, may ask the user first, and reports their presses wherever the
// keyboard is. Every call is asynchronous: the portal may take as long as the
// user takes to answer, and nothing waits for it. A fallback back end (the X
// key grab under XWayland) holds the combinations beside the portal; where
// the session bus offers no portal it serves alone, and without a fallback the
// combinations are refused. A press comes over the bus, apart from the
// display's stream, and may overtake keys the display sent before it: it is
// passed on once the toolkit has caught up with the display, so that those
// keys are played first.
class PortalHotKeyBackend : public QObject, public HotKeyBackend
{
    Q_OBJECT

public:
    explicit PortalHotKeyBackend(std::unique_ptr<HotKeyBackend> pFallback)
        : m_bus(QDBusConnection::sessionBus())
        , m_pFallback(std::move(pFallback))
        , m_pCatchUp(createDisplayCatchUp(this))
    {
        // The X11 catch-up tells from inside the toolkit's handling of the
        // display's events; the press is passed on after it.
        connect(m_pCatchUp, SIGNAL(caughtUp()), this, SLOT(onCaughtUp()), Qt::QueuedConnection);
        qDBusRegisterMetaType<PortalShortcut>();
        qDBusRegisterMetaType<QList<PortalShortcut>>();
        if (!m_bus.isConnected()) {
            m_state = State::Absent;
            return;
        }
        QDBusMessage ask = QDBusMessage::createMethodCall(
            portalService, portalPath, QStringLiteral("org.freedesktop.DBus.Properties"),
            QStringLiteral("Get"));
        ask << shortcutsInterface << QStringLiteral("version");
        // A portal that does not answer soon counts as none: the fallback
        // then serves rather than nothing for D-Bus' 25 s.
        auto *pWatcher = new QDBusPendingCallWatcher(m_bus.asyncCall(ask, 5000), this);
        connect(pWatcher, SIGNAL(finished(QDBusPendingCallWatcher *)), this,
                SLOT(onVersion(QDBusPendingCallWatcher *)));
        m_bus.connect(portalService, portalPath, shortcutsInterface, QStringLiteral("Activated"),
                      this, SLOT(onActivated(QDBusObjectPath, QString, qulonglong, QVariantMap)));
    }

    ~PortalHotKeyBackend() override { closeSession(); }

    // The fallback, where there is one, holds every combination from the
    // start, beside the portal: a desktop can answer that it bound a shortcut
    // it does not hold (KDE Plasma 5.27 does while its shortcut daemon is
    // missing), so no answer proves the key is the game's.
    bool claim(quint32 nativeKey, quint32 nativeMods) override
    {
        const NativePair pair(nativeKey, nativeMods);
        const bool bGrabbed = m_pFallback && m_pFallback->claim(nativeKey, nativeMods);
        if (bGrabbed)
            m_grabbed.append(pair);
        if (m_state == State::Absent)
            return bGrabbed;
        m_claimed.append(pair);
        scheduleBinding();
        return true;
    }

    bool release(quint32 nativeKey, quint32 nativeMods) override
    {
        const NativePair pair(nativeKey, nativeMods);
        const bool bWasGrabbed = m_grabbed.removeOne(pair);
        const bool bUngrabbed = bWasGrabbed && m_pFallback->release(nativeKey, nativeMods);
        if (m_state == State::Absent)
            return bUngrabbed;
        m_claimed.removeOne(pair);
        if (m_claimed.isEmpty())
            closeSession();
        else
            scheduleBinding();
        return !bWasGrabbed || bUngrabbed;
    }

    bool decode(const QByteArray &eventType, void *message, quint32 *pNativeKey,
                quint32 *pNativeMods) override
    {
        return m_pFallback && m_pFallback->decode(eventType, message, pNativeKey, pNativeMods);
    }

private slots:
    void onVersion(QDBusPendingCallWatcher *pWatcher)
    {
        pWatcher->deleteLater();
        if (!pWatcher->isError()) {
            m_state = State::Offered;
            m_nVersion = QDBusPendingReply<QDBusVariant>(*pWatcher).value().variant().toUInt();
            if (!m_claimed.isEmpty())
                scheduleBinding();
            return;
        }
        // No portal, or one without global shortcuts: only the fallback
        // serves.
        m_state = State::Absent;
        refuseUngrabbed();
        m_claimed.clear();
    }

    // A session binds its shortcuts only once: every change of the claimed
    // set opens a new session with all of them.
    void bindAll()
    {
        m_bBindingScheduled = false;
        if (m_state != State::Offered || m_claimed.isEmpty())
            return;
        closeSession();
        QVariantMap options;
        options.insert(QStringLiteral("session_handle_token"), nextToken());
        // KDE Plasma 5.27 takes the shortcuts from here and ignores those of
        // BindShortcuts; newer front ends drop what they do not know.
        options.insert(QStringLiteral("shortcuts"), QVariant::fromValue(claimedShortcuts()));
        request(QStringLiteral("CreateSession"), {}, options,
                SLOT(onSessionCreated(uint, QVariantMap)));
    }

    void onSessionCreated(uint response, const QVariantMap &results)
    {
        unwatchRequest();
        const QVariant handle = results.value(QStringLiteral("session_handle"));
        // The documentation says an object path; front ends send a string.
        m_session = handle.canConvert<QDBusObjectPath>() ? handle.value<QDBusObjectPath>().path()
                                                         : handle.toString();
        if (response != 0 || m_session.isEmpty()) {
            m_session.clear();
            refuseAll();
            return;
        }

        // Qt 5 cannot name its window to the portal, so no parent window.
        request(QStringLiteral("BindShortcuts"),
                {QVariant::fromValue(QDBusObjectPath(m_session)),
                 QVariant::fromValue(claimedShortcuts()), QString()},
                {}, SLOT(onBound(uint, QVariantMap)));
    }

    // A desktop can answer 0 and bind nothing (Plasma 5.27 when the
    // shortcuts came only with BindShortcuts): the bind holds only for the
    // shortcuts it names.
    void onBound(uint response, const QVariantMap &results)
    {
        unwatchRequest();
        if (response != 0 || !namesAllClaimed(results)) {
            refuseAll();
            return;
        }
        // A desktop that lists its shortcuts confirms the bind.
        if (m_nVersion < 1)
            return;
        request(QStringLiteral("ListShortcuts"), {QVariant::fromValue(QDBusObjectPath(m_session))},
                {}, SLOT(onListed(uint, QVariantMap)));
    }

    void onListed(uint response, const QVariantMap &results)
    {
        unwatchRequest();
        if (response != 0 || !namesAllClaimed(results))
            refuseAll();
    }

    void onCallFinished(QDBusPendingCallWatcher *pWatcher)
    {
        pWatcher->deleteLater();
        // A reply that comes before its watcher is made is told only once the
        // watcher is, which can be after the request's Response has started
        // the next request: an earlier request's reply has no say over that.
        if (pWatcher->property(requestProperty).toString() != m_request)
            return;
        if (pWatcher->isError()) {
            refuseAll();
            return;
        }
        // A portal older than the predicted paths answers at another one.
        const QString handle = QDBusPendingReply<QDBusObjectPath>(*pWatcher).value().path();
        if (!m_request.isEmpty() && handle != m_request)
            subscribe(handle, m_requestSlot);
    }

    // The press's timestamp is left aside: the portal names no clock for
    // it, so it cannot be set against the times of the display's keys.
    void onActivated(const QDBusObjectPath &session, const QString &id, qulonglong,
                     const QVariantMap &)
    {
        if (session.path() != m_session)
            return;
        bool bPressed = false;
        for (const NativePair &pair : qAsConst(m_claimed)) {
            if (shortcutId(pair) == id) {
                m_pressed.append(pair);
                bPressed = true;
            }
        }
        if (bPressed)
            m_pCatchUp->start();
    }

    // What the display sent before the presses is in the toolkit's queue
    // now, ahead of them. A combination released meanwhile finds no
    // shortcut.
    void onCaughtUp()
    {
        const QList<NativePair> pressed = std::exchange(m_pressed, {});
        for (const NativePair &pair : pressed)
            QxtGlobalShortcutPrivate::activateNative(pair.first, pair.second);
    }

private:
    enum class State { Asking, Offered, Absent };

    // The id stays the same from one start to the next, so the desktop can
    // keep the trigger the user chose for it.
    static QString shortcutId(const NativePair &pair)
    {
        return portalTrigger(pair.first, pair.second).toLower();
    }

    QString nextToken() { return QStringLiteral("numbrava%1").arg(++m_nTokens); }

    // What the desktop is asked to bind: every claimed combination with its
    // description and preferred trigger.
    QList<PortalShortcut> claimedShortcuts() const
    {
        QList<PortalShortcut> shortcuts;
        for (const NativePair &pair : m_claimed) {
            PortalShortcut shortcut;
            shortcut.id = shortcutId(pair);
            QxtGlobalShortcut *pShortcut =
                QxtGlobalShortcutPrivate::registeredShortcuts.value(pair);
            shortcut.options.insert(QStringLiteral("description"),
                                    pShortcut ? pShortcut->description() : QString());
            shortcut.options.insert(QStringLiteral("preferred_trigger"),
                                    portalTrigger(pair.first, pair.second));
            shortcuts.append(shortcut);
        }
        return shortcuts;
    }

    // Whether an answer's "shortcuts" name every claimed combination.
    bool namesAllClaimed(const QVariantMap &results) const
    {
        QList<PortalShortcut> named;
        const QVariant shortcuts = results.value(QStringLiteral("shortcuts"));
        if (shortcuts.canConvert<QDBusArgument>())
            shortcuts.value<QDBusArgument>() >> named;
        QStringList ids;
        for (const PortalShortcut &shortcut : qAsConst(named))
            ids << shortcut.id;
        for (const NativePair &pair : m_claimed) {
            if (!ids.contains(shortcutId(pair)))
                return false;
        }
        return true;
    }

    // Subscribes to the answer of the request about to be made, before it is
    // made, at the path the portal will give it; returns its token.
    QString watchRequest(const char *slot)
    {
        const QString token = nextToken();
        QString sender = m_bus.baseService().mid(1);
        sender.replace(QLatin1Char('.'), QLatin1Char('_'));
        subscribe(QStringLiteral("%1/request/%2/%3").arg(portalPath, sender, token), slot);
        return token;
    }

    // The slot hears the Response of the request at that path, and only it.
    void subscribe(const QString &request, const char *slot)
    {
        unwatchRequest();
        m_request = request;
        m_requestSlot = slot;
        m_bus.connect(portalService, m_request, requestInterface, QStringLiteral("Response"), this,
                      slot);
    }

    void unwatchRequest()
    {
        if (m_request.isEmpty())
            return;
        m_bus.disconnect(portalService, m_request, requestInterface, QStringLiteral("Response"),
                         this, m_requestSlot);
        m_request.clear();
    }

    // Calls a method of the portal that answers through a request: the
    // arguments, then the options with the request's token; the slot hears
    // the request's Response.
    void request(const QString &method, const QVariantList &arguments, QVariantMap options,
                 const char *slot)
    {
        options.insert(QStringLiteral("handle_token"), watchRequest(slot));
        QDBusMessage message =
            QDBusMessage::createMethodCall(portalService, portalPath, shortcutsInterface, method);
        message.setArguments(QVariantList(arguments) << options);
        auto *pWatcher = new QDBusPendingCallWatcher(m_bus.asyncCall(message), this);
        pWatcher->setProperty(requestProperty, m_request);
        connect(pWatcher, SIGNAL(finished(QDBusPendingCallWatcher *)), this,
                SLOT(onCallFinished(QDBusPendingCallWatcher *)));
    }

    void scheduleBinding()
    {
        if (m_state != State::Offered || m_bBindingScheduled)
            return;
        m_bBindingScheduled = true;
        QMetaObject::invokeMethod(this, "bindAll", Qt::QueuedConnection);
    }

    void closeSession()
    {
        unwatchRequest();
        if (m_session.isEmpty())
            return;
        m_bus.send(QDBusMessage::createMethodCall(portalService, m_session, sessionInterface,
                                                  QStringLiteral("Close")));
        m_session.clear();
    }

    // The desktop refused the session or the bind, or bound nothing: the
    // fallback's grab (the X key grab under XWayland) goes on serving where
    // it holds the key, and the key stays with the window. The shortcuts
    // hear that the desktop has not granted them; a later change of the
    // claimed keys asks again in a new session.
    void refuseAll()
    {
        closeSession();
        for (const NativePair &pair : qAsConst(m_claimed)) {
            if (!m_grabbed.contains(pair))
                warnRefused(pair);
            QxtGlobalShortcutPrivate::refuseNative(pair.first, pair.second);
        }
    }

    // Without a portal, the combinations the fallback does not hold are not
    // bound at all.
    void refuseUngrabbed()
    {
        for (const NativePair &pair : qAsConst(m_claimed)) {
            if (!m_grabbed.contains(pair)) {
                warnRefused(pair);
                QxtGlobalShortcutPrivate::refuseNative(pair.first, pair.second);
            }
        }
    }

    static void warnRefused(const NativePair &pair)
    {
        qWarning() << "QxtGlobalShortcut failed to register:"
                   << portalTrigger(pair.first, pair.second);
    }

    QDBusConnection m_bus;
    std::unique_ptr<HotKeyBackend> m_pFallback;
    State m_state = State::Asking;
    QList<NativePair> m_claimed; // asked of the portal
    QList<NativePair> m_grabbed; // held by the fallback
    DisplayCatchUp *m_pCatchUp; // owned as a child
    QList<NativePair> m_pressed; // waiting for the catch-up
    QString m_session;
    QString m_request;
    const char *m_requestSlot = nullptr;
    int m_nTokens = 0;
    uint m_nVersion = 0; // of the portal's GlobalShortcuts interface
    bool m_bBindingScheduled = false;
};

} // namespace

std::unique_ptr<HotKeyBackend> createPortalHotKeyBackend(std::unique_ptr<HotKeyBackend> pFallback)
{
    return std::make_unique<PortalHotKeyBackend>(std::move(pFallback));
}

#include "hotkeybackend_portal.moc"

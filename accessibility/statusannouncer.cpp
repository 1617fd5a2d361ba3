#include "statusannouncer.h"

#include <QStatusBar>
#include <QTimer>

namespace {

QAccessibleInterface *createAnnouncerAccessible(const QString &className, QObject *pObject)
{
    if (className == QLatin1String("StatusAnnouncer"))
        return new StatusAnnouncerAccessible(static_cast<StatusAnnouncer *>(pObject));
    // Null lets Qt go on to other factories and to the object's base classes.
    return nullptr;
}

} // namespace

StatusAnnouncer::StatusAnnouncer(QStatusBar *pStatusBar)
    : QObject(pStatusBar)
{
    installFactory();
    // The status line's messages are shown where no screen reader looks.
    connect(pStatusBar, SIGNAL(messageChanged(QString)), this, SLOT(say(QString)));
}

void StatusAnnouncer::installFactory()
{
    // A static is initialised once, so later announcers do not install the factory again; the
    // comma gives the void call a value to store.
    static const bool bInstalled = (QAccessible::installFactory(createAnnouncerAccessible), true);
    Q_UNUSED(bInstalled)
}

QStatusBar *StatusAnnouncer::statusBar() const
{
    // The cast holds because the constructor makes the status bar the parent; an announcer must
    // not be moved to another parent.
    return static_cast<QStatusBar *>(parent());
}

// A status message that goes away leaves nothing to say.
void StatusAnnouncer::say(const QString &text)
{
    if (text.isEmpty() || !QAccessible::isActive())
        return;
    // Empty pending text means no timer is waiting, so only the first text starts one. "Saved" or
    // "Saved." followed by "Left" both become "Saved. Left".
    if (m_pending.isEmpty())
        QTimer::singleShot(0, this, SLOT(speak()));
    else
        m_pending +=
            m_pending.endsWith(QLatin1Char('.')) ? QStringLiteral(" ") : QStringLiteral(". ");
    m_pending += text;
}

// A notification that shows itself is what Orca speaks; its name is the news.
// The new name is told first: Orca 48 reads it from the accessibility bus's
// cache, which keeps the old news until told (Orca 43 asked the game).
void StatusAnnouncer::speak()
{
    m_text = m_pending;
    m_pending.clear();
    QAccessibleEvent renamed(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&renamed);
    QAccessibleEvent event(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&event);
}

StatusAnnouncerAccessible::StatusAnnouncerAccessible(StatusAnnouncer *pAnnouncer)
    : QAccessibleObject(pAnnouncer)
{
}

StatusAnnouncer *StatusAnnouncerAccessible::announcer() const
{
    return static_cast<StatusAnnouncer *>(object());
}

QAccessibleInterface *StatusAnnouncerAccessible::parent() const
{
    return QAccessible::queryAccessibleInterface(announcer()->statusBar());
}

QAccessibleInterface *StatusAnnouncerAccessible::child(int) const
{
    return nullptr;
}

int StatusAnnouncerAccessible::childCount() const
{
    return 0;
}

int StatusAnnouncerAccessible::indexOfChild(const QAccessibleInterface *) const
{
    return -1;
}

QString StatusAnnouncerAccessible::text(QAccessible::Text t) const
{
    return t == QAccessible::Name ? announcer()->text() : QString();
}

// Where the status line's messages are shown.
QRect StatusAnnouncerAccessible::rect() const
{
    const QStatusBar *pStatusBar = announcer()->statusBar();
    return QRect(pStatusBar->mapToGlobal(QPoint(0, 0)), pStatusBar->size());
}

QAccessible::Role StatusAnnouncerAccessible::role() const
{
    return QAccessible::Notification;
}

QAccessible::State StatusAnnouncerAccessible::state() const
{
    QAccessible::State state;
    state.readOnly = true;
    return state;
}

#ifndef NUMBRAVA_KDESESSION_H
#define NUMBRAVA_KDESESSION_H

#include "busname.h"
#include "endprocess.h"
#include "helpersession.h"
#include "sessionbus.h"
#include "xvfbserver.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// KDE Plasma's side of the desktop portal's global shortcuts, as Debian ships
// it, on a private session bus: Debian's portal front end
// (/usr/libexec/xdg-desktop-portal) choosing kde.portal by
// XDG_CURRENT_DESKTOP=KDE, the KDE back end xdg-desktop-portal-kde (package
// xdg-desktop-portal-kde, offscreen) and KDE's shortcut daemon on an X server
// of its own: kglobalaccel5 of Plasma 5 (Debian 12, package
// libkf5globalaccel-bin) or kglobalacceld of Plasma 6 (Debian 13, package
// kglobalacceld, which libkf5globalaccel-bin only pulls in). Each part can be
// left out, and the daemon started late.
class KdeSession : public HelperSession
{
public:
    enum Part { ShortcutDaemon = 1, BackEnd = 2, Everything = ShortcutDaemon | BackEnd };

    ~KdeSession()
    {
        QDBusConnection::disconnectFromBus(m_connection.name());
        endProcess(m_monitor);
        endProcess(m_frontEnd);
        endProcess(m_backEnd);
        endProcess(m_daemon);
    }

    bool start(int nParts)
    {
        if (!m_bus.start(m_dir.path()))
            return fail(QStringLiteral("dbus-daemon (package dbus) did not start"));
        m_connection = QDBusConnection::connectToBus(
            m_bus.address(), QStringLiteral("kde-test-%1").arg(quintptr(this)));
        if (!m_connection.isConnected())
            return fail(QStringLiteral("cannot connect to the test's bus"));
        m_environment = QProcessEnvironment::systemEnvironment();
        m_environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_bus.address());
        // KDE's settings and caches go into the test's folder.
        m_environment.insert(QStringLiteral("HOME"), m_dir.path());
        m_environment.insert(QStringLiteral("XDG_CONFIG_HOME"),
                             m_dir.filePath(QStringLiteral("config")));
        m_environment.insert(QStringLiteral("XDG_DATA_HOME"),
                             m_dir.filePath(QStringLiteral("data")));
        m_environment.insert(QStringLiteral("XDG_CACHE_HOME"),
                             m_dir.filePath(QStringLiteral("cache")));
        m_environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.path());
        m_environment.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("KDE"));
        m_environment.remove(QStringLiteral("XDG_DESKTOP_PORTAL_DIR"));

        // Every message on the bus, for the record.
        m_monitor.setStandardOutputFile(m_dir.filePath(QStringLiteral("bus.log")));
        m_monitor.setStandardErrorFile(QProcess::nullDevice());
        m_monitor.start(QStringLiteral("dbus-monitor"),
                        {QStringLiteral("--address"), m_bus.address()});

        if ((nParts & ShortcutDaemon) && !startShortcutDaemon())
            return false;
        if (nParts & BackEnd) {
            QProcessEnvironment environment = m_environment;
            environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
            if (!startProgram(m_backEnd, QStringLiteral(NUMBRAVA_KDEPORTAL), {}, environment,
                              QStringLiteral("back-end.log")) ||
                !waitForBusName(m_connection,
                                QStringLiteral("org.freedesktop.impl.portal.desktop.kde")))
                return fail(QStringLiteral("xdg-desktop-portal-kde (package "
                                           "xdg-desktop-portal-kde) did not start"));
        }
        if (!startProgram(m_frontEnd, QStringLiteral("/usr/libexec/xdg-desktop-portal"), {},
                          m_environment, QStringLiteral("front-end.log")) ||
            !waitForBusName(m_connection, QStringLiteral("org.freedesktop.portal.Desktop")))
            return fail(QStringLiteral("xdg-desktop-portal (package xdg-desktop-portal) did not "
                                       "start"));
        return true;
    }

    // The shortcut daemon on an Xvfb of its own, as late as the test likes.
    bool startShortcutDaemon()
    {
        const QString daemon = shortcutDaemon();
        if (daemon.isEmpty())
            return fail(QStringLiteral("KDE's shortcut daemon, kglobalaccel5 (package "
                                       "libkf5globalaccel-bin) or kglobalacceld (package "
                                       "kglobalacceld), is not installed"));
        const QString display = m_daemonDisplay.start(QSize(640, 480));
        if (display.isEmpty())
            return fail(QStringLiteral("Xvfb (package xvfb) did not start for kglobalaccel"));
        QProcessEnvironment environment = m_environment;
        environment.insert(QStringLiteral("DISPLAY"), display);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        if (!startProgram(m_daemon, daemon, {}, environment, QStringLiteral("kglobalaccel.log")) ||
            !waitForBusName(m_connection, QStringLiteral("org.kde.kglobalaccel")))
            return fail(daemon + QStringLiteral(" did not start: ") +
                        readFile(QStringLiteral("kglobalaccel.log")));
        return true;
    }

    // The release's shortcut daemon, by its path: Plasma 6's kglobalacceld
    // is no command but lies in the libexec folder beside KDE's portal back
    // end; Plasma 5's kglobalaccel5 is a command. Empty when neither is
    // there.
    static QString shortcutDaemon()
    {
        const QString plasma6 = QStandardPaths::findExecutable(
            QStringLiteral("kglobalacceld"),
            {QFileInfo(QStringLiteral(NUMBRAVA_KDEPORTAL)).path(), QStringLiteral("/usr/libexec")});
        if (!plasma6.isEmpty())
            return plasma6;
        return QStandardPaths::findExecutable(QStringLiteral("kglobalaccel5"));
    }

    QString address() const { return m_bus.address(); }

    // The component of kglobalaccel that holds a shortcut of that name, or
    // empty when none does.
    QString componentWith(const QString &shortcut) const
    {
        const QDBusMessage reply = m_connection.call(QDBusMessage::createMethodCall(
            QStringLiteral("org.kde.kglobalaccel"), QStringLiteral("/kglobalaccel"),
            QStringLiteral("org.kde.KGlobalAccel"), QStringLiteral("allComponents")));
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return QString();
        QList<QDBusObjectPath> components;
        reply.arguments().first().value<QDBusArgument>() >> components;
        for (const QDBusObjectPath &component : qAsConst(components)) {
            const QDBusMessage names = m_connection.call(QDBusMessage::createMethodCall(
                QStringLiteral("org.kde.kglobalaccel"), component.path(),
                QStringLiteral("org.kde.kglobalaccel.Component"), QStringLiteral("shortcutNames")));
            if (names.type() == QDBusMessage::ReplyMessage &&
                names.arguments().value(0).toStringList().contains(shortcut))
                return component.path();
        }
        return QString();
    }

    // What kglobalaccel does when the shortcut's key is pressed.
    bool invoke(const QString &component, const QString &shortcut) const
    {
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.kde.kglobalaccel"), component,
            QStringLiteral("org.kde.kglobalaccel.Component"), QStringLiteral("invokeShortcut"));
        call << shortcut;
        return m_connection.call(call).type() == QDBusMessage::ReplyMessage;
    }

    // Whether the back end has been asked that (its log names each call).
    bool backEndCalled(const QString &method) const
    {
        return readFile(QStringLiteral("back-end.log"))
            .contains(method + QStringLiteral(" called"));
    }

    // What the back end saw, for the record.
    QString backEndLog() const { return readFile(QStringLiteral("back-end.log")); }

    // The messages on the bus, as dbus-monitor printed them, whose first line
    // holds one of the words.
    QStringList busMessages(const QStringList &words) const
    {
        QStringList messages;
        QString message;
        const QStringList lines = readFile(QStringLiteral("bus.log")).split(QLatin1Char('\n'));
        for (const QString &line : lines) {
            if (!line.startsWith(QLatin1Char(' ')) && !message.isEmpty()) {
                messages << message;
                message.clear();
            }
            message += line + QLatin1Char('\n');
        }
        messages << message;
        QStringList chosen;
        for (const QString &each : qAsConst(messages)) {
            const QString header = each.section(QLatin1Char('\n'), 0, 0);
            for (const QString &word : words) {
                if (header.contains(word)) {
                    chosen << each.trimmed();
                    break;
                }
            }
        }
        return chosen;
    }

private:
    SessionBus m_bus;
    QDBusConnection m_connection{QString()};
    QProcessEnvironment m_environment;
    QProcess m_monitor;
    XvfbServer m_daemonDisplay;
    QProcess m_daemon;
    QProcess m_backEnd;
    QProcess m_frontEnd;
};

#endif // NUMBRAVA_KDESESSION_H

#ifndef NUMBRAVA_PORTALSESSION_H
#define NUMBRAVA_PORTALSESSION_H

#include "busname.h"
#include "endprocess.h"
#include "helpersession.h"
#include "sessionbus.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// A desktop's portal for the tests: a private session bus with a
// configuration of its own, Debian's portal front end
// (/usr/libexec/xdg-desktop-portal) pointed at a .portal file of the test's,
// and the fake desktop back end tests/support/fakeshortcutsbackend.py behind
// it, which records every call and takes orders.
class PortalSession : public HelperSession
{
public:
    // The bus alone; the portal with no desktop behind it that offers global
    // shortcuts; the portal with the fake desktop.
    enum Parts { BusOnly, PortalWithoutShortcuts, WithPortal };

    ~PortalSession()
    {
        QDBusConnection::disconnectFromBus(m_connection.name());
        endProcess(m_monitor);
        endProcess(m_frontEnd);
        endProcess(m_backEnd);
    }

    // Starts the bus, and with WithPortal the back end and the front end;
    // false with the reason in failure() when one of them did not come up.
    bool start(Parts parts)
    {
        if (!m_bus.start(m_dir.path()))
            return fail(QStringLiteral("dbus-daemon (package dbus) did not start"));
        m_connection = QDBusConnection::connectToBus(
            m_bus.address(), QStringLiteral("portal-test-%1").arg(quintptr(this)));
        if (!m_connection.isConnected())
            return fail(QStringLiteral("cannot connect to the test's bus"));
        if (parts == BusOnly)
            return true;

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_bus.address());
        QDir(m_dir.path()).mkdir(QStringLiteral("portals"));
        if (parts == WithPortal && !startBackEnd(environment))
            return false;
        environment.insert(QStringLiteral("XDG_DESKTOP_PORTAL_DIR"),
                           m_dir.filePath(QStringLiteral("portals")));
        environment.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("numbravatest"));
        if (!startProgram(m_frontEnd, QStringLiteral("/usr/libexec/xdg-desktop-portal"), {},
                          environment, QStringLiteral("front-end.log")))
            return fail(QStringLiteral("xdg-desktop-portal (package xdg-desktop-portal) did not "
                                       "start"));
        if (!waitForBusName(m_connection, QStringLiteral("org.freedesktop.portal.Desktop")))
            return fail(QStringLiteral("the portal front end did not take its name"));
        return true;
    }

    QString address() const { return m_bus.address(); }

    // What the back end was asked, in order: one object per call.
    QJsonArray calls() const
    {
        const QDBusMessage reply = m_connection.call(control(QStringLiteral("Calls")));
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return QJsonArray();
        return QJsonDocument::fromJson(reply.arguments().first().toString().toUtf8()).array();
    }

    QJsonArray callsNamed(const QString &name) const
    {
        QJsonArray named;
        for (const QJsonValue &call : calls()) {
            if (call.toObject().value(QStringLiteral("call")).toString() == name)
                named.append(call);
        }
        return named;
    }

    // Presses the shortcut with that id in every open session; false when
    // there was none.
    bool activate(const QString &id) const
    {
        QDBusMessage message = control(QStringLiteral("Activate"));
        message << id;
        const QDBusMessage reply = m_connection.call(message);
        return reply.type() == QDBusMessage::ReplyMessage && reply.arguments().value(0).toBool();
    }

    // "ok", "cancelled", "failed" or "error" for every later bind.
    bool setBindAnswer(const QString &answer) const
    {
        QDBusMessage message = control(QStringLiteral("SetBindAnswer"));
        message << answer;
        return m_connection.call(message).type() == QDBusMessage::ReplyMessage;
    }

    // Watches the bus for the Activated signals the front end sends the
    // games (dbus-monitor, package dbus); false when the watch did not start.
    bool watchActivations()
    {
        if (!startProgram(m_monitor, QStringLiteral("dbus-monitor"),
                          {QStringLiteral("--address"), m_bus.address(),
                           QStringLiteral("type='signal',interface='org.freedesktop.portal."
                                          "GlobalShortcuts',member='Activated'")},
                          QProcessEnvironment::systemEnvironment(), monitorLog()))
            return false;
        // The bus takes its name away once it has made it a monitor.
        return QTest::qWaitFor(
            [&] { return readFile(monitorLog()).contains(QLatin1String("member=NameLost")); },
            20000);
    }

    // How many Activated signals for that session the front end has sent
    // since watchActivations(): each message is a header line, then its
    // arguments one a line, the session first.
    int activationsSent(const QString &session) const
    {
        const QStringList lines = readFile(monitorLog()).split(QLatin1Char('\n'));
        const QString sessionLine = QStringLiteral("   object path \"%1\"").arg(session);
        int nSent = 0;
        for (int i = 0; i + 1 < lines.size(); ++i) {
            if (lines[i].endsWith(QLatin1String(
                    "; interface=org.freedesktop.portal.GlobalShortcuts; member=Activated")) &&
                lines[i + 1] == sessionLine)
                ++nSent;
        }
        return nSent;
    }

    // The bus name of the program that made a session: the portal names a
    // session /org/freedesktop/portal/desktop/session/SENDER/TOKEN, SENDER
    // being that name without its ':' and with '_' for each '.'.
    static QString sessionOwner(const QString &session)
    {
        const QString sender = session.section(QLatin1Char('/'), -2, -2);
        return sender.isEmpty()
            ? QString()
            : QLatin1Char(':') + QString(sender).replace(QLatin1Char('_'), QLatin1Char('.'));
    }

    // True once a peer on the bus has answered a ping: its connection has
    // then taken every message the bus sent it before. D-Bus' own library
    // answers it on the thread that reads the connection.
    bool answersPing(const QString &name) const
    {
        const QDBusMessage ping = QDBusMessage::createMethodCall(
            name, QStringLiteral("/"), QStringLiteral("org.freedesktop.DBus.Peer"),
            QStringLiteral("Ping"));
        return m_connection.call(ping, QDBus::Block, 20000).type() == QDBusMessage::ReplyMessage;
    }

private:
    static QString monitorLog() { return QStringLiteral("activations.log"); }

    // The fake desktop, and the .portal file that names it to the front end.
    bool startBackEnd(const QProcessEnvironment &environment)
    {
        m_backEnd.setProcessEnvironment(environment);
        m_backEnd.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Debian's Python, which has the dbus and gi modules of the packages.
        m_backEnd.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(NUMBRAVA_FAKEPORTAL)});
        if (!m_backEnd.waitForStarted(10000) || !m_backEnd.waitForReadyRead(20000) ||
            !m_backEnd.readLine().startsWith("ready"))
            return fail(QStringLiteral("the fake portal back end did not start "
                                       "(packages python3-dbus, python3-gi)"));

        QFile portal(m_dir.filePath(QStringLiteral("portals/numbravatest.portal")));
        if (!portal.open(QIODevice::WriteOnly))
            return fail(QStringLiteral("cannot write the .portal file"));
        portal.write("[portal]\nDBusName=org.freedesktop.impl.portal.desktop.numbravatest\n"
                     "Interfaces=org.freedesktop.impl.portal.GlobalShortcuts\n"
                     "UseIn=numbravatest\n");
        portal.close();
        return true;
    }

    static QDBusMessage control(const QString &method)
    {
        return QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.impl.portal.desktop.numbravatest"),
            QStringLiteral("/org/freedesktop/portal/desktop"),
            QStringLiteral("org.example.NumbravaTest.PortalControl"), method);
    }

    SessionBus m_bus;
    QProcess m_backEnd;
    QProcess m_frontEnd;
    QProcess m_monitor;
    QDBusConnection m_connection{QString()};
};

#endif // NUMBRAVA_PORTALSESSION_H

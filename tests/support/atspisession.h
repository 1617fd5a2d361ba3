#ifndef NUMBRAVA_ATSPISESSION_H
#define NUMBRAVA_ATSPISESSION_H

#include "endprocess.h"
#include "helpersession.h"
#include "sessionbus.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "x11rootwindow.h"

// A desktop's accessibility stack on the test's X display, as a screen
// reader's user has it: a private session bus, Debian's AT-SPI bus launcher
// (package at-spi2-core), which starts the accessibility bus and its registry
// and puts the bus's address on the X root window (AT_SPI_BUS), and
// tests/support/atspireader.py, which plays the screen reader on that
// bus through the readers' own library (libatspi).
class AtspiSession : public HelperSession
{
public:
    ~AtspiSession()
    {
        // The reader ends when its orders end; the launcher takes the
        // accessibility bus and its registry along.
        m_reader.closeWriteChannel();
        if (!m_reader.waitForFinished(5000))
            endProcess(m_reader);
        endProcess(m_launcher);
    }

    // Starts the buses and the reader; false with the reason in failure()
    // when one of them did not come up. Without an X display, as in a
    // Wayland session, the launcher is found on the session bus alone. A
    // session bus the test already runs can be given instead of a new one.
    bool start(bool bOnX = true, const QString &sessionBus = QString())
    {
        // A launcher of an earlier session may have left its address there.
        if (bOnX) {
            if (!m_display.connect())
                return fail(QStringLiteral("cannot connect to the X display"));
            m_display.deleteProperty("AT_SPI_BUS");
        }

        m_sessionBus = sessionBus;
        if (m_sessionBus.isEmpty()) {
            if (!m_bus.start(m_dir.path()))
                return fail(QStringLiteral("dbus-daemon (package dbus) did not start"));
            m_sessionBus = m_bus.address();
        }

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_sessionBus);
        // The accessibility bus's socket goes into a folder of the test's,
        // and the launcher's settings stay in memory.
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.path());
        environment.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("memory"));
        // libatspi would take this over the session's own bus.
        environment.remove(QStringLiteral("AT_SPI_BUS_ADDRESS"));
        if (!bOnX)
            environment.remove(QStringLiteral("DISPLAY"));
        if (!startProgram(m_launcher, QStringLiteral("/usr/libexec/at-spi-bus-launcher"),
                          {QStringLiteral("--launch-immediately")}, environment,
                          QStringLiteral("launcher.log")))
            return fail(QStringLiteral("at-spi-bus-launcher (package at-spi2-core) did not start"));
        if (bOnX && !QTest::qWaitFor([&] { return !busAddress().isEmpty(); }, 30000))
            return fail(QStringLiteral("the launcher put no AT_SPI_BUS on the root window: ") +
                        readFile(QStringLiteral("launcher.log")));

        m_reader.setProcessEnvironment(environment);
        m_reader.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Debian's Python, which has the gi module and libatspi's bindings.
        m_reader.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(NUMBRAVA_ATSPIREADER)});
        if (!m_reader.waitForStarted(10000) || !readLine(60000).startsWith("ready"))
            return fail(QStringLiteral("the screen reader did not start (packages python3-gi, "
                                       "gir1.2-atspi-2.0)"));
        return true;
    }

    // The session bus, for the game.
    QString sessionBusAddress() const { return m_sessionBus; }

    // The address the launcher put on the root window, as the game finds it.
    QString busAddress() const { return m_display.property("AT_SPI_BUS"); }

    // The accessible tree of the application of that process as the reader
    // reads it, or null while the application is not on the bus.
    QJsonValue tree(qint64 nPid) { return ask({{"order", "tree"}, {"pid", nPid}}); }

    // The events the reader heard since the last call, each with what it
    // read of the event's source at once: type, role, name, description,
    // index (in its parent) and pid.
    QJsonArray events() { return ask({{"order", "events"}}).toArray(); }

    // Waits until the game of that process shows a notification that tells
    // that news, as it does for news a screen reader speaks. News that came
    // in the same turn of the game's event loop shares one notification, its
    // sentences one after another.
    bool waitForNotification(qint64 nPid, const QString &name, int nMilliseconds = 30000)
    {
        return QTest::qWaitFor(
            [&] {
                for (const QJsonValue &value : events()) {
                    const QJsonObject event = value.toObject();
                    if (event.value(QStringLiteral("pid")).toInt() == nPid &&
                        event.value(QStringLiteral("role")).toString() ==
                            QLatin1String("notification") &&
                        event.value(QStringLiteral("name"))
                            .toString()
                            .split(QStringLiteral(". "))
                            .contains(name))
                        return true;
                }
                return false;
            },
            nMilliseconds);
    }

    // The game's events name the object they come from: a reader does what
    // its user asks of the first object of that role and name.
    bool press(qint64 nPid, const QString &role, const QString &name)
    {
        return ask({{"order", "press"}, {"pid", nPid}, {"role", role}, {"name", name}}).toBool();
    }

private:
    // One order, one answer.
    QJsonValue ask(const QJsonObject &order)
    {
        m_reader.write(QJsonDocument(order).toJson(QJsonDocument::Compact) + '\n');
        const QByteArray line = readLine(60000);
        // A bare JSON value, as the reader writes it; undefined when there
        // was none.
        return QJsonDocument::fromJson("[" + line + "]").array().at(0);
    }

    // Reading a large tree takes a while on a slow machine; the limit only
    // ends a reader that hangs.
    QByteArray readLine(int nMilliseconds)
    {
        QDeadlineTimer deadline(nMilliseconds);
        while (!m_reader.canReadLine()) {
            if (m_reader.state() != QProcess::Running ||
                !m_reader.waitForReadyRead(int(deadline.remainingTime())))
                return QByteArray();
        }
        return m_reader.readLine().trimmed();
    }

    SessionBus m_bus;
    QString m_sessionBus;
    QProcess m_launcher;
    QProcess m_reader;
    X11RootWindow m_display;
};

#endif // NUMBRAVA_ATSPISESSION_H

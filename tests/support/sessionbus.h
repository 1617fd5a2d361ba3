#ifndef NUMBRAVA_SESSIONBUS_H
#define NUMBRAVA_SESSIONBUS_H

#include "endprocess.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>

// A session bus of the test's own: a dbus-daemon (package dbus) listening in
// a folder of the test's. Its configuration lets every client own and call
// anything and starts no service by itself, so only what the test starts is
// on it.
class SessionBus
{
public:
    ~SessionBus() { endProcess(m_daemon); }

    // Starts the daemon with its configuration and socket in folder; false
    // when it did not come up.
    bool start(const QString &folder)
    {
        const QString config = QDir(folder).filePath(QStringLiteral("bus.conf"));
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        file.write("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration "
                   "1.0//EN\" \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                   "<busconfig><type>session</type><listen>unix:dir=" +
                   folder.toUtf8() +
                   "</listen><auth>EXTERNAL</auth><policy context=\"default\">"
                   "<allow send_destination=\"*\" eavesdrop=\"true\"/><allow eavesdrop=\"true\"/>"
                   "<allow own=\"*\"/></policy></busconfig>\n");
        file.close();
        m_daemon.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                        QStringLiteral("--print-address=1")});
        if (!m_daemon.waitForStarted(10000) || !m_daemon.waitForReadyRead(10000))
            return false;
        m_address = QString::fromLocal8Bit(m_daemon.readLine()).trimmed();
        return !m_address.isEmpty();
    }

    QString address() const { return m_address; }

private:
    QProcess m_daemon;
    QString m_address;
};

#endif // NUMBRAVA_SESSIONBUS_H

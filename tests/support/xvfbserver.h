#ifndef NUMBRAVA_XVFBSERVER_H
#define NUMBRAVA_XVFBSERVER_H

#include "endprocess.h"

#include <QProcess>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QtTest>

// An Xvfb of a test's own, on a display it picks itself, beside the one the
// test may run on; a test may also take it away.
class XvfbServer
{
public:
    ~XvfbServer() { endProcess(m_server); }

    // Its display (":N"), or an empty string when it did not start; options
    // such as -dpi come after the screen's.
    QString start(const QSize &screen, const QStringList &options = QStringList())
    {
        // The server picks a free display and tells its number.
        const QStringList arguments = {
            QStringLiteral("-displayfd"),
            QStringLiteral("1"),
            QStringLiteral("-screen"),
            QStringLiteral("0"),
            QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height()),
            QStringLiteral("-nolisten"),
            QStringLiteral("tcp")};
        m_server.start(QStringLiteral("Xvfb"), arguments + options);
        if (!m_server.waitForStarted(10000) ||
            !QTest::qWaitFor([&] { return m_server.canReadLine(); }, 20000))
            return QString();
        const QString number = QString::fromLatin1(m_server.readLine()).trimmed();
        return number.isEmpty() ? QString() : QStringLiteral(":") + number;
    }

    // The server goes away at once, as when it crashes.
    void kill()
    {
        m_server.kill();
        m_server.waitForFinished(10000);
    }

private:
    QProcess m_server;
};

#endif // NUMBRAVA_XVFBSERVER_H

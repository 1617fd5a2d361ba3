#ifndef NUMBRAVA_OPENBOXSESSION_H
#define NUMBRAVA_OPENBOXSESSION_H

#include "x11rootwindow.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// A real window manager on the test's X display, openbox with its default
// settings, which frames, places and maximises windows as a desktop does.
class OpenboxSession
{
public:
    ~OpenboxSession()
    {
        m_process.terminate();
        m_process.waitForFinished(5000);
    }

    // True once openbox has taken over the screen.
    bool start()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_config.path());
        m_process.setProcessEnvironment(environment);
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        if (!m_process.waitForStarted(10000)) {
            qWarning("openbox (package openbox) did not start");
            return false;
        }
        return m_root.connect() &&
            QTest::qWaitFor([this] { return m_root.hasProperty("_NET_SUPPORTING_WM_CHECK"); },
                            20000);
    }

private:
    QTemporaryDir m_config;
    QProcess m_process;
    X11RootWindow m_root;
};

#endif // NUMBRAVA_OPENBOXSESSION_H

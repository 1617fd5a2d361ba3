#ifndef NUMBRAVA_WESTONSESSION_H
#define NUMBRAVA_WESTONSESSION_H

#include "endprocess.h"

#include <QFile>
#include <QProcess>
#include <QSize>
#include <QTemporaryDir>
#include <QtTest>

// A headless weston for the game to be a Wayland client of, with a runtime
// folder of its own.
class WestonSession
{
public:
    ~WestonSession() { endProcess(m_weston, 10000); }

    // True once its socket is there.
    bool start(const QSize &screen)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
        environment.remove(QStringLiteral("DISPLAY"));
        m_weston.setProcessEnvironment(environment);
        m_weston.setStandardOutputFile(m_runtime.filePath(QStringLiteral("weston.log")));
        m_weston.setStandardErrorFile(m_runtime.filePath(QStringLiteral("weston.log")));
        m_weston.start(QStringLiteral("weston"),
                       {QStringLiteral("--backend=headless-backend.so"),
                        QStringLiteral("--width=%1").arg(screen.width()),
                        QStringLiteral("--height=%1").arg(screen.height()),
                        QStringLiteral("--socket=") + socketName(), QStringLiteral("--no-config")});
        return m_weston.waitForStarted(10000) &&
            QTest::qWaitFor([&] { return QFile::exists(m_runtime.filePath(socketName())); }, 20000);
    }

    // The compositor goes away at once, as when it crashes.
    void kill()
    {
        m_weston.kill();
        m_weston.waitForFinished(10000);
    }

    // The variables that make a Qt program its client.
    QProcessEnvironment clientEnvironment() const
    {
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
        environment.insert(QStringLiteral("WAYLAND_DISPLAY"), socketName());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
        return environment;
    }

private:
    static QString socketName() { return QStringLiteral("numbrava-test"); }

    QTemporaryDir m_runtime; // made for its owner only, as the compositor asks
    QProcess m_weston;
};

#endif // NUMBRAVA_WESTONSESSION_H

#ifndef NUMBRAVA_WESTONSESSION_H
#define NUMBRAVA_WESTONSESSION_H

#include "endprocess.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSize>
#include <QTemporaryDir>
#include <QtTest>

// A weston for the game to be a Wayland client of, with a runtime folder of
// its own.
class WestonSession
{
public:
    ~WestonSession() { endProcess(m_weston, 10000); }

    // Headless, without a seat; or as a client of the test's X display (its
    // X11 back end), whose keyboard is the X display's: keys typed into its
    // window reach its focused client, and its log tells every message it
    // sends.
    enum Backend { Headless, OnXDisplay };

    // True once its socket is there.
    bool start(const QSize &screen, Backend backend = Headless)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
        QStringList arguments{QStringLiteral("--width=%1").arg(screen.width()),
                              QStringLiteral("--height=%1").arg(screen.height()),
                              QStringLiteral("--socket=") + socketName(),
                              QStringLiteral("--no-config")};
        if (backend == Headless) {
            environment.remove(QStringLiteral("DISPLAY"));
            arguments << QStringLiteral("--backend=headless-backend.so");
        } else {
            // Kiosk's shell gives each new window the keyboard; pixman draws
            // without OpenGL.
            arguments << QStringLiteral("--backend=x11-backend.so")
                      << QStringLiteral("--use-pixman") << QStringLiteral("--shell=kiosk-shell.so")
                      << QStringLiteral("--logger-scopes=log,proto");
        }
        m_weston.setProcessEnvironment(environment);
        m_weston.setStandardOutputFile(logPath());
        m_weston.setStandardErrorFile(logPath());
        m_weston.start(QStringLiteral("weston"), arguments);
        return m_weston.waitForStarted(10000) &&
            QTest::qWaitFor([&] { return QFile::exists(m_runtime.filePath(socketName())); }, 20000);
    }

    // Gives the keyboard of the X display to the window of a weston started
    // OnXDisplay; false when that did not happen.
    bool takeXKeyboard() const
    {
        const QRegularExpression window(QStringLiteral("x11 output \\d+x\\d+, window id (\\d+)"));
        QString id;
        if (!QTest::qWaitFor(
                [&] {
                    id = window.match(log()).captured(1);
                    return !id.isEmpty();
                },
                20000))
            return false;
        // Its window may not be mapped yet, and cannot take the focus before.
        return QTest::qWaitFor(
            [&] {
                QProcess xdotool;
                xdotool.start(QStringLiteral("xdotool"),
                              {QStringLiteral("windowfocus"), QStringLiteral("--sync"), id});
                return xdotool.waitForFinished(15000) && xdotool.exitCode() == 0;
            },
            20000);
    }

    // How many key presses a weston started OnXDisplay has sent its clients.
    int keyPressesSent() const
    {
        return countSent(QStringLiteral("wl_keyboard[@#]\\d+\\.key\\(\\d+, \\d+, \\d+, 1\\)"));
    }

    // How many times a weston started OnXDisplay has given a client's window
    // the keyboard; the keys it sends after go to that window.
    int keyboardEntriesSent() const
    {
        return countSent(QStringLiteral("wl_keyboard[@#]\\d+\\.enter\\("));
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

    QString logPath() const { return m_runtime.filePath(QStringLiteral("weston.log")); }

    // The events of its log that match the pattern.
    int countSent(const QString &event) const
    {
        // Weston 14 (Debian 13) names the client's process too.
        const QRegularExpression sent(QStringLiteral("\\] client \\S+ (?:\\(PID \\d+\\) )?ev ") +
                                      event);
        int nSent = 0;
        for (QRegularExpressionMatchIterator it = sent.globalMatch(log()); it.hasNext(); it.next())
            ++nSent;
        return nSent;
    }

    QString log() const
    {
        QFile file(logPath());
        return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
    }

    QTemporaryDir m_runtime; // made for its owner only, as the compositor asks
    QProcess m_weston;
};

#endif // NUMBRAVA_WESTONSESSION_H

#ifndef NUMBRAVA_X11SESSION_H
#define NUMBRAVA_X11SESSION_H

#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

// The real game on a real X display, driven by real key events from
// xdotool, with its settings file in a folder of its own.
class GameProcess
{
public:
    GameProcess() { m_process.setProcessChannelMode(QProcess::ForwardedChannels); }
    ~GameProcess()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    QString iniPath() const
    {
        return m_config.filePath(QStringLiteral("NumbravaApp/NumbravaApp.ini"));
    }

    std::unique_ptr<QSettings> store() const
    {
        return std::make_unique<QSettings>(iniPath(), QSettings::IniFormat);
    }

    // Starts the game and waits for its window; returns the X window id.
    QString start()
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_config.path());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        m_process.setProcessEnvironment(environment);
        m_process.start(qEnvironmentVariable("NUMBRAVA_BINARY"), QStringList());
        if (!m_process.waitForStarted(10000))
            return QString();
        // Qt also gives a hidden helper window the application's name.
        return xdotool({QStringLiteral("search"), QStringLiteral("--sync"),
                        QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                        QStringLiteral("^Numbrava$")})
            .split(QLatin1Char('\n'))
            .value(0);
    }

    bool waitForExit(int nMilliseconds = 30000) { return m_process.waitForFinished(nMilliseconds); }
    QProcess &process() { return m_process; }

    static QString xdotool(const QStringList &arguments)
    {
        QProcess tool;
        tool.start(QStringLiteral("xdotool"), arguments);
        tool.waitForFinished(15000);
        return QString::fromLocal8Bit(tool.readAllStandardOutput()).trimmed();
    }

private:
    QTemporaryDir m_config;
    QProcess m_process;
};

#endif // NUMBRAVA_X11SESSION_H

#ifndef NUMBRAVA_X11SESSION_H
#define NUMBRAVA_X11SESSION_H

#include "xdotool.h"

#include <QFile>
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

    // The lock a running game holds beside its settings file.
    QString lockPath() const
    {
        return m_config.filePath(QStringLiteral("NumbravaApp/NumbravaApp.running"));
    }

    std::unique_ptr<QSettings> store() const
    {
        return std::make_unique<QSettings>(iniPath(), QSettings::IniFormat);
    }

    // Starts the game and waits for its window; returns the X window id.
    QString start()
    {
        if (!launch())
            return QString();
        // Qt also gives a hidden helper window the application's name. A
        // search ends with an X error, and prints nothing, when a window it
        // reads goes away meanwhile (as the toolkit's helper windows do while
        // the game starts): it is asked again while the game runs.
        QString window;
        const bool bEnded = QTest::qWaitFor(
            [&] {
                window = xdotool({QStringLiteral("search"), QStringLiteral("--sync"),
                                  QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                                  QStringLiteral("^Numbrava$")})
                             .split(QLatin1Char('\n'))
                             .value(0);
                return !window.isEmpty() || m_process.state() != QProcess::Running;
            },
            60000);
        return bEnded ? window : QString();
    }

    // Starts the game without looking for its window, which a Wayland
    // client does not show on the X display.
    bool launch()
    {
        m_process.setProcessEnvironment(environment());
        if (m_launcher.isEmpty())
            m_process.start(qEnvironmentVariable("NUMBRAVA_BINARY"), QStringList());
        else
            m_process.start(m_launcher, m_launcherArguments);
        return m_process.waitForStarted(10000);
    }

    // The game starts through program, which runs it with arguments (the
    // game's binary among them), and takes the game's process id.
    void setLauncher(const QString &program, const QStringList &arguments)
    {
        m_launcher = program;
        m_launcherArguments = arguments;
    }

    // Starts the game once more with the same settings, beside the running
    // one, and waits until that start ends: its exit code, or -1 when it did
    // not end normally.
    int startAnother() const
    {
        QProcess another;
        another.setProcessChannelMode(QProcess::ForwardedChannels);
        another.setProcessEnvironment(environment());
        another.start(qEnvironmentVariable("NUMBRAVA_BINARY"), QStringList());
        if (!another.waitForFinished(60000)) {
            another.kill();
            another.waitForFinished(5000);
            return -1;
        }
        return another.exitStatus() == QProcess::NormalExit ? another.exitCode() : -1;
    }

    // Settings in a folder that cannot be made: a plain file stands where its
    // parent should be. False when the file could not be made.
    bool breakSettingsFolder()
    {
        m_configHome = m_config.filePath(QStringLiteral("plain-file"));
        QFile file(m_configHome);
        return file.open(QIODevice::WriteOnly);
    }

    // The game's syncs of its files wait while the file holdPath exists, and
    // each synced content is logged to logPath, through the tests' preloaded
    // library.
    void holdSyncs(const QString &holdPath, const QString &logPath)
    {
        m_holdPath = holdPath;
        m_syncLogPath = logPath;
    }

    // An environment variable of the game's own, over what the test has and
    // over the defaults above (an empty value removes the variable).
    void setVariable(const QString &name, const QString &value) { m_variables.insert(name, value); }

    // True once the game has ended. It may have ended already, while the test
    // ran an event loop of its own, where QProcess would answer false.
    bool waitForExit(int nMilliseconds = 30000)
    {
        if (m_process.state() == QProcess::NotRunning)
            return m_process.error() != QProcess::FailedToStart;
        return m_process.waitForFinished(nMilliseconds);
    }
    QProcess &process() { return m_process; }

    static QString xdotool(const QStringList &arguments)
    {
        QProcess tool;
        tool.start(QStringLiteral("xdotool"), arguments);
        tool.waitForFinished(15000);
        return QString::fromLocal8Bit(tool.readAllStandardOutput()).trimmed();
    }

private:
    QProcessEnvironment environment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), m_configHome);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        if (!m_holdPath.isEmpty()) {
            environment.insert(QStringLiteral("LD_PRELOAD"), QStringLiteral(NUMBRAVA_SLOWSYNC));
            environment.insert(QStringLiteral("NUMBRAVA_HOLD_SYNC_FILE"), m_holdPath);
            environment.insert(QStringLiteral("NUMBRAVA_SYNC_LOG"), m_syncLogPath);
            // A sanitized game lets a library come before its runtime.
            environment.insert(QStringLiteral("ASAN_OPTIONS"),
                               environment.value(QStringLiteral("ASAN_OPTIONS")) +
                                   QStringLiteral(":verify_asan_link_order=0"));
        }
        for (auto it = m_variables.cbegin(); it != m_variables.cend(); ++it) {
            if (it.value().isEmpty())
                environment.remove(it.key());
            else
                environment.insert(it.key(), it.value());
        }
        return environment;
    }

    QTemporaryDir m_config;
    QString m_configHome = m_config.path();
    QProcess m_process;
    QString m_holdPath;
    QString m_syncLogPath;
    QMap<QString, QString> m_variables;
    QString m_launcher;
    QStringList m_launcherArguments;
};

inline QString savedBoard(const GameProcess &game)
{
    return game.store()->value(QStringLiteral("GameAlgorithm/GameAlgorithm4x4")).toString();
}

// Presses the keys in turn, up to nRounds times round, until saved() holds,
// waiting up to 5 s for it after each press. Returns the presses it took, or
// 0 when it never held or xdotool failed.
template<typename Saved>
int pressUntilSaved(const QStringList &keys, int nRounds, Saved saved)
{
    int nPresses = 0;
    for (int nRound = 0; nRound < nRounds; ++nRound) {
        for (const QString &key : keys) {
            ++nPresses;
            if (!xdotoolKey(key))
                return 0;
            if (QTest::qWaitFor(saved, 5000))
                return nPresses;
        }
    }
    return 0;
}

// A key that moves nothing saves nothing, so this goes round the arrows until
// a step is saved: some arrow always moves a board with a free cell.
inline bool stepUntilSaved(const GameProcess &game)
{
    const QString before = savedBoard(game);
    return pressUntilSaved({QStringLiteral("Left"), QStringLiteral("Up"), QStringLiteral("Right"),
                            QStringLiteral("Down")},
                           6, [&] { return savedBoard(game) != before; }) > 0;
}

// Starts the game, gives its window the keyboard and plays until a step is
// saved; returns the window, or an empty string when any of it failed.
inline QString startPlaying(GameProcess &game)
{
    const QString window = game.start();
    if (window.isEmpty())
        return QString();
    GameProcess::xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    return stepUntilSaved(game) ? window : QString();
}

#endif // NUMBRAVA_X11SESSION_H

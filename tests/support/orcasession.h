#ifndef NUMBRAVA_ORCASESSION_H
#define NUMBRAVA_ORCASESSION_H

#include "endprocess.h"
#include "helpersession.h"
#include "sessionbus.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextStream>
#include <QtTest>

#include "x11rootwindow.h"

// The Orca screen reader at work on the test's X display, as a blind
// player's desktop runs it: the openbox window manager, a private session
// bus, Debian's AT-SPI bus launcher, speech-dispatcher and Orca itself
// (packages orca and speech-dispatcher), started by tests/support/ownorca.py
// under a process name of its own. The synthesizer is the tests' own output
// module (tests/support/speechcapture.py), which writes every line Orca has
// spoken into a file: the test reads what the player heard.
class OrcaSession : public HelperSession
{
public:
    // On the test's display, or on another (":N"), and with the tests' Orca
    // or another program (a player's own "orca").
    explicit OrcaSession(const QString &display = QString(),
                         const QString &orca = QStringLiteral(NUMBRAVA_OWNORCA))
        : m_displayName(display)
        , m_orcaProgram(orca)
    {
    }

    ~OrcaSession()
    {
        endProcess(m_orca);
        endProcess(m_speech);
        endProcess(m_launcher);
        endProcess(m_windowManager);
    }

    // Starts it all and waits until Orca has said that it runs; false with
    // the reason in failure() when a part did not come up.
    bool start()
    {
        // A launcher of an earlier session may have left its address there.
        if (!m_display.connect(m_displayName))
            return fail(QStringLiteral("cannot connect to the X display"));
        m_display.deleteProperty("AT_SPI_BUS");
        m_environment = QProcessEnvironment::systemEnvironment();
        if (!m_displayName.isEmpty())
            m_environment.insert(QStringLiteral("DISPLAY"), m_displayName);

        // The window manager first, as a desktop session starts it: Orca
        // follows the active window it names.
        m_windowManager.setProcessEnvironment(m_environment);
        m_windowManager.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
        if (!m_windowManager.waitForStarted(10000) ||
            !QTest::qWaitFor([&] { return m_display.hasProperty("_NET_SUPPORTING_WM_CHECK"); },
                             20000))
            return fail(QStringLiteral("openbox (package openbox) did not start"));

        if (!m_bus.start(m_dir.path()))
            return fail(QStringLiteral("dbus-daemon (package dbus) did not start"));
        m_environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_bus.address());
        // Every socket, setting and log goes into the test's folder.
        m_environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_dir.path());
        m_environment.insert(QStringLiteral("HOME"), m_dir.path());
        m_environment.insert(QStringLiteral("XDG_CONFIG_HOME"),
                             m_dir.filePath(QStringLiteral("config")));
        m_environment.insert(QStringLiteral("XDG_DATA_HOME"),
                             m_dir.filePath(QStringLiteral("data")));
        m_environment.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("memory"));
        m_environment.remove(QStringLiteral("AT_SPI_BUS_ADDRESS"));
        m_environment.remove(QStringLiteral("SPEECHD_ADDRESS"));

        if (!startProgram(m_launcher, QStringLiteral("/usr/libexec/at-spi-bus-launcher"),
                          {QStringLiteral("--launch-immediately")}, m_environment,
                          QStringLiteral("launcher.log")) ||
            !QTest::qWaitFor([&] { return m_display.hasProperty("AT_SPI_BUS"); }, 30000))
            return fail(QStringLiteral("at-spi-bus-launcher (package at-spi2-core) did not put "
                                       "the accessibility bus on the display"));

        if (!startSpeech())
            return fail(QStringLiteral("speech-dispatcher (package speech-dispatcher) did not "
                                       "start; its log:\n") +
                        readFile(QStringLiteral("speech-dispatcher.log")));

        // Orca under a name of its own: it neither stops the screen reader of
        // whoever runs the tests nor is stopped by it. No --replace, which
        // would stop another test's Orca.
        if (!startProgram(m_orca, m_orcaProgram,
                          {QStringLiteral("--user-prefs"), m_dir.filePath(QStringLiteral("orca")),
                           QStringLiteral("--debug-file"), debugLogPath()},
                          m_environment, QStringLiteral("orca.log")))
            return fail(QStringLiteral("orca (package orca) did not start"));
        // Orca's first words once it listens.
        if (!waitForSpoken(QStringLiteral("Screen reader on"), 60000))
            return fail(QStringLiteral("Orca did not speak; its output:\n") +
                        readFile(QStringLiteral("orca.log")));
        return true;
    }

    QString sessionBusAddress() const { return m_bus.address(); }
    bool isRunning() const { return m_orca.state() == QProcess::Running; }

    // What Orca has spoken since the last call, one line a message.
    QStringList spoken()
    {
        const QStringList all = allSpoken();
        const QStringList lines = all.mid(m_nRead);
        m_nRead = all.size();
        return lines;
    }

    // Waits until Orca has said that phrase (see find()), among what it
    // spoke since the last call of spoken() (which this does not advance).
    bool waitForSpoken(const QString &phrase, int nMilliseconds = 30000) const
    {
        return QTest::qWaitFor([&] { return find(heardAs(allSpoken().mid(m_nRead)), phrase) >= 0; },
                               nMilliseconds);
    }

    // What the player heard in those lines, in a form that holds for Orca 43
    // (Debian 12) and Orca 48 (Debian 13) alike: the messages one after the
    // other, a space between two, none ending with a period. Orca 43 ends
    // nearly every message with a period and says a table's size and its
    // description as two; Orca 48 puts a period only where it pauses, and
    // says the two as one. Orca 48 also says "notification" before a
    // notification's text, which Orca 43 reads alone, and echoes a letter the
    // player types as a key's name, which Orca 43 does not: neither is the
    // program's.
    static QString heardAs(const QStringList &lines)
    {
        QStringList messages;
        for (QString line : lines) {
            line = line.trimmed();
            if (line.startsWith(QLatin1String("[key] ")) || line == QLatin1String("notification"))
                continue;
            if (line.endsWith(QLatin1Char('.')))
                line.chop(1);
            if (!line.isEmpty())
                messages << line;
        }
        return messages.join(QLatin1Char(' '));
    }

    // Where the player heard that phrase in heard (as heardAs() gives it),
    // from nFrom on: as whole words, whether it came as one message, ended
    // one or began the next. -1 when it did not come.
    static int find(const QString &heard, const QString &phrase, int nFrom = 0)
    {
        const QString words = heardAs({phrase});
        if (words.isEmpty())
            return -1;
        for (int i = heard.indexOf(words, nFrom); i >= 0; i = heard.indexOf(words, i + 1)) {
            const int nEnd = i + words.size();
            if ((i == 0 || heard.at(i - 1) == QLatin1Char(' ')) &&
                (nEnd == heard.size() || heard.at(nEnd) == QLatin1Char(' ')))
                return i;
        }
        return -1;
    }

    // The word Orca says for a push button's role, after its name: the name
    // the desktop's AT-SPI library gives the role, "push button" in Debian
    // 12's at-spi2-core 2.46 and "button" since 2.53, which renamed the role.
    // A program has no say in it.
    static QString pushButtonRole()
    {
        static const QString role = [] {
            QProcess python;
            python.start(QStringLiteral("/usr/bin/python3"),
                         {QStringLiteral("-c"),
                          QStringLiteral("import gi\n"
                                         "gi.require_version('Atspi', '2.0')\n"
                                         "from gi.repository import Atspi\n"
                                         "print(Atspi.role_get_name(Atspi.Role.PUSH_BUTTON))\n")});
            python.waitForFinished(30000);
            return QString::fromUtf8(python.readAllStandardOutput()).trimmed();
        }();
        return role;
    }

    // Everything Orca has spoken since it started, for failure messages.
    QString transcript() const { return allSpoken().join(QLatin1Char('\n')); }
    QString debugLogPath() const { return m_dir.filePath(QStringLiteral("orca-debug.txt")); }

private:
    bool startSpeech()
    {
        // speech-dispatcher with one output module, the tests' own; it waits
        // for Orca however long the test takes.
        const QDir folder(m_dir.filePath(QStringLiteral("speech")));
        folder.mkpath(QStringLiteral("."));
        QFile config(folder.filePath(QStringLiteral("speechd.conf")));
        if (!config.open(QIODevice::WriteOnly))
            return false;
        config.write("AddModule \"capture\" \"" NUMBRAVA_SPEECHCAPTURE "\" \"\"\n"
                     "DefaultModule capture\n"
                     "Timeout 0\n");
        config.close();
        QFile(capturePath()).open(QIODevice::WriteOnly);

        QProcessEnvironment environment = m_environment;
        environment.insert(QStringLiteral("SPEECH_CAPTURE_FILE"), capturePath());
        const bool bStarted =
            startProgram(m_speech, QStringLiteral("speech-dispatcher"),
                         {QStringLiteral("--run-single"), QStringLiteral("--timeout"),
                          QStringLiteral("0"), QStringLiteral("--config-dir"), folder.path()},
                         environment, QStringLiteral("speech-dispatcher.log"));
        // Orca finds it by its socket in the runtime folder.
        const QString socket = m_dir.filePath(QStringLiteral("speech-dispatcher/speechd.sock"));
        return bStarted && QTest::qWaitFor([&] { return QFile::exists(socket); }, 30000);
    }

    QString capturePath() const { return m_dir.filePath(QStringLiteral("spoken.txt")); }

    QStringList allSpoken() const
    {
        QFile file(capturePath());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList lines =
            QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        return lines;
    }

    const QString m_displayName;
    const QString m_orcaProgram;
    QProcessEnvironment m_environment;
    QProcess m_windowManager;
    SessionBus m_bus;
    QProcess m_launcher;
    QProcess m_speech;
    QProcess m_orca;
    X11RootWindow m_display;
    int m_nRead = 0;
};

#endif // NUMBRAVA_ORCASESSION_H

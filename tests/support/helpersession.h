#ifndef NUMBRAVA_HELPERSESSION_H
#define NUMBRAVA_HELPERSESSION_H

#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// What every session of helper programs that an end-to-end test starts has:
// a folder of its own for sockets, settings and logs, and the reason it did
// not come up.
class HelperSession
{
public:
    QString failure() const { return m_failure; }

protected:
    // False, with the reason kept for failure().
    bool fail(const QString &failure)
    {
        m_failure = failure;
        return false;
    }

    // Starts one of the session's programs, its output and errors going to
    // a log of the session's folder; false when it did not start.
    bool startProgram(QProcess &process, const QString &program, const QStringList &arguments,
                      const QProcessEnvironment &environment, const QString &logName)
    {
        process.setProcessEnvironment(environment);
        process.setStandardOutputFile(m_dir.filePath(logName));
        process.setStandardErrorFile(m_dir.filePath(logName), QIODevice::Append);
        process.start(program, arguments);
        return process.waitForStarted(10000);
    }

    // A log or other file of the session's folder; empty when there is none.
    QString readFile(const QString &name) const
    {
        QFile file(m_dir.filePath(name));
        return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
    }

    QTemporaryDir m_dir;

private:
    QString m_failure;
};

#endif // NUMBRAVA_HELPERSESSION_H

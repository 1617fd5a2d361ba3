#ifndef NUMBRAVA_TOOLRUN_H
#define NUMBRAVA_TOOLRUN_H

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

// One run of a command-line tool, with what it printed.
struct ToolRun
{
    bool bFinished = false; // ended by itself, in time, with an exit code
    int nExitCode = -1;
    QByteArray output;
    QByteArray errors;

    bool succeeded() const { return bFinished && nExitCode == 0; }
    // Everything it printed, for a failure message.
    QByteArray log() const { return output + errors; }
};

inline ToolRun
runTool(const QString &program, const QStringList &arguments,
        const QProcessEnvironment &environment = QProcessEnvironment::systemEnvironment(),
        int nMilliseconds = 120000)
{
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    ToolRun run;
    if (!process.waitForFinished(nMilliseconds)) {
        process.kill();
        process.waitForFinished(5000);
    } else {
        run.bFinished = process.exitStatus() == QProcess::NormalExit;
        run.nExitCode = process.exitCode();
    }
    run.output = process.readAllStandardOutput();
    run.errors = process.readAllStandardError();
    return run;
}

#endif // NUMBRAVA_TOOLRUN_H

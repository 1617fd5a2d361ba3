#ifndef NUMBRAVA_PROCESSLIMIT_H
#define NUMBRAVA_PROCESSLIMIT_H

#include <QCoreApplication>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

#include <unistd.h>

// The arguments to prlimit that run program under a limit of nProcesses
// processes (threads included), or an empty list when a tool is missing.
// The limit counts every process of the user, and holds for ordinary users
// only: root runs the program as a user of the test's own, which runs
// nothing else, with the right to reach the test's folders.
inline QStringList underProcessLimit(int nProcesses, const QString &program)
{
    QStringList arguments = {QStringLiteral("--nproc=%1").arg(nProcesses)};
    if (::geteuid() == 0) {
        const QString setpriv = QStandardPaths::findExecutable(QStringLiteral("setpriv"));
        if (setpriv.isEmpty())
            return {};
        const QString user =
            QString::number(3000000000U + quint32(QCoreApplication::applicationPid() % 1000000));
        arguments << setpriv << QStringLiteral("--reuid=") + user
                  << QStringLiteral("--regid=") + user << QStringLiteral("--clear-groups")
                  << QStringLiteral("--inh-caps=+dac_override")
                  << QStringLiteral("--ambient-caps=+dac_override");
    }
    return arguments << program;
}

// prlimit (util-linux), empty when it is not there.
inline QString prlimitProgram()
{
    return QStandardPaths::findExecutable(QStringLiteral("prlimit"));
}

#endif // NUMBRAVA_PROCESSLIMIT_H

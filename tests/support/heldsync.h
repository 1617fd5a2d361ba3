#ifndef NUMBRAVA_HELDSYNC_H
#define NUMBRAVA_HELDSYNC_H

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>
#include <QString>

#include <unistd.h>

// Helpers for tests that run a program with the tests' preloaded sync
// library (tests/support/slowsync.c), which holds every sync while a file exists and
// logs each synced file's content.

// Whether the process has a new file open in the folder that has no name
// yet: the save file a writer fills before it takes the old file's place.
// While syncs are held, that is a save waiting on the disk.
inline bool writesNewFileIn(qint64 nPid, const QString &folder)
{
    const QString fds = QStringLiteral("/proc/%1/fd").arg(nPid);
    const QString prefix = QDir(folder).absolutePath() + QLatin1Char('/');
    for (const QString &fd :
         QDir(fds).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        char target[4096];
        const ssize_t nLength = ::readlink(
            QFile::encodeName(fds + QLatin1Char('/') + fd).constData(), target, sizeof target);
        const QString path = QFile::decodeName(QByteArray(target, nLength > 0 ? int(nLength) : 0));
        if (path.startsWith(prefix) && path.endsWith(QLatin1String(" (deleted)")))
            return true;
    }
    return false;
}

// Every content the sync log holds, in the order of the syncs.
inline QList<QByteArray> syncedContents(const QString &logPath)
{
    QFile file(logPath);
    const QByteArray log = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    QList<QByteArray> contents;
    const QByteArray mark("--- sync ");
    int nAt = log.indexOf(mark);
    while (nAt >= 0) {
        const int nLineEnd = log.indexOf('\n', nAt);
        const int nBytes = log.mid(nAt + mark.size(), nLineEnd - nAt - mark.size()).toInt();
        contents.append(log.mid(nLineEnd + 1, nBytes));
        nAt = log.indexOf(mark, nLineEnd + 1 + nBytes);
    }
    return contents;
}

#endif // NUMBRAVA_HELDSYNC_H

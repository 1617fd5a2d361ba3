#ifndef NUMBRAVA_UNUSUALFILES_H
#define NUMBRAVA_UNUSUALFILES_H

#include <QByteArray>
#include <QFile>
#include <QString>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

// Files for the tests of settings the game cannot read: what stands at a
// path, told without opening it, and things that are no regular file.

inline QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The type bits of what stands at the path (S_IFREG, S_IFIFO, ...), a link
// itself included; 0 for nothing.
inline mode_t typeAt(const QString &path)
{
    struct stat status = {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_mode & S_IFMT : 0;
}

inline bool makePipe(const QString &path)
{
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

// A socket file a server left behind.
inline bool makeSocket(const QString &path)
{
    const int nSocket = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    if (nSocket < 0 || name.size() >= int(sizeof address.sun_path))
        return false;
    qstrcpy(address.sun_path, name.constData());
    const bool bBound =
        ::bind(nSocket, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    ::close(nSocket);
    return bBound;
}

// Puts at the path what the setup names: "pipe", "socket", "folder",
// "dangling" (a link to nothing), or else a file holding the bytes.
inline bool placeAt(const QString &path, const QString &setup, const QByteArray &bytes)
{
    if (setup == QLatin1String("pipe"))
        return makePipe(path);
    if (setup == QLatin1String("socket"))
        return makeSocket(path);
    if (setup == QLatin1String("folder"))
        return ::mkdir(QFile::encodeName(path).constData(), 0700) == 0;
    if (setup == QLatin1String("dangling"))
        return QFile::link(path + QStringLiteral(".gone"), path);
    return writeFile(path, bytes);
}

#endif // NUMBRAVA_UNUSUALFILES_H

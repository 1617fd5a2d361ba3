#ifndef NUMBRAVA_TESTFILES_H
#define NUMBRAVA_TESTFILES_H

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtTest>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

// Files for the tests: their content, what stands at a path, told without
// opening it, and settings files the game cannot read.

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

// Values whose reading asks for memory as their claimed length says: a string
// list of 2^28 items and a list of 2^31 - 1.
inline QByteArray hugeValue(const QString &setup)
{
    return setup == QLatin1String("list") ? "x=@Variant(\\0\\0\\0\\t\\x7f\\xff\\xff\\xff)\n"
                                          : "x=@Variant(\\0\\0\\0\\xb\\x10\\0\\0\\0)\n";
}

// A settings file whose reading throws: a value of another program in a
// group of its own, then the game's score of 12.
inline QByteArray damagedSettings(const QString &setup)
{
    return "[Other]\n" + hugeValue(setup) + "[GameAlgorithm]\nGameAlgorithm4x4score=12\n";
}

// The columns "setup" (for placeAt and damagedSettings) and "type" (what
// then stands at the path): every kind of settings file that cannot be read.
inline void addUnreadableSettingsRows()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<int>("type");
    QTest::newRow("a string list of 2^28 items") << QStringLiteral("stringlist") << int(S_IFREG);
    QTest::newRow("a list of 2^31 - 1 items") << QStringLiteral("list") << int(S_IFREG);
    QTest::newRow("a named pipe") << QStringLiteral("pipe") << int(S_IFIFO);
    QTest::newRow("a socket") << QStringLiteral("socket") << int(S_IFSOCK);
    QTest::newRow("a folder") << QStringLiteral("folder") << int(S_IFDIR);
    QTest::newRow("a link to nothing") << QStringLiteral("dangling") << int(S_IFLNK);
}

#endif // NUMBRAVA_TESTFILES_H

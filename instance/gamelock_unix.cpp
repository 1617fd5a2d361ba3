#include "gamelock.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRandomGenerator>
#include <QSysInfo>

#include <cerrno>
#include <climits>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Which file a name or a descriptor stands for.
struct Identity
{
    dev_t device = 0;
    ino_t inode = 0;
    bool bKnown = false;

    bool operator==(const Identity &other) const
    {
        return bKnown && other.bKnown && device == other.device && inode == other.inode;
    }
};

Identity identityOf(const struct stat &status)
{
    Identity identity;
    identity.device = status.st_dev;
    identity.inode = status.st_ino;
    identity.bKnown = true;
    return identity;
}

Identity identityAt(const QByteArray &path)
{
    struct stat status = {};
    return ::lstat(path.constData(), &status) == 0 ? identityOf(status) : Identity();
}

Identity identityOf(int nFd)
{
    struct stat status = {};
    return ::fstat(nFd, &status) == 0 ? identityOf(status) : Identity();
}

bool writeAll(int nFd, const QByteArray &bytes)
{
    const char *pData = bytes.constData();
    qint64 nLeft = bytes.size();
    while (nLeft > 0) {
        const ssize_t nWritten = ::write(nFd, pData, size_t(nLeft));
        if (nWritten < 0 && errno == EINTR)
            continue;
        if (nWritten <= 0)
            return false;
        pData += nWritten;
        nLeft -= nWritten;
    }
    return true;
}

// The program's name as the toolkit reads it for a process id, so that its
// check of a lock (the process of that id runs that program) holds for ours.
QByteArray programName(pid_t nPid)
{
    char target[PATH_MAX + 1];
    const QByteArray link = "/proc/" + QByteArray::number(qint64(nPid)) + "/exe";
    const ssize_t nLength = ::readlink(link.constData(), target, sizeof target - 1);
    if (nLength <= 0)
        return QByteArray();
    return QFileInfo(QFile::decodeName(QByteArray(target, int(nLength)))).fileName().toUtf8();
}

QByteArray lockContent()
{
    QByteArray program = programName(::getpid());
    if (program.isEmpty())
        program = QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUtf8();
    return QByteArray::number(qint64(::getpid())) + '\n' + program + '\n' +
        QSysInfo::machineHostName().toUtf8() + '\n' + QSysInfo::machineUniqueId() + '\n' +
        QSysInfo::bootUniqueId() + '\n';
}

// Where flock cannot tell: whether the lock names a process of this machine
// that has ended, or whose process id another program has now.
bool namesAnEndedProcess(qint64 nPid, const QString &host, const QString &program)
{
    if (!host.isEmpty() && host != QSysInfo::machineHostName())
        return false;
    // This process holds no lock it would not know of.
    if (nPid == qint64(::getpid()))
        return true;
    if (::kill(pid_t(nPid), 0) == -1 && errno == ESRCH)
        return true;
    const QByteArray running = programName(pid_t(nPid));
    return !running.isEmpty() && running != QFileInfo(program).fileName().toUtf8();
}

// Removes what stands at the path when no process holds it locked. The lock
// is kept while the name goes, so that another start that waited for it finds
// the name taken by another file, or by none, and leaves it. True once the
// file seen there is gone.
bool removeIfNobodys(const QString &path, bool bNamelessIsNobodys)
{
    const QByteArray name = QFile::encodeName(path);
    // Not blocking: a named pipe there would hold the start for good.
    const int nFd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (nFd < 0) {
        if (errno == ENOENT)
            return true;
        // A link is no game's lock.
        if (errno == ELOOP)
            return ::unlink(name.constData()) == 0 || errno == ENOENT;
        return false;
    }
    // Nor is anything else than a file.
    struct stat status = {};
    const bool bFile = ::fstat(nFd, &status) == 0 && S_ISREG(status.st_mode);
    bool bNobodys = !bFile || ::flock(nFd, LOCK_EX | LOCK_NB) == 0;
    if (!bNobodys && errno != EWOULDBLOCK) {
        qint64 nPid = 0;
        QString host;
        QString program;
        bNobodys = QLockFile(path).getLockInfo(&nPid, &host, &program)
            ? namesAnEndedProcess(nPid, host, program)
            : bNamelessIsNobodys;
    }
    bool bGone = false;
    if (bNobodys) {
        // Another file in its place since is left alone, and tried anew.
        bGone = !(identityOf(nFd) == identityAt(name)) || ::unlink(name.constData()) == 0 ||
            errno == ENOENT;
    }
    ::close(nFd);
    return bGone;
}

} // namespace

struct GameLock::Native
{
    int nFd = -1;
    Identity own; // the file this lock made
    Identity seen; // the file the last tryLock() found in its place
};

GameLock::GameLock(const QString &path)
    : m_path(path)
    , m_pNative(std::make_unique<Native>())
{
}

GameLock::~GameLock()
{
    unlock();
}

GameLock::Result GameLock::tryLock()
{
    if (m_pNative->nFd >= 0)
        return Result::Locked;
    const QByteArray path = QFile::encodeName(m_path);
    const QByteArray folder = QFile::encodeName(QFileInfo(m_path).path());
    const QByteArray content = lockContent();
    bool bNamed = false;
    // A file with a name of its own may be taken away by another start's
    // clean-up before it is locked; the next name is tried then.
    for (int nAttempt = 0; nAttempt < 10; ++nAttempt) {
        // Made, written and locked before it has a name: no other start ever
        // reads it half written, or finds it unlocked.
        QByteArray named;
        int nFd = -1;
#ifdef O_TMPFILE
        if (!bNamed) {
            nFd = ::open(folder.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0644);
            // A kernel or a file system without such files.
            if (nFd < 0 && (errno == EISDIR || errno == EOPNOTSUPP || errno == EINVAL))
                bNamed = true;
            else if (nFd < 0)
                return Result::Failed;
        }
#else
        bNamed = true;
#endif
        if (bNamed) {
            named =
                path + ".tmp-" + QByteArray::number(QRandomGenerator::global()->generate64(), 16);
            nFd = ::open(named.constData(), O_CREAT | O_EXCL | O_RDWR | O_CLOEXEC, 0644);
            if (nFd < 0 && errno == EEXIST)
                continue;
            if (nFd < 0)
                return Result::Failed;
        }
        if (::flock(nFd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
            ::close(nFd);
            continue;
        }
        if (!writeAll(nFd, content)) {
            if (!named.isEmpty())
                ::unlink(named.constData());
            ::close(nFd);
            return Result::Failed;
        }
        int nLinked = -1;
        if (named.isEmpty()) {
            const QByteArray self = "/proc/self/fd/" + QByteArray::number(nFd);
            nLinked =
                ::linkat(AT_FDCWD, self.constData(), AT_FDCWD, path.constData(), AT_SYMLINK_FOLLOW);
        } else {
            nLinked = ::link(named.constData(), path.constData());
        }
        const int nError = errno;
        if (!named.isEmpty())
            ::unlink(named.constData());
        if (nLinked == 0) {
            m_pNative->nFd = nFd;
            m_pNative->own = identityOf(nFd);
            // What ended starts of this and the previous version left beside
            // it (the toolkit's .rmlock files among them) is nobody's.
            const QFileInfo lockFile(m_path);
            const QDir dir = lockFile.dir();
            const QStringList leftovers = dir.entryList(
                {lockFile.fileName() + QStringLiteral(".*")},
                QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
            for (const QString &leftover : leftovers)
                removeIfNobodys(dir.filePath(leftover), false);
            return Result::Locked;
        }
        ::close(nFd);
        if (nError == EEXIST) {
            m_pNative->seen = identityAt(path);
            return Result::Exists;
        }
        if (nError == ENOENT) {
            // Another start's clean-up took the named file away.
            if (!named.isEmpty())
                continue;
            // No /proc to name the file by.
            if (::access("/proc/self/fd", F_OK) != 0) {
                bNamed = true;
                continue;
            }
        }
        return Result::Failed;
    }
    return Result::Failed;
}

bool GameLock::isLocked() const
{
    return m_pNative->nFd >= 0;
}

bool GameLock::holder(qint64 *pnPid, QString *pHost) const
{
    // Reading anything else than a file could wait for good.
    struct stat status = {};
    if (::lstat(QFile::encodeName(m_path).constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    QString program;
    return QLockFile(m_path).getLockInfo(pnPid, pHost, &program);
}

bool GameLock::removeUnheld()
{
    return removeIfNobodys(m_path, true);
}

bool GameLock::takeOver()
{
    if (isLocked())
        return true;
    const QByteArray path = QFile::encodeName(m_path);
    if (m_pNative->seen.bKnown && identityAt(path) == m_pNative->seen)
        ::unlink(path.constData());
    return tryLock() == Result::Locked;
}

void GameLock::unlock()
{
    if (m_pNative->nFd < 0)
        return;
    // Still locked while the name goes: a start waiting to take it over then
    // finds another file, or none, in its place.
    const QByteArray path = QFile::encodeName(m_path);
    if (identityAt(path) == m_pNative->own)
        ::unlink(path.constData());
    ::close(m_pNative->nFd);
    m_pNative->nFd = -1;
    m_pNative->own = Identity();
}

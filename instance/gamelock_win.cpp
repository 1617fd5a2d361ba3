#include "gamelock.h"

#include <QFile>
#include <QFileInfo>
#include <QLockFile>

// Windows keeps a file open without the right to delete it: the toolkit's
// lock cannot be removed, nor replaced, while its game runs, and a lock that
// can be removed is nobody's.
struct GameLock::Native
{
    explicit Native(const QString &path)
        : lock(path)
    {
        // Held for as long as the game runs: only a dead holder makes the
        // lock stale, never its age.
        lock.setStaleLockTime(0);
    }

    QLockFile lock;
};

GameLock::GameLock(const QString &path)
    : m_path(path)
    , m_pNative(std::make_unique<Native>(path))
{
}

GameLock::~GameLock()
{
    unlock();
}

GameLock::Result GameLock::tryLock()
{
    if (m_pNative->lock.isLocked() || m_pNative->lock.tryLock(0))
        return Result::Locked;
    return m_pNative->lock.error() == QLockFile::LockFailedError ? Result::Exists : Result::Failed;
}

bool GameLock::isLocked() const
{
    return m_pNative->lock.isLocked();
}

bool GameLock::holder(qint64 *pnPid, QString *pHost) const
{
    QString program;
    return m_pNative->lock.getLockInfo(pnPid, pHost, &program);
}

bool GameLock::removeUnheld()
{
    return m_pNative->lock.removeStaleLockFile() || !QFileInfo::exists(m_path);
}

bool GameLock::takeOver()
{
    if (isLocked())
        return true;
    // Another machine's lock is not held here: the toolkit removes it. One
    // that a game here holds goes only once that game has let it go.
    if (removeUnheld() && tryLock() == Result::Locked)
        return true;
    QFile::remove(m_path);
    return tryLock() == Result::Locked;
}

void GameLock::unlock()
{
    m_pNative->lock.unlock();
}

#ifndef NUMBRAVA_GAMELOCK_H
#define NUMBRAVA_GAMELOCK_H

#include <QString>

#include <memory>

// The lock file a running game holds in its settings folder, written as the
// toolkit's QLockFile writes its own (process id, program, machine, and the
// machine's and the boot's ids, a line each), so that a start of the previous
// version, which locks with QLockFile, and this one see each other's locks.
//
// On Linux the file is made in full and locked before it appears under its
// name, and the game keeps it locked (flock) as long as it holds it: a file
// that no process has locked is a game's that ended, however its content
// reads. The file is removed only while it is still the one this game made.
class GameLock
{
public:
    enum class Result {
        Locked,
        // A file is there: a game's, or one that ended without removing it.
        Exists,
        // The folder cannot hold the file (it cannot be made, is full, or
        // may not be written).
        Failed,
    };

    explicit GameLock(const QString &path);
    ~GameLock();
    GameLock(const GameLock &) = delete;
    GameLock &operator=(const GameLock &) = delete;

    // Locked also when this lock is held already.
    Result tryLock();
    bool isLocked() const;

    // What the file says of its holder; false when it is gone, or names no
    // process (empty, cut short, garbled).
    bool holder(qint64 *pnPid, QString *pHost) const;

    // Removes the file when no process holds it. True once the file seen
    // there is gone, so that locking may be tried again; false while a
    // process holds it. Where the file system cannot tell, a file that names
    // a process that has ended, or names none, counts as nobody's.
    bool removeUnheld();

    // Removes the file the last tryLock() found, held or not (a game that does
    // not answer, another machine's), and locks. A file that took its place
    // since is left alone; then false.
    bool takeOver();

    // Removes the file while it is still this lock's own, and lets it go.
    // Another game's lock in its place, after a "Start anyway", stays.
    void unlock();

private:
    struct Native;
    const QString m_path;
    std::unique_ptr<Native> m_pNative;
};

#endif // NUMBRAVA_GAMELOCK_H

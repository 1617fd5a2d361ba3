#ifndef NUMBRAVA_THREADHOLD_H
#define NUMBRAVA_THREADHOLD_H

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QThread>
#include <QVector>

#include <algorithm>
#include <iterator>

#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/wait.h>

// Holds some threads of a child process while its other threads run on:
// the main thread alone (a Qt program's GUI thread) as a long piece of work
// on it would, or the toolkit's threads that read the display's connection,
// so that what the display sends waits there unread. Through ptrace, which
// stops one thread alone; a process may trace its own children.
// A thread is held only while it waits in the kernel for input, as an idle
// event loop does: stopped anywhere else it may hold a lock the others need
// (the memory allocator's, the loader's while a sanitizer unwinds a stack,
// a D-Bus connection's), and they would stop with it.
class ThreadHold
{
public:
    explicit ThreadHold(const QVector<pid_t> &threads)
        : m_threads(threads)
    {
    }
    ~ThreadHold() { release(); }

    ThreadHold(const ThreadHold &) = delete;
    ThreadHold &operator=(const ThreadHold &) = delete;

    // The threads of the process whose name (as the kernel keeps it, cut to
    // 15 bytes) is name.
    static QVector<pid_t> threadsNamed(pid_t nPid, const QByteArray &name)
    {
        QVector<pid_t> threads;
        const QDir tasks(QStringLiteral("/proc/%1/task").arg(nPid));
        for (const QString &task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
            QFile comm(tasks.filePath(task + QStringLiteral("/comm")));
            if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == name)
                threads.append(pid_t(task.toInt()));
        }
        return threads;
    }

    // True once every thread has stopped while waiting for input, within
    // nTimeoutMs; false too when there are none.
    bool hold(int nTimeoutMs = 20000)
    {
        if (m_threads.isEmpty())
            return false;
        const QDeadlineTimer deadline(nTimeoutMs);
        for (;;) {
            switch (tryHold()) {
            case Held:
                return true;
            case Failed:
                letGoHeld();
                return false;
            case Busy:
                if (!letGoHeld() || deadline.hasExpired())
                    return false;
                // Let it run on to its next wait.
                QThread::msleep(2);
            }
        }
    }

    // Lets every held thread go on; true when all were held and now run.
    bool release()
    {
        const bool bAllHeld = !m_held.isEmpty() && m_held.size() == m_threads.size();
        return letGoHeld() && bAllHeld;
    }

private:
    enum Attempt { Held, Busy, Failed };

    Attempt tryHold()
    {
        for (const pid_t nThread : qAsConst(m_threads)) {
            if (ptrace(PTRACE_SEIZE, nThread, nullptr, nullptr) != 0)
                return Failed;
            m_held.append(nThread);
            if (ptrace(PTRACE_INTERRUPT, nThread, nullptr, nullptr) != 0 || !waitForStop(nThread))
                return Failed;
            if (!isWaitingForInput(nThread))
                return Busy;
        }
        return Held;
    }

    // The call a stopped thread was in, as the kernel shows it ("-1 …" when
    // it was stopped outside the kernel); an interrupted wait goes on as
    // restart_syscall.
    static bool isWaitingForInput(pid_t nThread)
    {
        QFile syscall(QStringLiteral("/proc/%1/syscall").arg(nThread));
        if (!syscall.open(QIODevice::ReadOnly))
            return false;
        bool bNumber = false;
        const long nCall = syscall.readAll().split(' ').value(0).toLong(&bNumber);
        if (!bNumber)
            return false;
        const long waits[] = {
            SYS_ppoll, SYS_pselect6, SYS_epoll_pwait, SYS_restart_syscall,
#ifdef SYS_poll
            SYS_poll,  SYS_select,   SYS_epoll_wait,
#endif
        };
        return std::find(std::begin(waits), std::end(waits), nCall) != std::end(waits);
    }

    bool letGoHeld()
    {
        bool bAll = true;
        for (const pid_t nThread : qAsConst(m_held))
            bAll = letGo(nThread) && bAll;
        m_held.clear();
        return bAll;
    }

    // A thread is let go only from a stop: one that runs is stopped first.
    static bool letGo(pid_t nThread)
    {
        if (ptrace(PTRACE_DETACH, nThread, nullptr, nullptr) == 0)
            return true;
        return ptrace(PTRACE_INTERRUPT, nThread, nullptr, nullptr) == 0 && waitForStop(nThread) &&
            ptrace(PTRACE_DETACH, nThread, nullptr, nullptr) == 0;
    }

    // WNOWAIT: should the program end instead, its end stays for QProcess
    // to collect.
    static bool waitForStop(pid_t nThread)
    {
        siginfo_t info{};
        return waitid(P_PID, id_t(nThread), &info, WSTOPPED | WEXITED | WNOWAIT | __WALL) == 0 &&
            info.si_code == CLD_TRAPPED;
    }

    QVector<pid_t> m_threads;
    QVector<pid_t> m_held; // traced, and to be let go
};

#endif // NUMBRAVA_THREADHOLD_H

#include "singleinstance.h"

#include "foregroundright.h"
#include "instanceserver.h"
#include "processend.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QSysInfo>
#include <QThread>

namespace {

// A game that holds the lock but does not answer yet is still starting up:
// about ten seconds of patience before this start gives up.
const int AskAttempts = 40;
const int AskPauseMs = 250;
const int ConnectTimeoutMs = 1000;
// A game that said it quits saves for the last time first, which a slow disk
// can make long.
const int QuitWaitMs = 60000;

const char ShowRequest[] = "show\n";

const char LockFileName[] = "NumbravaApp.running";

// Local server names share one namespace on the machine; the settings folder
// is the user's own.
QString serverNameFor(const QString &folder)
{
    const QByteArray hash = QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha256);
    return QStringLiteral("NumbravaApp-") + QString::fromLatin1(hash.toHex().left(16));
}

// Whether the machine a lock names is this one, as the toolkit names it in
// the locks it writes: by the host name, and on Windows by the environment's
// COMPUTERNAME, which Windows spells in capitals whatever the host name's case.
bool isThisMachine(const QString &host)
{
    if (host.isEmpty())
        return true;
#ifdef Q_OS_WIN
    return host.compare(qEnvironmentVariable("COMPUTERNAME"), Qt::CaseInsensitive) == 0;
#else
    return host == QSysInfo::machineHostName();
#endif
}

} // namespace

SingleInstance::SingleInstance(const QString &folder, QObject *pParent)
    : QObject(pParent)
    , m_lockPath(QDir(folder).filePath(QLatin1String(LockFileName)))
    , m_lock(m_lockPath)
    , m_serverName(serverNameFor(folder))
{
    // Held for as long as the game runs: only a dead holder makes the lock
    // stale, never its age.
    m_lock.setStaleLockTime(0);
    // A folder that cannot be made shows later as a lock error of its own.
    QDir().mkpath(folder);
}

SingleInstance::~SingleInstance()
{
    release();
}

SingleInstance::Claim SingleInstance::claim()
{
    m_holderHost.clear();
    QDeadlineTimer patience(AskAttempts * AskPauseMs);
    for (;;) {
        if (lock())
            return Claim::Play;
        if (m_lock.error() != QLockFile::LockFailedError)
            return Claim::Play;

        qint64 nPid = 0;
        QString host;
        QString program;
        if (m_lock.getLockInfo(&nPid, &host, &program)) {
            if (!isThisMachine(host)) {
                // Its local server is out of reach: waiting cannot help.
                m_holderHost = host;
                return Claim::NoAnswer;
            }
            // A game that ended without unlocking, whose process id this
            // process has now: the toolkit takes it for a live game. The
            // removal fails only while this very process holds the lock.
            if (nPid == QCoreApplication::applicationPid() && m_lock.removeStaleLockFile())
                continue;
            // This start has the right to the foreground, the player having
            // just started it; the running game needs it to come to the front.
            allowToTakeForeground(nPid);
        }
        switch (askRunningGame(patience)) {
        case Answer::Running:
            return Claim::AskedRunningGame;
        case Answer::Quitting:
            // The player started the game anew: it plays once the old one
            // has saved and gone, or asks a game that claimed the folder
            // first, with the same patience as at first.
            if (!waitForEnd(nPid))
                return Claim::NoAnswer;
            patience.setRemainingTime(AskAttempts * AskPauseMs);
            continue;
        case Answer::None:
            break;
        }
        if (patience.hasExpired())
            return Claim::NoAnswer;
        QThread::msleep(AskPauseMs);
    }
}

bool SingleInstance::takeOver()
{
    // The toolkit removes a lock that no live process on this machine holds;
    // a game that does not answer, or another machine's, may hold the file
    // still, and then only the file's removal frees the name.
    if (m_lock.removeStaleLockFile() && lock())
        return true;
    QFile::remove(m_lockPath);
    return lock();
}

void SingleInstance::setQuitting()
{
    if (m_pServer)
        m_pServer->setQuitting();
}

void SingleInstance::onRequested(quint64 nRequest)
{
    // A request that came in while the window started to close finds the
    // game quitting; the window stays closed.
    const bool bShown = !m_pServer->isQuitting();
    if (bShown)
        emit showRequested();
    m_pServer->answer(nRequest, bShown);
}

bool SingleInstance::lock()
{
    if (m_lock.isLocked())
        return true;
    if (!m_lock.tryLock(0))
        return false;
    listen();
    // Also when the process ends by exit(), which destroys nothing here: a
    // lock and a name left behind would keep the next start waiting. On
    // whatever thread ends the process; the server's thread may run on, but
    // answers that the game quits, and no new start finds it.
    m_nEndTask = ProcessEnd::addTask([this] {
        m_pServer->setQuitting();
        QLocalServer::removeServer(m_serverName);
        m_lock.unlock();
    });
    return true;
}

void SingleInstance::listen()
{
    // A game killed before it could close its server left the name behind;
    // holding the lock proves that game is gone. Without a server the game
    // still plays; later starts give up after their patience.
    QLocalServer::removeServer(m_serverName);
    m_pServer = std::make_unique<InstanceServer>(m_serverName);
    connect(m_pServer.get(), &InstanceServer::requested, this, &SingleInstance::onRequested);
    m_pServer->listen();
}

void SingleInstance::release()
{
    if (m_nEndTask != 0) {
        ProcessEnd::removeTask(m_nEndTask);
        m_nEndTask = 0;
    }
    // Closing the server removes its name.
    m_pServer.reset();
    m_lock.unlock();
}

SingleInstance::Answer SingleInstance::askRunningGame(const QDeadlineTimer &patience) const
{
    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    if (!socket.waitForConnected(ConnectTimeoutMs))
        return Answer::None;
    socket.write(ShowRequest);
    socket.flush();
    // A game whose GUI thread does not take the request, or a stopped
    // process, keeps the connection open without a word.
    while (!socket.canReadLine()) {
        // An older game closes the connection without a word once it was
        // asked.
        if (socket.state() != QLocalSocket::ConnectedState)
            return Answer::Running;
        const int nWaitMs = int(qMax<qint64>(patience.remainingTime(), AskPauseMs));
        if (!socket.waitForReadyRead(nWaitMs) && socket.state() == QLocalSocket::ConnectedState)
            return Answer::None;
    }
    const QByteArray answer = socket.readLine().trimmed();
    if (answer == "running")
        return Answer::Running;
    if (answer == "quitting")
        return Answer::Quitting;
    return Answer::None;
}

bool SingleInstance::waitForEnd(qint64 nPid)
{
    const QDeadlineTimer end(QuitWaitMs);
    do {
        // Free, or a folder that cannot hold a lock any more: this start
        // plays.
        if (lock() || m_lock.error() != QLockFile::LockFailedError)
            return true;
        qint64 nHolder = 0;
        QString host;
        QString program;
        if (m_lock.getLockInfo(&nHolder, &host, &program) && nHolder != nPid)
            return true;
        QThread::msleep(AskPauseMs);
    } while (!end.hasExpired());
    return false;
}

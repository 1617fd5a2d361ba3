#include "singleinstance.h"

#include "foregroundright.h"

#include <QCoreApplication>
#include <QCryptographicHash>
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

SingleInstance::Claim SingleInstance::claim()
{
    m_holderHost.clear();
    for (int nAttempt = 0; nAttempt < AskAttempts; ++nAttempt) {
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
        if (askRunningGame())
            return Claim::AskedRunningGame;
        QThread::msleep(AskPauseMs);
    }
    return Claim::NoAnswer;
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

void SingleInstance::onNewConnection()
{
    // A connection is the whole request; it carries no data.
    while (QLocalSocket *pSocket = m_pServer->nextPendingConnection())
        pSocket->deleteLater();
    emit showRequested();
}

bool SingleInstance::lock()
{
    if (!m_lock.tryLock(0))
        return false;
    listen();
    return true;
}

void SingleInstance::listen()
{
    m_pServer = new QLocalServer(this);
    // Only this user's starts may ask.
    m_pServer->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_pServer, SIGNAL(newConnection()), this, SLOT(onNewConnection()));
    // A game killed before it could close its server left the name behind;
    // holding the lock proves that game is gone. Without a server the game
    // still plays; later starts give up after their patience.
    QLocalServer::removeServer(m_serverName);
    m_pServer->listen(m_serverName);
}

bool SingleInstance::askRunningGame() const
{
    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    return socket.waitForConnected(ConnectTimeoutMs);
}

#include "singleinstance.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>

namespace {

// A game that holds the lock but does not answer yet is still starting up:
// about ten seconds of patience before this start gives up.
const int AskAttempts = 40;
const int AskPauseMs = 250;
const int ConnectTimeoutMs = 1000;

// Local server names share one namespace on the machine; the settings folder
// is the user's own.
QString serverNameFor(const QString &folder)
{
    const QByteArray hash = QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha256);
    return QStringLiteral("NumbravaApp-") + QString::fromLatin1(hash.toHex().left(16));
}

} // namespace

SingleInstance::SingleInstance(const QString &folder, QObject *pParent)
    : QObject(pParent)
    , m_lock(QDir(folder).filePath(QStringLiteral("NumbravaApp.running")))
    , m_serverName(serverNameFor(folder))
{
    // Held for as long as the game runs: only a dead holder makes the lock
    // stale, never its age.
    m_lock.setStaleLockTime(0);
    // A folder that cannot be made shows later as a lock error of its own.
    QDir().mkpath(folder);
}

bool SingleInstance::claim()
{
    for (int nAttempt = 0; nAttempt < AskAttempts; ++nAttempt) {
        if (m_lock.tryLock(0)) {
            listen();
            return true;
        }
        if (m_lock.error() != QLockFile::LockFailedError)
            return true;
        if (askRunningGame())
            return false;
        QThread::msleep(AskPauseMs);
    }
    return false;
}

void SingleInstance::onNewConnection()
{
    // A connection is the whole request; it carries no data.
    while (QLocalSocket *pSocket = m_pServer->nextPendingConnection())
        pSocket->deleteLater();
    emit showRequested();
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

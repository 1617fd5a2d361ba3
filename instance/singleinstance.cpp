#include "singleinstance.h"

#include "foregroundright.h"
#include "instanceserver.h"
#include "processend.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QSysInfo>
#include <QThread>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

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
#ifdef Q_OS_UNIX
const char SocketFileName[] = "NumbravaApp.socket";
// What a listening socket's name adds while it is bound, before it is moved
// into place.
const int BoundSuffixLength = 9;
#endif

// Local server names share one namespace on the machine; the settings folder
// is the user's own.
QString serverNameFor(const QString &folder)
{
    const QByteArray hash = QCryptographicHash::hash(folder.toUtf8(), QCryptographicHash::Sha256);
    return QStringLiteral("NumbravaApp-") + QString::fromLatin1(hash.toHex().left(16));
}

#ifdef Q_OS_UNIX
// The session's runtime folder, where it is the user's own (the user's, and
// no one else's to read or write): the same for every start of the user's
// session, whatever TMPDIR says.
QString runtimeFolder()
{
    const QByteArray folder = qgetenv("XDG_RUNTIME_DIR");
    struct stat status = {};
    if (!folder.startsWith('/') || ::stat(folder.constData(), &status) != 0 ||
        !S_ISDIR(status.st_mode) || status.st_uid != ::geteuid() || (status.st_mode & 077) != 0)
        return QString();
    return QFile::decodeName(folder);
}

// A socket's name has room for so many bytes.
bool fitsSocketName(const QString &place, int nExtra)
{
    return QFile::encodeName(place).size() + nExtra < int(sizeof(sockaddr_un::sun_path));
}
#endif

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
    , m_lock(QDir(folder).filePath(QLatin1String(LockFileName)))
    , m_serverName(serverNameFor(folder))
{
#ifdef Q_OS_UNIX
    // The game listens in the runtime folder, or where there is none beside
    // its lock, and where the previous version's starts look: in the
    // temporary folder, which TMPDIR moves. A start asks at each, so that it
    // also finds a game started without a runtime folder, and the previous
    // version's games.
    const QString runtime = runtimeFolder();
    const QString inRuntime =
        runtime.isEmpty() ? QString() : runtime + QLatin1Char('/') + m_serverName;
    const QString besideLock = QDir(folder).filePath(QLatin1String(SocketFileName));
    const QString inTemporary = QDir::cleanPath(QDir::tempPath()) + QLatin1Char('/') + m_serverName;
    for (const QString &place : {inRuntime, besideLock, inTemporary}) {
        if (!place.isEmpty() && fitsSocketName(place, 0) && !m_askPlaces.contains(place))
            m_askPlaces.append(place);
    }
    const bool bInRuntime = !inRuntime.isEmpty() && fitsSocketName(inRuntime, BoundSuffixLength);
    for (const QString &place : {bInRuntime ? inRuntime : besideLock, inTemporary}) {
        if (fitsSocketName(place, BoundSuffixLength) && !m_listenPlaces.contains(place))
            m_listenPlaces.append(place);
    }
#else
    // Pipe names are the session's own, whatever the folders.
    m_askPlaces.append(m_serverName);
    m_listenPlaces.append(m_serverName);
#endif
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
        if (stopRequested())
            return Claim::Stopped;
        const GameLock::Result lock = m_lock.tryLock();
        if (lock == GameLock::Result::Locked) {
            startServer();
            return Claim::Play;
        }
        qint64 nPid = 0;
        bool bNamed = false; // the lock names the process that holds it
        if (lock == GameLock::Result::Exists) {
            QString host;
            bNamed = m_lock.holder(&nPid, &host);
            if (bNamed && !isThisMachine(host)) {
                // Its local server is out of reach: waiting cannot help.
                m_holderHost = host;
                return Claim::NoAnswer;
            }
            // A game that ended without unlocking holds its lock no more,
            // also when this process has its process id now.
            if (bNamed && m_lock.removeUnheld())
                continue;
            // This start has the right to the foreground, the player having
            // just started it; the running game needs it to come to the front.
            if (bNamed)
                allowToTakeForeground(nPid);
        }
        const Answer answer = askRunningGame(patience);
        switch (answer) {
        case Answer::Running:
            return Claim::AskedRunningGame;
        case Answer::Stopped:
            return Claim::Stopped;
        case Answer::Quitting:
            // The player started the game anew: it plays once the old one
            // has saved and gone, or asks a game that claimed the folder
            // first, with the same patience as at first.
            switch (waitForEnd(lock, nPid)) {
            case End::Ended:
                break;
            case End::TimedOut:
                return Claim::NoAnswer;
            case End::Stopped:
                return Claim::Stopped;
            }
            patience.setRemainingTime(AskAttempts * AskPauseMs);
            continue;
        case Answer::NoServer:
            // Without a lock the server stands for it, and none listens.
            if (lock == GameLock::Result::Failed) {
                startServer();
                return Claim::Play;
            }
            // A lock that names no process (left empty or cut short by a
            // power cut or a full disk, or garbled) is stale once no process
            // holds it and no game answers.
            if (!bNamed && m_lock.removeUnheld())
                continue;
            break;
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
    const bool bLocked = m_lock.takeOver();
    // Also without the lock: the server takes the names over, and later
    // starts find this game.
    startServer();
    return bLocked;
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

void SingleInstance::startServer()
{
    if (m_pServer)
        return;
    // Without a server the game still plays; later starts give up after
    // their patience.
    m_pServer = std::make_unique<InstanceServer>(m_listenPlaces);
    connect(m_pServer.get(), &InstanceServer::requested, this, &SingleInstance::onRequested);
    m_pServer->listen();
    // Also when the process ends by exit(), which destroys nothing here: a
    // lock and a name left behind would keep the next start waiting. On
    // whatever thread ends the process; the server's thread may run on, but
    // answers that the game quits, and no new start finds it.
    m_nEndTask = ProcessEnd::addTask([this] {
        m_pServer->setQuitting();
        m_pServer->removeNames();
        m_lock.unlock();
    });
}

void SingleInstance::release()
{
    if (m_nEndTask != 0) {
        ProcessEnd::removeTask(m_nEndTask);
        m_nEndTask = 0;
    }
    // Stopping the server removes its names, those still its own.
    m_pServer.reset();
    m_lock.unlock();
}

bool SingleInstance::connectToGame(QLocalSocket &socket) const
{
    for (const QString &place : m_askPlaces) {
        socket.connectToServer(place);
        if (socket.waitForConnected(ConnectTimeoutMs))
            return true;
        socket.abort();
    }
    return false;
}

SingleInstance::Answer SingleInstance::askRunningGame(const QDeadlineTimer &patience) const
{
    QLocalSocket socket;
    if (!connectToGame(socket))
        return Answer::NoServer;
    socket.write(ShowRequest);
    socket.flush();
    // A game whose GUI thread does not take the request, or a stopped
    // process, keeps the connection open without a word.
    while (!socket.canReadLine()) {
        // An older game closes the connection without a word once it was
        // asked.
        if (socket.state() != QLocalSocket::ConnectedState)
            return Answer::Running;
        if (stopRequested())
            return Answer::Stopped;
        // In slices, to heed the stop check; at least one slice past the
        // patience.
        if (!socket.waitForReadyRead(AskPauseMs) &&
            socket.state() == QLocalSocket::ConnectedState && patience.hasExpired())
            return Answer::None;
    }
    const QByteArray answer = socket.readLine().trimmed();
    if (answer == "running")
        return Answer::Running;
    if (answer == "quitting")
        return Answer::Quitting;
    return Answer::None;
}

SingleInstance::End SingleInstance::waitForEnd(GameLock::Result lock, qint64 nPid)
{
    const QDeadlineTimer end(QuitWaitMs);
    do {
        if (stopRequested())
            return End::Stopped;
        if (lock == GameLock::Result::Failed) {
            // Without a lock the game is gone with its server.
            QLocalSocket socket;
            if (!connectToGame(socket))
                return End::Ended;
        } else {
            // Free, or a folder that cannot hold a lock any more: this start
            // plays.
            const GameLock::Result now = m_lock.tryLock();
            if (now != GameLock::Result::Exists)
                return End::Ended;
            // The game ended without unlocking, or another one claimed the
            // folder: that one is asked.
            qint64 nHolder = 0;
            if (m_lock.removeUnheld() || (m_lock.holder(&nHolder, nullptr) && nHolder != nPid))
                return End::Ended;
        }
        QThread::msleep(AskPauseMs);
    } while (!end.hasExpired());
    return End::TimedOut;
}

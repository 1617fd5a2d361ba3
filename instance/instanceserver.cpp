#include "instanceserver.h"

#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QRandomGenerator>

#include <map>
#include <mutex>
#include <vector>

#ifdef Q_OS_UNIX
#include <cerrno>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

namespace {

const char RunningAnswer[] = "running\n";
const char QuittingAnswer[] = "quitting\n";

// Connections still waiting when the server closes are accepted and told the
// game quits, up to this many: closing them without a word would tell their
// starts the game runs.
const int LastConnections = 64;

#ifdef Q_OS_UNIX
// Which socket file stands at a name.
struct SocketFile
{
    dev_t device = 0;
    ino_t inode = 0;
};

bool socketFileAt(const QByteArray &path, SocketFile *pFile)
{
    struct stat status = {};
    if (::lstat(path.constData(), &status) != 0 || !S_ISSOCK(status.st_mode))
        return false;
    pFile->device = status.st_dev;
    pFile->inode = status.st_ino;
    return true;
}

// A listening socket at the path, bound under a name of its own beside it and
// moved into place once it listens: a start never finds a name that does not
// answer yet, a game's server left behind is replaced in one step, and the
// toolkit's close, which removes the name a socket was bound under, removes
// none that is in use. -1 when the place cannot hold one (no such folder, a
// name too long, a folder that may not be written).
int listeningSocketAt(const QString &place, SocketFile *pFile)
{
    const QByteArray path = QFile::encodeName(place);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    const int nSocket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (nSocket < 0)
        return -1;
    for (int nAttempt = 0; nAttempt < 10; ++nAttempt) {
        const QByteArray bound =
            path + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 16);
        if (bound.size() >= int(sizeof address.sun_path))
            break;
        qstrcpy(address.sun_path, bound.constData());
        if (::bind(nSocket, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
            if (errno == EADDRINUSE)
                continue;
            break;
        }
        // Only the user's starts may ask; none can connect before it listens.
        if (::chmod(bound.constData(), S_IRWXU) == 0 && ::listen(nSocket, 50) == 0 &&
            socketFileAt(bound, pFile) && ::rename(bound.constData(), path.constData()) == 0)
            return nSocket;
        ::unlink(bound.constData());
        break;
    }
    ::close(nSocket);
    return -1;
}
#endif

} // namespace

struct InstanceServer::Names
{
#ifdef Q_OS_UNIX
    struct Name
    {
        QByteArray path;
        SocketFile file;
    };
    std::mutex mutex; // guards names
    std::vector<Name> names;
#endif
};

// The servers and their connections, on the thread that listens.
class InstanceListener
{
public:
    explicit InstanceListener(InstanceServer &owner)
        : m_owner(owner)
    {
    }

    // Where answers are delivered: on the listener's thread.
    QObject *context() { return &m_context; }

    void listen(const QStringList &places)
    {
        for (const QString &place : places) {
            auto pServer = std::make_unique<QLocalServer>();
#ifdef Q_OS_UNIX
            SocketFile file;
            const int nSocket = listeningSocketAt(place, &file);
            if (nSocket < 0)
                continue;
            {
                const std::lock_guard<std::mutex> lock(m_owner.m_pNames->mutex);
                m_owner.m_pNames->names.push_back({QFile::encodeName(place), file});
            }
            // A name that no server answers is refused at once.
            if (!pServer->listen(qintptr(nSocket))) {
                ::close(nSocket);
                continue;
            }
#else
            // Only this user's starts may ask.
            pServer->setSocketOptions(QLocalServer::UserAccessOption);
            if (!pServer->listen(place))
                continue;
#endif
            QLocalServer *pListening = pServer.get();
            QObject::connect(pListening, &QLocalServer::newConnection, pListening,
                             [this, pListening] { onNewConnection(*pListening); });
            m_servers.push_back(std::move(pServer));
        }
    }

    void answer(quint64 nRequest, bool bShown)
    {
        const auto it = m_waiting.find(nRequest);
        if (it == m_waiting.end())
            return;
        QLocalSocket *pSocket = it->second;
        m_waiting.erase(it);
        pSocket->write(bShown ? RunningAnswer : QuittingAnswer);
        pSocket->disconnectFromServer();
    }

    // The event loop is over: what is still open hears now, as no event will
    // carry an answer any more. Closing the connection without a word would
    // tell the start the game runs.
    void finish()
    {
        // No start finds the game from here on; those that did already are
        // taken in, to hear it quits.
        m_owner.removeNames();
        for (const auto &pServer : m_servers) {
            for (int nTaken = 0; nTaken < LastConnections; ++nTaken) {
                bool bTimedOut = false;
                pServer->waitForNewConnection(0, &bTimedOut);
                if (bTimedOut || !pServer->isListening())
                    break;
            }
            for (QLocalSocket *pSocket : pServer->findChildren<QLocalSocket *>()) {
                if (pSocket->state() == QLocalSocket::ConnectedState)
                    pSocket->write(QuittingAnswer);
                // An answer written before may still wait for the event loop.
                pSocket->flush();
            }
        }
        m_waiting.clear();
        for (const auto &pServer : m_servers)
            pServer->close();
    }

private:
    void onNewConnection(QLocalServer &server)
    {
        // The server is the connections' parent: they go with it at the
        // latest.
        while (QLocalSocket *pSocket = server.nextPendingConnection()) {
            auto pAsked = std::make_shared<bool>(false);
            QObject::connect(pSocket, &QLocalSocket::readyRead, pSocket, [this, pSocket, pAsked] {
                if (*pAsked || !pSocket->canReadLine())
                    return;
                // Every start asks for the window; the line carries no more.
                pSocket->readLine();
                *pAsked = true;
                onRequest(pSocket, true);
            });
            QObject::connect(pSocket, &QLocalSocket::disconnected, pSocket,
                             [this, pSocket, pAsked] {
                                 if (!*pAsked) {
                                     *pAsked = true;
                                     onRequest(pSocket, false);
                                 }
                                 forget(pSocket);
                                 pSocket->deleteLater();
                             });
        }
    }

    // bWaits: the start reads an answer; an older one is gone already.
    void onRequest(QLocalSocket *pSocket, bool bWaits)
    {
        if (m_owner.isQuitting()) {
            if (bWaits) {
                pSocket->write(QuittingAnswer);
                pSocket->disconnectFromServer();
            }
            return;
        }
        const quint64 nRequest = ++m_nLastRequest;
        if (bWaits)
            m_waiting.emplace(nRequest, pSocket);
        emit m_owner.requested(nRequest);
    }

    void forget(const QLocalSocket *pSocket)
    {
        for (auto it = m_waiting.begin(); it != m_waiting.end();) {
            if (it->second == pSocket)
                it = m_waiting.erase(it);
            else
                ++it;
        }
    }

    InstanceServer &m_owner;
    QObject m_context;
    std::vector<std::unique_ptr<QLocalServer>> m_servers;
    std::map<quint64, QLocalSocket *> m_waiting; // requests the GUI thread has yet to answer
    quint64 m_nLastRequest = 0;
};

InstanceServer::InstanceServer(const QStringList &places, QObject *pParent)
    : QThread(pParent)
    , m_places(places)
    , m_pNames(std::make_unique<Names>())
{
}

InstanceServer::~InstanceServer()
{
    stop();
}

void InstanceServer::listen()
{
    start();
    if (isRunning()) {
        m_started.acquire();
        return;
    }
    // The thread could not be made. While this thread waits (as the close
    // does for the last save), a later start hears nothing, and asks the
    // player after its patience.
    m_pHere = std::make_unique<InstanceListener>(*this);
    InstanceListener *pHere = m_pHere.get();
    connect(this, &InstanceServer::answered, pHere->context(),
            [pHere](quint64 nRequest, bool bShown) { pHere->answer(nRequest, bShown); });
    pHere->listen(m_places);
}

void InstanceServer::stop()
{
    setQuitting();
    if (m_pHere) {
        m_pHere->finish();
        m_pHere.reset();
    }
    quit();
    wait();
}

void InstanceServer::removeNames()
{
#ifdef Q_OS_UNIX
    const std::lock_guard<std::mutex> lock(m_pNames->mutex);
    for (const Names::Name &name : m_pNames->names) {
        SocketFile file;
        if (socketFileAt(name.path, &file) && file.device == name.file.device &&
            file.inode == name.file.inode)
            ::unlink(name.path.constData());
    }
    m_pNames->names.clear();
#endif
}

void InstanceServer::answer(quint64 nRequest, bool bShown)
{
    emit answered(nRequest, bShown, QPrivateSignal());
}

void InstanceServer::run()
{
    InstanceListener listener(*this);
    // Queued: the listener lives on this thread, the answers come from the
    // GUI thread.
    connect(this, &InstanceServer::answered, listener.context(),
            [&listener](quint64 nRequest, bool bShown) { listener.answer(nRequest, bShown); });
    listener.listen(m_places);
    m_started.release();
    exec();
    listener.finish();
}

#include "instanceserver.h"

#include <QLocalServer>
#include <QLocalSocket>

#include <map>
#include <memory>

namespace {

const char RunningAnswer[] = "running\n";
const char QuittingAnswer[] = "quitting\n";

// The server and its connections, on the server's thread.
class Listener
{
public:
    explicit Listener(InstanceServer &owner)
        : m_owner(owner)
    {
        // Only this user's starts may ask.
        m_server.setSocketOptions(QLocalServer::UserAccessOption);
        QObject::connect(&m_server, &QLocalServer::newConnection, &m_server,
                         [this] { onNewConnection(); });
    }

    QObject *context() { return &m_server; }
    void listen(const QString &name) { m_server.listen(name); }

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

    // The thread's event loop is over: what is still open hears now, as no
    // event will carry an answer any more. Closing the connection without a
    // word would tell the start the game runs.
    void finish()
    {
        for (QLocalSocket *pSocket : m_server.findChildren<QLocalSocket *>()) {
            if (pSocket->state() == QLocalSocket::ConnectedState)
                pSocket->write(QuittingAnswer);
            // An answer written before may still wait for the event loop.
            pSocket->flush();
        }
        m_waiting.clear();
        m_server.close();
    }

private:
    void onNewConnection()
    {
        // The server is the connections' parent: they go with it at the
        // latest.
        while (QLocalSocket *pSocket = m_server.nextPendingConnection()) {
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
    QLocalServer m_server;
    std::map<quint64, QLocalSocket *> m_waiting; // requests the GUI thread has yet to answer
    quint64 m_nLastRequest = 0;
};

} // namespace

InstanceServer::InstanceServer(const QString &name, QObject *pParent)
    : QThread(pParent)
    , m_name(name)
{
}

InstanceServer::~InstanceServer()
{
    stop();
}

void InstanceServer::listen()
{
    start();
    m_started.acquire();
}

void InstanceServer::stop()
{
    setQuitting();
    quit();
    wait();
}

void InstanceServer::answer(quint64 nRequest, bool bShown)
{
    emit answered(nRequest, bShown, QPrivateSignal());
}

void InstanceServer::run()
{
    Listener listener(*this);
    // Queued: the listener lives on this thread, the answers come from the
    // GUI thread.
    connect(this, &InstanceServer::answered, listener.context(),
            [&listener](quint64 nRequest, bool bShown) { listener.answer(nRequest, bShown); });
    listener.listen(m_name);
    m_started.release();
    exec();
    listener.finish();
}

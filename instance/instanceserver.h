#ifndef NUMBRAVA_INSTANCESERVER_H
#define NUMBRAVA_INSTANCESERVER_H

#include <QSemaphore>
#include <QString>
#include <QStringList>
#include <QThread>

#include <atomic>
#include <memory>

class InstanceListener;

// The local server a running game listens on, on a thread of its own: a
// later start hears back even while the game's GUI thread waits, as the
// window's close does until the last save is on the disk.
//
// A start writes one line ("show\n") and reads one: "running\n" once the
// GUI thread took the request, and so brought the window to the front, or
// "quitting\n" once the game is on its way out. A game whose GUI thread does
// not take the request, or a stopped process, says nothing. An older start
// only connects and closes; that asks for the window all the same.
class InstanceServer : public QThread
{
    Q_OBJECT

public:
    // Listens at every one of the places it can: on Linux socket files,
    // each moved into its place once it listens, on Windows pipe names.
    explicit InstanceServer(const QStringList &places, QObject *pParent = nullptr);
    ~InstanceServer() override;

    // Starts the thread; returns once the server listens, or failed to:
    // without a server the game still plays. Where no thread can be made (the
    // user's limit of processes is reached), the server listens on the
    // calling thread instead, and answers whenever that thread's events run.
    void listen();
    // Tells every start still waiting that the game quits, removes the
    // server's names, closes it and ends the thread.
    void stop();
    // Removes the names the server listens under, each only while it is
    // still this server's: a later game's server that took a name over (after
    // a "Start anyway") keeps it. From any thread.
    void removeNames();

    // From now on starts hear "quitting", and no request reaches the GUI
    // thread.
    void setQuitting() { m_bQuitting = true; }
    bool isQuitting() const { return m_bQuitting; }

    // The GUI thread's word on a request: the window was shown, or the game
    // quits.
    void answer(quint64 nRequest, bool bShown);

signals:
    // A start asks for the window; answer() tells it what came of that.
    void requested(quint64 nRequest);
    // Carries answer() to the server's thread.
    void answered(quint64 nRequest, bool bShown, QPrivateSignal);

protected:
    void run() override;

private:
    friend class InstanceListener;
    struct Names;

    const QStringList m_places;
    std::atomic<bool> m_bQuitting{false};
    QSemaphore m_started; // released by the thread once it tried to listen
    std::unique_ptr<Names> m_pNames;
    std::unique_ptr<InstanceListener> m_pHere; // the listener when no thread could be made
};

#endif // NUMBRAVA_INSTANCESERVER_H

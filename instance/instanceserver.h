#ifndef NUMBRAVA_INSTANCESERVER_H
#define NUMBRAVA_INSTANCESERVER_H

#include <QSemaphore>
#include <QString>
#include <QThread>

#include <atomic>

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
    explicit InstanceServer(const QString &name, QObject *pParent = nullptr);
    ~InstanceServer() override;

    // Starts the thread; returns once the server listens, or failed to:
    // without a server the game still plays.
    void listen();
    // Tells every start still waiting that the game quits, closes the server,
    // which removes its name, and ends the thread.
    void stop();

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
    const QString m_name;
    std::atomic<bool> m_bQuitting{false};
    QSemaphore m_started; // released by the thread once it tried to listen
};

#endif // NUMBRAVA_INSTANCESERVER_H

#ifndef NUMBRAVA_SINGLEINSTANCE_H
#define NUMBRAVA_SINGLEINSTANCE_H

#include "gamelock.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class InstanceServer;
class QDeadlineTimer;
class QLocalSocket;

// One game per settings folder, so per user: two games would fight over the
// system-wide Esc and overwrite each other's saved games. The first start
// holds a lock file in the folder and listens on a local server; a later
// start finds the lock, asks the running game to come to the front and ends;
// when that game is quitting, the start waits for its end and plays. Where
// the folder cannot hold a lock, the server alone stands for it.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    enum class Claim {
        // This start holds the folder now, or the folder cannot hold a lock
        // and no game answers: a player is never locked out.
        Play,
        // Another game holds the folder and was asked to come to the front.
        AskedRunningGame,
        // Another game holds the folder but could not be reached: it runs on
        // another machine (holderHost()), or it does not answer, or it did
        // not end although it said it quits.
        NoAnswer,
        // The stop check said to stop while the claim waited; nothing was
        // taken.
        Stopped,
    };
    Q_ENUM(Claim)

    explicit SingleInstance(const QString &folder, QObject *pParent = nullptr);
    // The server's name goes before the lock: the next game listens under
    // the same name as soon as it holds the lock.
    ~SingleInstance() override;

    // Asked between the claim's waits (a few times a second): once it
    // returns true, claim() stops waiting and returns Stopped, so that a
    // termination signal does not wait out a silent or quitting game.
    void setStopCheck(std::function<bool()> stopCheck) { m_stopCheck = std::move(stopCheck); }

    Claim claim();

    // The machine named in the lock when claim() found it held by another
    // machine's game; empty otherwise.
    QString holderHost() const { return m_holderHost; }

    // Takes the folder from a game that claim() could not reach, at the
    // player's word. Returns false when the lock stays the other game's;
    // this start plays all the same.
    bool takeOver();

    // The name the previous version's local server listened under, in the
    // temporary folder; this version's listens there too.
    QString serverName() const { return m_serverName; }

public slots:
    // The game quits: later starts wait for its end, and no request brings
    // the window back.
    void setQuitting();

signals:
    // A later start asked for this game's window.
    void showRequested();

private slots:
    void onRequested(quint64 nRequest);

private:
    enum class Answer {
        NoServer, // no server takes the connection, at any place
        None, // no word within the patience
        Stopped, // the stop check said to stop
        Running,
        Quitting,
    };

    // Listens, also without the lock, and has the process end close the
    // server and release the lock.
    void startServer();
    // Closes the server, so removes its names, then unlocks.
    void release();
    bool connectToGame(QLocalSocket &socket) const;
    Answer askRunningGame(const QDeadlineTimer &patience) const;
    // lock: what claim() found; nPid: the quitting game's process id, 0 when
    // the lock names none.
    enum class End {
        Ended,
        TimedOut,
        Stopped,
    };
    End waitForEnd(GameLock::Result lock, qint64 nPid);
    bool stopRequested() const { return m_stopCheck && m_stopCheck(); }

    GameLock m_lock;
    QString m_serverName;
    QStringList m_listenPlaces;
    QStringList m_askPlaces;
    QString m_holderHost;
    std::unique_ptr<InstanceServer> m_pServer;
    int m_nEndTask = 0; // the process end's release of the lock, while held
    std::function<bool()> m_stopCheck;
};

#endif // NUMBRAVA_SINGLEINSTANCE_H

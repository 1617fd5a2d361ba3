#ifndef NUMBRAVA_SINGLEINSTANCE_H
#define NUMBRAVA_SINGLEINSTANCE_H

#include <QLockFile>
#include <QObject>
#include <QString>

class QLocalServer;

// One game per settings folder, so per user: two games would fight over the
// system-wide Esc and overwrite each other's saved games. The first start
// holds a lock file in the folder and listens on a local server; a later
// start finds the lock, asks the running game to come to the front and ends.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    enum class Claim {
        // This start holds the folder now, or the folder cannot hold a lock
        // at all: a player is never locked out.
        Play,
        // Another game holds the folder and was asked to come to the front.
        AskedRunningGame,
        // Another game holds the folder but could not be reached: it runs on
        // another machine (holderHost()), or it does not answer.
        NoAnswer,
    };
    Q_ENUM(Claim)

    explicit SingleInstance(const QString &folder, QObject *pParent = nullptr);

    Claim claim();

    // The machine named in the lock when claim() found it held by another
    // machine's game; empty otherwise.
    QString holderHost() const { return m_holderHost; }

    // Takes the folder from a game that claim() could not reach, at the
    // player's word. Returns false when the lock stays the other game's;
    // this start plays all the same.
    bool takeOver();

signals:
    // A later start asked for this game's window.
    void showRequested();

private slots:
    void onNewConnection();

private:
    bool lock();
    void listen();
    bool askRunningGame() const;

    QString m_lockPath;
    QLockFile m_lock;
    QString m_serverName;
    QString m_holderHost;
    QLocalServer *m_pServer = nullptr;
};

#endif // NUMBRAVA_SINGLEINSTANCE_H

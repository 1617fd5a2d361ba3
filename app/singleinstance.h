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
    explicit SingleInstance(const QString &folder, QObject *pParent = nullptr);

    // True when this start may play: it now holds the folder, or the folder
    // cannot hold a lock at all, for a player is never locked out. False when
    // another game holds it; that game has been asked to come to the front
    // whenever it could be reached.
    bool claim();

signals:
    // A later start asked for this game's window.
    void showRequested();

private slots:
    void onNewConnection();

private:
    void listen();
    bool askRunningGame() const;

    QLockFile m_lock;
    QString m_serverName;
    QLocalServer *m_pServer = nullptr;
};

#endif // NUMBRAVA_SINGLEINSTANCE_H

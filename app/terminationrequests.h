#ifndef NUMBRAVA_TERMINATIONREQUESTS_H
#define NUMBRAVA_TERMINATIONREQUESTS_H

#include <QObject>

class QSocketNotifier;

// SIGTERM, SIGHUP and SIGINT as a signal of the event loop. A desktop session
// that ends without asking its windows to close (a Wayland session, a
// systemd user session) sends SIGTERM, as does kill; the game then saves and
// ends as if its window had been closed, rather than dying mid-save.
class TerminationRequests : public QObject
{
    Q_OBJECT

public:
    explicit TerminationRequests(QObject *parent = nullptr);
    ~TerminationRequests() override;

signals:
    void received();

private slots:
    void onReadable();

private:
    QSocketNotifier *m_pNotifier = nullptr;
};

#endif // NUMBRAVA_TERMINATIONREQUESTS_H

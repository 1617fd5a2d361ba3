#ifndef NUMBRAVA_TERMINATIONREQUESTS_H
#define NUMBRAVA_TERMINATIONREQUESTS_H

#include <QObject>

class QSocketNotifier;

// SIGTERM, SIGHUP and SIGINT as a signal of the event loop. A desktop session
// that ends without asking its windows to close (a Wayland session, a
// systemd user session) sends SIGTERM, as does kill; the game then saves and
// ends as if its window had been closed, rather than dying mid-save.
//
// The signals are caught from the first line of main on (install()), and
// stay caught until the process is gone: a signal that comes before the
// event loop runs is kept, and requested() tells the start's waits to stop.
class TerminationRequests : public QObject
{
    Q_OBJECT

public:
    // Catches the signals; call once, first thing in main.
    static void install();
    // True once one of the signals came.
    static bool requested();

    // Needs the application object; emits received() for a signal that came
    // before it too, on the event loop's first turn.
    explicit TerminationRequests(QObject *parent = nullptr);

signals:
    void received();

private slots:
    void onReadable();

private:
    QSocketNotifier *m_pNotifier = nullptr;
};

#endif // NUMBRAVA_TERMINATIONREQUESTS_H

#ifndef NUMBRAVA_X11CLIENTPROCESS_H
#define NUMBRAVA_X11CLIENTPROCESS_H

#include <QProcess>
#include <QStringList>

// A helper X client run beside a test on the same display, such as
// x11grabber or x11focuswindow: it reports one line once it is in place and
// keeps its state until its standard input closes.
class X11ClientProcess
{
public:
    X11ClientProcess(const QString &program, const QStringList &arguments);
    ~X11ClientProcess();

    // Starts the client and returns its report, or an empty string when it
    // gave none in time.
    QString start();
    // Closes its input and waits until it has undone its work and ended.
    void stop();

private:
    Q_DISABLE_COPY(X11ClientProcess)

    QProcess m_process;
    QString m_program;
    QStringList m_arguments;
};

// The helper clients built with the tests.
QString x11GrabberProgram();
QString x11FocusWindowProgram();

#endif // NUMBRAVA_X11CLIENTPROCESS_H

/*
 * Runs a helper X client as a child process: its first output line reports that it is ready, and
 * closing its input tells it to end.
 */
#include "x11clientprocess.h"

namespace {

const int ReplyTimeoutMs = 10000;

} // namespace

X11ClientProcess::X11ClientProcess(const QString &program, const QStringList &arguments)
    : m_program(program)
    , m_arguments(arguments)
{
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
}

X11ClientProcess::~X11ClientProcess()
{
    stop();
}

QString X11ClientProcess::start()
{
    m_process.start(m_program, m_arguments);
    if (!m_process.waitForStarted(ReplyTimeoutMs)) {
        return QString();
    }
    // Output may arrive in pieces, so wait for a whole line; the timeout restarts with each piece.
    while (!m_process.canReadLine()) {
        if (!m_process.waitForReadyRead(ReplyTimeoutMs)) {
            return QString();
        }
    }
    return QString::fromLocal8Bit(m_process.readLine()).trimmed();
}

void X11ClientProcess::stop()
{
    // The destructor comes here again after an explicit stop, or after a failed start.
    if (m_process.state() == QProcess::NotRunning) {
        return;
    }
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(ReplyTimeoutMs)) {
        m_process.kill();
        m_process.waitForFinished(ReplyTimeoutMs);
    }
}

QString x11GrabberProgram()
{
    return QStringLiteral(NUMBRAVA_X11GRABBER);
}

QString x11FocusWindowProgram()
{
    return QStringLiteral(NUMBRAVA_X11FOCUSWINDOW);
}

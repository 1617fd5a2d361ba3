#ifndef NUMBRAVA_WARNINGLOG_H
#define NUMBRAVA_WARNINGLOG_H

#include <QStringList>
#include <QtMessageHandler>

// Collects the warnings logged while it exists, so that a test can check the
// exact list, unexpected ones included. Other messages go to the handler that
// was in place before.
class WarningLog
{
public:
    WarningLog();
    ~WarningLog();

    QStringList warnings() const;

private:
    Q_DISABLE_COPY(WarningLog)

    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message);

    static QStringList m_warnings;
    static QtMessageHandler m_previousHandler;
};

// The warnings a QxtGlobalShortcut logs when the system refuses a binding or
// its release.
inline QString registerWarning(const QString &sequence)
{
    return QStringLiteral("QxtGlobalShortcut failed to register: \"%1\"").arg(sequence);
}

inline QString unregisterWarning(const QString &sequence)
{
    return QStringLiteral("QxtGlobalShortcut failed to unregister: \"%1\"").arg(sequence);
}

#endif // NUMBRAVA_WARNINGLOG_H

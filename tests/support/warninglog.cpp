/*
 * Diverts Qt's warnings into a list while a WarningLog lives; the handler is a plain function
 * pointer, so its state is static and two logs must not overlap.
 */
#include "warninglog.h"

QStringList WarningLog::m_warnings;
QtMessageHandler WarningLog::m_previousHandler = nullptr;

WarningLog::WarningLog()
{
    // The static list outlives each log.
    m_warnings.clear();
    m_previousHandler = qInstallMessageHandler(&WarningLog::handle);
}

WarningLog::~WarningLog()
{
    qInstallMessageHandler(m_previousHandler);
}

QStringList WarningLog::warnings() const
{
    return m_warnings;
}

void WarningLog::handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type == QtWarningMsg) {
        m_warnings.append(message);
    } else if (m_previousHandler) {
        m_previousHandler(type, context, message);
    }
}

#include "messagehandler.h"

#include <cstdlib>

void silentMessageHandler(QtMsgType type, const QMessageLogContext &, const QString &)
{
    // No exit handlers and no destructors: the state after a fatal message is
    // not to be trusted.
    if (type == QtFatalMsg)
        std::_Exit(1);
}

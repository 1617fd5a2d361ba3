#include "messagehandler.h"

#include "processend.h"

#include <QString>

#include <cstdlib>

void silentMessageHandler(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    // No exit handlers and no destructors: the state after a fatal message is
    // not to be trusted.
    if (type == QtFatalMsg)
        std::_Exit(1);
    // The toolkit says so right before it ends the process with _exit(),
    // which runs no exit handler: the last save is finished here instead.
    if (type == QtWarningMsg && text.startsWith(QLatin1String("The Wayland connection ")))
        ProcessEnd::finish();
}

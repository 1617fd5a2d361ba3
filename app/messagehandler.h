#ifndef NUMBRAVA_MESSAGEHANDLER_H
#define NUMBRAVA_MESSAGEHANDLER_H

#include <QtGlobal>

// Keeps the program silent: every message is dropped, and a fatal one ends the
// process at once with exit code 1.
void silentMessageHandler(QtMsgType type, const QMessageLogContext &context, const QString &text);

#endif // NUMBRAVA_MESSAGEHANDLER_H

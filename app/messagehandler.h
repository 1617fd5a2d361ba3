#ifndef NUMBRAVA_MESSAGEHANDLER_H
#define NUMBRAVA_MESSAGEHANDLER_H

#include <QtGlobal>

// Keeps the program silent: every message is dropped, and a fatal one ends the
// process at once with exit code 1. The toolkit's word that the Wayland
// connection broke, after which it ends the process, first finishes the
// process's end tasks (the last save, the lock).
void silentMessageHandler(QtMsgType type, const QMessageLogContext &context, const QString &text);

#endif // NUMBRAVA_MESSAGEHANDLER_H

/*
 * Runs one xdotool process per call and blocks until it ends; a timeout, crash or nonzero exit
 * gives false.
 */
#include "xdotool.h"

#include <QProcess>

bool xdotoolKey(const QString &keys)
{
    QProcess xdotool;
    xdotool.setProcessChannelMode(QProcess::ForwardedChannels);
    xdotool.start(QStringLiteral(NUMBRAVA_XDOTOOL), {QStringLiteral("key"), keys});
    return xdotool.waitForFinished(10000) && xdotool.exitStatus() == QProcess::NormalExit &&
        xdotool.exitCode() == 0;
}

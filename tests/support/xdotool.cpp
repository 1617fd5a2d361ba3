/*
 * Each call runs one xdotool process to its end and is true only if that exits normally with code
 * 0 within ten seconds; its output joins the test's own.
 */
#include "xdotool.h"

#include <QProcess>

namespace {

bool runXdotool(const QStringList &arguments)
{
    QProcess xdotool;
    xdotool.setProcessChannelMode(QProcess::ForwardedChannels);
    xdotool.start(QStringLiteral(NUMBRAVA_XDOTOOL), arguments);
    return xdotool.waitForFinished(10000) && xdotool.exitStatus() == QProcess::NormalExit &&
        xdotool.exitCode() == 0;
}

} // namespace

bool xdotoolKey(const QString &keys)
{
    return runXdotool({QStringLiteral("key"), keys});
}

bool xdotoolKeys(const QStringList &keys, int nGapMs)
{
    return runXdotool(
        QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QString::number(nGapMs)} +
        keys);
}

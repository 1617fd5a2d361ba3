#include "toolkitthreads.h"

#include <QtGlobal>

#ifdef Q_OS_LINUX
#include <QGuiApplication>
#include <QString>
#include <QThread>

#include <memory>

bool toolkitCanMakeItsThreads()
{
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
        return true;
    // Made as the toolkit makes its own; made and gone, it leaves its room
    // to the next one. One that could not start never finishes.
    const std::unique_ptr<QThread> pProbe(QThread::create([] {}));
    pProbe->start();
    pProbe->wait();
    return pProbe->isFinished();
}

#else

bool toolkitCanMakeItsThreads()
{
    return true;
}

#endif

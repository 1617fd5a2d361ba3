#include "toolkitthreads.h"

#include <QtGlobal>

#ifdef Q_OS_LINUX
#include <QGuiApplication>
#include <QString>

#include <system_error>
#include <thread>

bool toolkitCanMakeItsThreads()
{
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
        return true;
    // A thread made and gone leaves its room to the next one.
    try {
        std::thread probe([] {});
        probe.join();
        return true;
    } catch (const std::system_error &) {
        return false;
    }
}

#else

bool toolkitCanMakeItsThreads()
{
    return true;
}

#endif

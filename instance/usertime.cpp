/*
 * Stores the X server's current time as Qt's latest event and user times.
 */
#include "usertime.h"

#ifdef NUMBRAVA_X11
#include <QX11Info>
#endif

void takeUserActionTime()
{
#ifdef NUMBRAVA_X11
    // A build with X11 support can also run on Wayland.
    if (!QX11Info::isPlatformX11())
        return;
    const unsigned long time = QX11Info::getTimestamp();
    QX11Info::setAppTime(time);
    QX11Info::setAppUserTime(time);
#endif
}

/*
 * Picks the catch-up by platform name; the plain one signals within start() itself, so receivers
 * must be connected before.
 */
#include "displaycatchup.h"

#include <QGuiApplication>

void DisplayCatchUp::start()
{
    emit caughtUp();
}

DisplayCatchUp *createDisplayCatchUp(QObject *pParent)
{
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("xcb"))
        return createX11DisplayCatchUp(pParent);
    // Matched by prefix, so "wayland-egl" counts too.
    if (platform.startsWith(QLatin1String("wayland")))
        return createWaylandDisplayCatchUp(pParent);
    return new DisplayCatchUp(pParent);
}

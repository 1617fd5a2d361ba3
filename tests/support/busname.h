#ifndef NUMBRAVA_BUSNAME_H
#define NUMBRAVA_BUSNAME_H

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QString>
#include <QtTest>

// Waits until a program has taken that name on the bus: it then answers.
inline bool waitForBusName(const QDBusConnection &bus, const QString &name)
{
    return QTest::qWaitFor([&] { return bus.interface()->isServiceRegistered(name).value(); },
                           30000);
}

#endif // NUMBRAVA_BUSNAME_H

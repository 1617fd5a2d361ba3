#include "startup.h"

#include "settingsname.h"

#include <QApplication>
#include <QDebug>
#include <QFile>
#include <QLocale>

void configureApplication(QApplication &app, QFile &styleSheet)
{
    // Numbers read the same whatever the player's system locale.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    qDebug() << Q_FUNC_INFO << "QApplication created";
    QApplication::setApplicationName(QStringLiteral("Numbrava"));
    QApplication::setApplicationVersion(QStringLiteral("1.0.0.0"));
    QApplication::setOrganizationName(settingsName());
    // Ties the windows to the installed desktop entry and its icon (docks,
    // task bars, Wayland's application id).
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.Numbrava"));
    // The toolkit would close every window when a session manager asks for a
    // save, also at a checkpoint after which the session goes on; the window
    // saves on that request itself and is closed only by the session's end.
    QGuiApplication::setFallbackSessionManagementEnabled(false);
    // Static initialisation registered the resources already; registering the
    // same data again changes nothing.
    Q_INIT_RESOURCE(numbrava);
    styleSheet.setFileName(QStringLiteral(":/MainWindow/Resources/client.css"));
    if (styleSheet.open(QIODevice::ReadOnly))
        app.setStyleSheet(QString::fromLatin1(styleSheet.readAll()));
}

#include "settingsfolder.h"

#include <QFileInfo>
#include <QSettings>

QString settingsFolder()
{
    // The same store the main window opens, so the path follows its rules.
    const QSettings settings(QSettings::IniFormat, QSettings::UserScope,
                             QStringLiteral("NumbravaApp"), QStringLiteral("NumbravaApp"));
    return QFileInfo(settings.fileName()).absolutePath();
}

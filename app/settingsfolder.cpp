#include "settingsfolder.h"

#include <QFileInfo>

QString settingsFolder(QSettings::Format format)
{
    // The same store the main window opens, so the path follows its rules.
    const QSettings settings(format, QSettings::UserScope, QStringLiteral("NumbravaApp"),
                             QStringLiteral("NumbravaApp"));
    return QFileInfo(settings.fileName()).absolutePath();
}

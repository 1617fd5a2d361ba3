#include "settingsfolder.h"

#include "settingsname.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace {

// Stores of a format of the program's own are laid out as INI stores are, and
// its files, whose extension no file has, are never there to be read.
bool readNothing(QIODevice &, QSettings::SettingsMap &)
{
    return false;
}

bool writeNothing(QIODevice &, const QSettings::SettingsMap &)
{
    return false;
}

} // namespace

QString settingsFilePath()
{
    static const QSettings::Format pathOnly =
        QSettings::registerFormat(QStringLiteral("numbrava-path"), readNothing, writeNothing);
    const QSettings probe(pathOnly, QSettings::UserScope, settingsName(), settingsName());
    const QFileInfo file(probe.fileName());
    return file.absoluteDir().filePath(file.completeBaseName() + QStringLiteral(".ini"));
}

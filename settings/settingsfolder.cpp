#include "settingsfolder.h"

#include "settingsname.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
#include <algorithm>
#include <climits>
#define NUMBRAVA_XDG_SETTINGS
#endif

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

#ifdef NUMBRAVA_XDG_SETTINGS
QString cleanAbsolute(const QString &path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

bool liesIn(const QString &fileName, const QString &folder)
{
    const QString file = cleanAbsolute(fileName);
    const QString inside = cleanAbsolute(folder);
    return file.startsWith(inside.endsWith(QLatin1Char('/')) ? inside : inside + QLatin1Char('/'));
}
#endif

} // namespace

QString settingsFilePath()
{
    static const QSettings::Format pathOnly =
        QSettings::registerFormat(QStringLiteral("numbrava-path"), readNothing, writeNothing);
    const QSettings probe(pathOnly, QSettings::UserScope, settingsName(), settingsName());
    const QFileInfo file(probe.fileName());
    return file.absoluteDir().filePath(file.completeBaseName() + QStringLiteral(".ini"));
}

SettingsFileProblem settingsFileProblem(const QString &fileName)
{
    SettingsFileProblem problem;
#ifdef NUMBRAVA_XDG_SETTINGS
    // The toolkit's user folder: XDG_CONFIG_HOME, or .config in HOME when
    // that is empty, each decoded as file names are.
    const char *variable =
        qEnvironmentVariableIsEmpty("XDG_CONFIG_HOME") ? "HOME" : "XDG_CONFIG_HOME";
    const QByteArray bytes = qgetenv(variable);
    const QString name = QFile::decodeName(bytes);
    if (QFile::encodeName(name) != bytes && liesIn(fileName, name)) {
        problem.kind = SettingsFileProblem::FolderNameNotInLocale;
        problem.variable = QLatin1String(variable);
        return problem;
    }
    // The save file's temporary name adds ".XXXXXX" to the file's path,
    // which the toolkit makes absolute.
    const int nLongest = std::max(QFile::encodeName(fileName).size(),
                                  QFile::encodeName(cleanAbsolute(fileName)).size());
    if (nLongest + int(sizeof ".XXXXXX") > PATH_MAX)
        problem.kind = SettingsFileProblem::PathTooLong;
#else
    Q_UNUSED(fileName);
#endif
    return problem;
}

#include "unreadablesettings.h"

#include "settingsname.h"

#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <exception>
#include <filesystem>
#include <system_error>

namespace {

namespace fs = std::filesystem;

fs::path fileSystemPath(const QString &path)
{
#ifdef Q_OS_WIN
    return fs::path(path.toStdWString());
#else
    return fs::path(QFile::encodeName(path).toStdString());
#endif
}

// Whether anything stands at the path, a link to nothing included.
bool anythingAt(const fs::path &path)
{
    std::error_code error;
    return fs::symlink_status(path, error).type() != fs::file_type::not_found && !error;
}

// Opening anything else for reading may wait for good (a named pipe) or fail.
bool holdsNoRegularFile(const fs::path &path)
{
    std::error_code error;
    return anythingAt(path) && fs::status(path, error).type() != fs::file_type::regular;
}

// The same store the main window opens, on the same files; the toolkit hands
// the window's store this store's copy of the file. The copy's groups are
// decoded only when first asked for, and by the store that asks: one that did
// not read the file itself takes UTF-8 text after a byte-order mark for
// Latin-1. So this store, which read it, decodes them all now.
bool readsWell()
{
    try {
        const QSettings settings(QSettings::IniFormat, QSettings::UserScope, settingsName(),
                                 settingsName());
        settings.allKeys();
        return true;
    } catch (const std::exception &) {
        // The reader asks for memory as a damaged value claims.
        return false;
    }
}

// "NumbravaApp.ini.unreadable", or with a number when that name is taken.
QString asideName(const QString &filePath)
{
    const QString base = filePath + QStringLiteral(".unreadable");
    QString name = base;
    for (int nNumber = 2; anythingAt(fileSystemPath(name)); ++nNumber)
        name = base + QLatin1Char('-') + QString::number(nNumber);
    return name;
}

QString moveAside(const QString &filePath)
{
    const QString name = asideName(filePath);
    std::error_code error;
    fs::rename(fileSystemPath(filePath), fileSystemPath(name), error);
    return error ? QString() : name;
}

} // namespace

QStringList setAsideUnreadableSettings(const QString &filePath)
{
    // The game's file and the organisation's file in the folder above, which
    // the store reads as well. Files of the system are not the game's.
    const QString organisationFile = QFileInfo(QFileInfo(filePath).absolutePath()).absolutePath() +
        QLatin1Char('/') + settingsName() + QStringLiteral(".ini");
    QStringList aside;
    for (const QString &file : {filePath, organisationFile}) {
        if (holdsNoRegularFile(fileSystemPath(file)))
            aside << moveAside(file);
    }
    // The organisation's file goes first: it holds no game.
    for (const QString &file : {organisationFile, filePath}) {
        if (readsWell())
            break;
        if (anythingAt(fileSystemPath(file)))
            aside << moveAside(file);
    }
    // A move that failed leaves the file; the window's store then reads
    // nothing of a store that throws.
    aside.removeAll(QString());
    return aside;
}

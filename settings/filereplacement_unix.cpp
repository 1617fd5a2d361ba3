#include "filereplacement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

namespace {

// A name put in a folder (a file renamed or linked into it, a folder made in
// it) reaches the disk with the folder, not with the file: until the folder
// is synced, a power cut can bring back the old file, or none.
bool syncFolder(const QString &folder)
{
    const int nFolder =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (nFolder < 0)
        return false;
    int nResult;
    do {
        nResult = ::fsync(nFolder);
    } while (nResult != 0 && errno == EINTR);
    // A file system that cannot sync a folder (EINVAL) has nothing more to
    // wait for.
    const bool bSynced = nResult == 0 || errno == EINVAL;
    ::close(nFolder);
    return bSynced;
}

// The folders that making this one makes, the outermost first.
QStringList missingFolders(const QString &folder)
{
    QStringList missing;
    QString path = folder;
    while (!QFileInfo::exists(path)) {
        missing.prepend(path);
        const QString parent = QFileInfo(path).absolutePath();
        if (parent == path)
            break;
        path = parent;
    }
    return missing;
}

// The file the save file puts in place: it follows links, as the toolkit's
// save file does, and replaces the file a link leads to.
QString finalFileName(const QString &fileName)
{
    QFileInfo file(fileName);
    int nDepth = 128;
    while (--nDepth && file.isSymLink())
        file.setFile(file.symLinkTarget());
    return nDepth > 0 ? file.filePath() : fileName;
}

} // namespace

bool replaceFileDurably(const QString &fileName, const QByteArray &content)
{
    const QString folder = QFileInfo(fileName).absolutePath();
    const QStringList made = missingFolders(folder);
    if (!QDir().mkpath(folder))
        return false;
    for (const QString &madeFolder : made) {
        if (!syncFolder(QFileInfo(madeFolder).absolutePath()))
            return false;
    }
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // The save file misses a write that fails while its buffer is flushed
    // (as on a full disk) and would put the truncated file in place: the
    // flush is checked here.
    if (file.write(content) != content.size() || !file.flush()) {
        file.cancelWriting();
        return false;
    }
    // The save file syncs the new file, then renames or links it over the
    // old one; the new name is on the disk once the folder is synced too.
    return file.commit() && syncFolder(QFileInfo(finalFileName(fileName)).absolutePath());
}

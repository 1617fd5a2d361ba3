#include "filereplacement.h"

#include <QDir>
#include <QFileInfo>

#include <atomic>
#include <string>

#include <qt_windows.h>

namespace {

// The path as the file functions take it beyond MAX_PATH characters.
std::wstring longPath(const QString &fileName)
{
    const QString path =
        QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(fileName).absoluteFilePath()));
    if (path.startsWith(QLatin1String("\\\\?\\")))
        return path.toStdWString();
    if (path.startsWith(QLatin1String("\\\\")))
        return L"\\\\?\\UNC\\" + path.mid(2).toStdWString();
    return L"\\\\?\\" + path.toStdWString();
}

// A new file of its own beside the file, opened for writing, or
// INVALID_HANDLE_VALUE.
HANDLE createBeside(const std::wstring &target, std::wstring &name)
{
    static std::atomic<unsigned> s_nCounter{0};
    for (int nAttempt = 0; nAttempt < 16; ++nAttempt) {
        name = target + L'.' + std::to_wstring(GetCurrentProcessId()) + L'-' +
            std::to_wstring(++s_nCounter) + L".tmp";
        const HANDLE file = CreateFileW(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                        FILE_ATTRIBUTE_NORMAL, nullptr);
        // A name left by a game that ended while it wrote is not reused.
        if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS)
            return file;
    }
    return INVALID_HANDLE_VALUE;
}

bool writeAll(HANDLE file, const QByteArray &content)
{
    const char *pData = content.constData();
    qint64 nLeft = content.size();
    while (nLeft > 0) {
        DWORD nWritten = 0;
        const DWORD nChunk = DWORD(qMin<qint64>(nLeft, 1 << 30));
        if (!WriteFile(file, pData, nChunk, &nWritten, nullptr) || nWritten == 0)
            return false;
        pData += nWritten;
        nLeft -= nWritten;
    }
    return true;
}

} // namespace

// The new file is written and flushed beside the old one, then moved over
// it; the move is written through, so it has reached the disk when it
// returns, as the flush made sure of the content before.
bool replaceFileDurably(const QString &fileName, const QByteArray &content)
{
    // A file made read-only stays as it is, as with the toolkit's save file.
    const QFileInfo existing(fileName);
    if (existing.exists() && !existing.isWritable())
        return false;
    if (!QDir().mkpath(existing.absolutePath()))
        return false;
    const std::wstring target = longPath(fileName);
    std::wstring temporary;
    const HANDLE file = createBeside(target, temporary);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    const bool bWritten = writeAll(file, content) && FlushFileBuffers(file);
    CloseHandle(file);
    if (bWritten &&
        MoveFileExW(temporary.c_str(), target.c_str(),
                    MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        return true;
    }
    DeleteFileW(temporary.c_str());
    return false;
}

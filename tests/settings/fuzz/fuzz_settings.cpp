#include "inifiles.h"
#include "settingsformat.h"

#include <QDebug>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>

// The settings file's road through the program, on any bytes: the toolkit's
// INI store reads them as the program reads its file, the program writes
// what it read as it saves, and the toolkit reads that text back. A finding
// is a crash, a sanitizer's report, or a saved file that means to the
// toolkit anything else than the file read.

namespace {

// Damaged files make the toolkit warn about types it cannot load; the
// fuzzer's own output stays readable.
void dropMessages(QtMsgType type, const QMessageLogContext &, const QString &text)
{
    if (type == QtFatalMsg) {
        std::fprintf(stderr, "fatal: %s\n", qPrintable(text));
        std::abort();
    }
}

void fail(const QString &key, const QVariant &read, const QVariant &saved,
          const QByteArray &savedText)
{
    QString values;
    QDebug(&values) << "read" << read << "saved" << saved;
    std::fprintf(stderr,
                 "saved, the file means otherwise for the key \"%s\": %s; saved text:\n%s\n",
                 qPrintable(key), qPrintable(values), qPrintable(escaped(savedText)));
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    qInstallMessageHandler(dropMessages);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static IniScratch scratch;
    const QByteArray bytes(reinterpret_cast<const char *>(data), int(size));
    {
        const auto file = scratch.toolkitReader(bytes);
        try {
            file->allKeys();
        } catch (const std::bad_alloc &) {
            // The toolkit's reader refuses a typed value that claims more
            // items than memory can hold: that is its reading of the file,
            // and the game then reads nothing of it.
            if (!readSettings(*file).isEmpty()) {
                std::fprintf(stderr, "keys read from a file the toolkit refuses\n");
                std::abort();
            }
            scratch.removeFiles();
            return 0;
        }
        const QSettings::SettingsMap read = readSettings(*file);
        const QByteArray saved = iniText(read);
        const auto savedFile = scratch.toolkitReader(saved);
        const QString key = keyOfOtherMeaning(*file, *savedFile);
        if (!key.isEmpty())
            fail(key, file->value(key), savedFile->value(key), saved);
    }
    scratch.removeFiles();
    return 0;
}

/*
 * Builds the icon from a table of resource paths and sizes, one addFile() call per row.
 */
#include "windowicon.h"

QIcon productWindowIcon()
{
    const struct
    {
        const char *file;
        int nSize;
    } entries[] = {
        {":/MainWindow/Resources/favicon_16.png", 16},
        {":/MainWindow/Resources/favicon_24.png", 24},
        {":/MainWindow/Resources/favicon_32.png", 32},
        {":/MainWindow/Resources/T2048_pink.png", 48},
        {":/MainWindow/Resources/T2048_pink.png", 64},
        {":/MainWindow/Resources/T2048_pink.png", 96},
        {":/MainWindow/Resources/T2048_pink.png", 128},
        {":/MainWindow/Resources/T2048_pink.png", 256},
    };
    QIcon icon;
    // The size given here is the one the icon lists for that file, so the repeated rows offer one
    // picture at five sizes.
    for (const auto &entry : entries)
        icon.addFile(QString::fromLatin1(entry.file), QSize(entry.nSize, entry.nSize),
                     QIcon::Normal, QIcon::Off);
    return icon;
}

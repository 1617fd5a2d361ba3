#include "windowicon.h"

QIcon productWindowIcon()
{
    QIcon icon;
    // Each file added at its own size; Qt adds a file's @2x version, where
    // there is one, when a screen has a ratio above 1. No picture is larger
    // than 128 px, 64 KiB: Qt turns a larger one into the screen's format on
    // its thread pool, and waits for good where no thread can be made.
    for (const int nSize : {16, 24, 32, 48, 64, 128})
        icon.addFile(QStringLiteral(":/MainWindow/Resources/favicon_%1.png").arg(nSize));
    return icon;
}

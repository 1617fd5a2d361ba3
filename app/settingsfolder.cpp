#include "settingsfolder.h"

#include <QFileInfo>

QString settingsFolder(QSettings::Format format)
{
    // The same store the main window opens, so the path follows its rules.
    const QSettings settings(format, QSettings::UserScope, QStringLiteral("NumbravaApp"),
                             QStringLiteral("NumbravaApp"));
    // The toolkit hands this store's copy of the file to the window's store,
    // which does not read the file again. The copy's groups are decoded only
    // when first asked for, and by the store that asks: one that did not read
    // the file itself takes UTF-8 text after a byte-order mark for Latin-1.
    // So this store, which read it, decodes them all now.
    settings.allKeys();
    return QFileInfo(settings.fileName()).absolutePath();
}

#ifndef NUMBRAVA_DESKTOPENTRY_H
#define NUMBRAVA_DESKTOPENTRY_H

#include <QFile>
#include <QHash>
#include <QString>

// The keys of a desktop entry file's [Desktop Entry] group, values as
// written; empty when the file cannot be read.
inline QHash<QString, QString> desktopEntryKeys(const QString &path)
{
    QHash<QString, QString> keys;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return keys;
    bool bInGroup = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            bInGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        const int nEquals = line.indexOf(QLatin1Char('='));
        if (bInGroup && nEquals > 0 && !line.startsWith(QLatin1Char('#')))
            keys.insert(line.left(nEquals).trimmed(), line.mid(nEquals + 1).trimmed());
    }
    return keys;
}

#endif // NUMBRAVA_DESKTOPENTRY_H

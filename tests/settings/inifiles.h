#ifndef NUMBRAVA_INIFILES_H
#define NUMBRAVA_INIFILES_H

#include <QDataStream>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QPair>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimeZone>

#include <memory>

// INI files in a scratch folder, written and read back by the toolkit's own
// INI store. Every file gets a name never used before: the toolkit keeps the
// parsed copy of a file it has read and hands it to the next store of the
// same name, size and time, which could be an older file of that name. The
// folder lies in memory where the system has such a place: the toolkit's
// store syncs every file it writes, and thousands of syncs to a disk take
// a minute.
class IniScratch
{
public:
    IniScratch()
        : m_dir(QDir(QStringLiteral("/dev/shm")).exists()
                    ? QStringLiteral("/dev/shm/numbrava-XXXXXX")
                    : QDir::tempPath() + QStringLiteral("/numbrava-XXXXXX"))
    {
    }

    QString write(const QByteArray &bytes)
    {
        const QString path = nextPath();
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
        return path;
    }

    // The toolkit's own reader on these bytes.
    std::unique_ptr<QSettings> toolkitReader(const QByteArray &bytes)
    {
        return std::make_unique<QSettings>(write(bytes), QSettings::IniFormat);
    }

    // The bytes the toolkit's own INI store writes for these changes.
    QByteArray toolkitText(const QList<QPair<QString, QVariant>> &entries)
    {
        const QString path = nextPath();
        {
            QSettings settings(path, QSettings::IniFormat);
            for (const auto &entry : entries)
                settings.setValue(entry.first, entry.second);
        }
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Removes the files written so far; the names are not used again.
    void removeFiles()
    {
        for (const QString &path : qAsConst(m_paths))
            QFile::remove(path);
        m_paths.clear();
    }

private:
    QString nextPath()
    {
        m_paths << m_dir.filePath(QStringLiteral("%1.ini").arg(++m_nFiles));
        return m_paths.last();
    }

    QTemporaryDir m_dir;
    QStringList m_paths;
    int m_nFiles = 0;
};

// Every key of a store with the value the store holds for it; the empty
// key, which the store will not look up by that name, as "/".
inline QSettings::SettingsMap everyValue(const QSettings &settings)
{
    QSettings::SettingsMap map;
    for (const QString &key : settings.allKeys())
        map.insert(key, settings.value(key.isEmpty() ? QStringLiteral("/") : key));
    return map;
}

// A date and time in a time zone the toolkit does not know, which a damaged
// file can hold, is no valid date and time: it means the invalid one, also
// inside lists, maps and values that hold a value. (The data stream cannot
// write it: the toolkit crashes.)
inline QVariant withKnownZones(const QVariant &value)
{
    switch (value.userType()) {
    case QMetaType::QVariant: {
        // QVariant::fromValue() would give the held value itself.
        const QVariant held = withKnownZones(value.value<QVariant>());
        return QVariant(QMetaType::QVariant, &held);
    }
    case QMetaType::QDateTime: {
        const QDateTime dateTime = value.toDateTime();
        return dateTime.timeSpec() == Qt::TimeZone && !dateTime.timeZone().isValid()
            ? QVariant(QDateTime())
            : value;
    }
    case QMetaType::QVariantList: {
        QVariantList items = value.toList();
        for (QVariant &item : items)
            item = withKnownZones(item);
        return items;
    }
    case QMetaType::QVariantMap: {
        QVariantMap map = value.toMap();
        for (QVariant &item : map)
            item = withKnownZones(item);
        return map;
    }
    case QMetaType::QVariantHash: {
        QVariantHash hash = value.toHash();
        for (QVariant &item : hash)
            item = withKnownZones(item);
        return hash;
    }
    default:
        return value;
    }
}

// A value's content as the data stream writes it, without the mark of a
// null value that a stream can carry and a text cannot; empty for a type
// this program cannot construct.
inline QByteArray streamed(const QVariant &value)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    QMetaType::save(stream, value.userType(), value.constData());
    return bytes;
}

// The same value: the same type and the same content (a value that does not
// equal itself, as NaN, by its streamed content).
inline bool sameValue(const QVariant &a, const QVariant &b)
{
    const QVariant knownA = withKnownZones(a);
    const QVariant knownB = withKnownZones(b);
    return knownA.userType() == knownB.userType() &&
        (knownA == knownB || streamed(knownA) == streamed(knownB));
}

inline bool sameValues(const QSettings::SettingsMap &a, const QSettings::SettingsMap &b)
{
    if (a.keys() != b.keys())
        return false;
    for (auto it = a.cbegin(); it != a.cend(); ++it) {
        if (!sameValue(it.value(), b.value(it.key())))
            return false;
    }
    return true;
}

inline bool isList(const QVariant &value)
{
    return value.userType() == QMetaType::QStringList ||
        value.userType() == QMetaType::QVariantList;
}

// A value as the toolkit's INI writer leaves it: it writes numbers, truth
// values and key sequences as their text, which its reader gives back as
// text.
inline QVariant textOfScalar(const QVariant &value)
{
    switch (value.userType()) {
    case QMetaType::QKeySequence:
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return value.toString();
    default:
        return value;
    }
}

// The same meaning: what the toolkit's writer and reader make of it. Lists
// mean their items, whether the reader gives them as texts or as values; a
// list of texts with one item is written as that item, an empty list as no
// value; numbers, truth values and key sequences are written as their
// text.
inline bool sameMeaning(const QVariant &a, const QVariant &b)
{
    const auto asWritten = [](const QVariant &value) {
        if (value.userType() == QMetaType::QStringList && value.toStringList().size() == 1)
            return QVariant(value.toStringList().first());
        if (isList(value) && value.toList().isEmpty())
            return QVariant();
        return textOfScalar(value);
    };
    const QVariant writtenA = asWritten(a);
    const QVariant writtenB = asWritten(b);
    if (isList(writtenA) && isList(writtenB)) {
        const QVariantList itemsA = writtenA.toList();
        const QVariantList itemsB = writtenB.toList();
        if (itemsA.size() != itemsB.size())
            return false;
        for (int i = 0; i < itemsA.size(); ++i) {
            if (!sameValue(textOfScalar(itemsA.at(i)), textOfScalar(itemsB.at(i))))
                return false;
        }
        return true;
    }
    return sameValue(writtenA, writtenB);
}

// The first key, of either store, for which the two stores give values of
// different meaning; a key a store lacks gives what the store answers for it,
// and the empty key is looked up as "/".
// Empty when there is none.
inline QString keyOfOtherMeaning(const QSettings &a, const QSettings &b)
{
    const QStringList keysA = a.allKeys();
    const QStringList keysB = b.allKeys();
    QSet<QString> keys(keysA.cbegin(), keysA.cend());
    keys.unite(QSet<QString>(keysB.cbegin(), keysB.cend()));
    for (const QString &key : keys) {
        const QString name = key.isEmpty() ? QStringLiteral("/") : key;
        if (!sameMeaning(a.value(name), b.value(name)))
            return key.isEmpty() ? QStringLiteral("(the empty key)") : key;
    }
    return QString();
}

// Bytes as C-escaped text, for failure messages; the first 400 only.
inline QString escaped(const QByteArray &bytes)
{
    QString text;
    for (const char c : bytes.left(400)) {
        const uchar u = uchar(c);
        if (u == '\n')
            text += QStringLiteral("\\n");
        else if (u == '\\')
            text += QStringLiteral("\\\\");
        else if (u >= 0x20 && u < 0x7f)
            text += QLatin1Char(c);
        else
            text += QStringLiteral("\\x%1").arg(u, 2, 16, QLatin1Char('0'));
    }
    return bytes.size() > 400 ? text + QStringLiteral("...") : text;
}

#endif // NUMBRAVA_INIFILES_H

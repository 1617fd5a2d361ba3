#include "settingsformat.h"

#include <QByteArrayList>
#include <QDataStream>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QPair>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QTimeZone>

#include <exception>

namespace {

#ifdef Q_OS_WIN
const char *const eol = "\r\n";
#else
const char *const eol = "\n";
#endif

bool isHexDigit(uint u)
{
    return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F');
}

// Keys keep letters, digits, '_', '-' and '.'; a '/' of a nested key
// becomes '\'; everything else is %XX or %UXXXX.
QByteArray escapedKey(const QString &key)
{
    QByteArray out;
    for (const QChar c : key) {
        const ushort u = c.unicode();
        if (u == '/')
            out += '\\';
        else if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') ||
                 u == '_' || u == '-' || u == '.')
            out += char(u);
        else if (u <= 0xff)
            out += '%' + QByteArray::number(u, 16).toUpper().rightJustified(2, '0');
        else
            out += "%U" + QByteArray::number(u, 16).toUpper().rightJustified(4, '0');
    }
    return out;
}

// The root's keys stand under [General]. A group of that name, in any
// spelling, is marked with '%' so that it does not read back as the root.
QByteArray sectionHeader(const QString &section)
{
    if (section.isEmpty())
        return "[General]";
    const QByteArray name = escapedKey(section);
    if (name.compare("general", Qt::CaseInsensitive) == 0)
        return "[%" + name + ']';
    return '[' + name + ']';
}

QVariant withWritableDateTimes(const QVariant &value);

template<typename Values>
Values withWritableDateTimesIn(Values values)
{
    for (QVariant &item : values)
        item = withWritableDateTimes(item);
    return values;
}

// A damaged date and time can read as one in a time zone the toolkit does
// not know. That is no valid date and time, and equals the invalid one; the
// data stream cannot write it (the toolkit's own writer crashes on it), so
// it is written as the invalid date and time, also inside lists, maps and
// values that hold a value.
QVariant withWritableDateTimes(const QVariant &value)
{
    switch (value.userType()) {
    case QMetaType::QVariant: {
        // QVariant::fromValue() would give the held value itself.
        const QVariant held = withWritableDateTimes(value.value<QVariant>());
        return QVariant(QMetaType::QVariant, &held);
    }
    case QMetaType::QDateTime: {
        const QDateTime dateTime = value.toDateTime();
        if (dateTime.timeSpec() == Qt::TimeZone && !dateTime.timeZone().isValid())
            return QDateTime();
        return value;
    }
    case QMetaType::QVariantList:
        return withWritableDateTimesIn(value.toList());
    case QMetaType::QVariantMap:
        return withWritableDateTimesIn(value.toMap());
    case QMetaType::QVariantHash:
        return withWritableDateTimesIn(value.toHash());
    default:
        return value;
    }
}

QByteArray streamedIn(QDataStream::Version version, const QVariant &value)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setVersion(version);
    stream << value;
    return bytes;
}

// The value's content as the data stream writes it today.
QByteArray content(const QVariant &value)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    QMetaType::save(stream, value.userType(), value.constData());
    return bytes;
}

// Whether the data stream of that version gives the value back as it is.
bool carries(QDataStream::Version version, const QVariant &value)
{
    QDataStream stream(streamedIn(version, value));
    stream.setVersion(version);
    QVariant back;
    stream >> back;
    return back.userType() == value.userType() && content(back) == content(value);
}

// A value as text before escaping, as the toolkit's writer spells it: text
// and numbers as they are, but text holding U+0000 as @String(...) and text
// starting with '@' with another '@' before it; other types in a tagged
// form the reader turns back into that type.
QString valueString(const QVariant &value)
{
    switch (value.userType()) {
    case QMetaType::UnknownType:
        return QStringLiteral("@Invalid()");
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return QStringLiteral("@ByteArray(") + QLatin1String(bytes.constData(), bytes.size()) +
            QLatin1Char(')');
    }
    case QMetaType::QString:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Bool:
    case QMetaType::Double:
    case QMetaType::QKeySequence: {
        const QString text = value.toString();
        if (text.contains(QChar::Null))
            return QStringLiteral("@String(") + text + QLatin1Char(')');
        if (text.startsWith(QLatin1Char('@')))
            return QLatin1Char('@') + text;
        return text;
    }
    case QMetaType::QRect: {
        const QRect rect = value.toRect();
        return QString::asprintf("@Rect(%d %d %d %d)", rect.x(), rect.y(), rect.width(),
                                 rect.height());
    }
    case QMetaType::QSize: {
        const QSize size = value.toSize();
        return QString::asprintf("@Size(%d %d)", size.width(), size.height());
    }
    case QMetaType::QPoint: {
        const QPoint point = value.toPoint();
        return QString::asprintf("@Point(%d %d)", point.x(), point.y());
    }
    default: {
        // As the data stream writes it, as the toolkit's writer does: a date
        // and time in the stream's form of Qt 5.6 under @DateTime, anything
        // else in that of Qt 4.0 under @Variant. The reader takes any value
        // under either tag, so a value the older form cannot carry (a day
        // out of its range, which it would read back as another day) goes
        // under @DateTime.
        const QVariant writable = withWritableDateTimes(value);
        const bool bOldForm =
            writable.userType() != QMetaType::QDateTime && carries(QDataStream::Qt_4_0, writable);
        const QByteArray bytes =
            streamedIn(bOldForm ? QDataStream::Qt_4_0 : QDataStream::Qt_5_6, writable);
        return QLatin1String(bOldForm ? "@Variant(" : "@DateTime(") +
            QLatin1String(bytes.constData(), bytes.size()) + QLatin1Char(')');
    }
    }
}

// What is not printable ASCII is escaped; a hex digit right after a number
// escape is escaped too, as it would read as part of that number. Text is
// quoted when it holds a separator or its ends are spaces.
QByteArray escapedString(const QString &text)
{
    QByteArray out;
    bool bQuote = false;
    bool bAfterNumber = false;
    for (const QChar c : text) {
        const uint u = c.unicode();
        if (u == ';' || u == ',' || u == '=')
            bQuote = true;
        if (bAfterNumber && isHexDigit(u)) {
            out += "\\x" + QByteArray::number(u, 16);
            continue;
        }
        bAfterNumber = false;
        switch (u) {
        case 0:
            out += "\\0";
            bAfterNumber = true;
            break;
        case '\a':
            out += "\\a";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\v':
            out += "\\v";
            break;
        case '"':
        case '\\':
            out += '\\';
            out += char(u);
            break;
        default:
            if (u <= 0x1f || u >= 0x7f) {
                out += "\\x" + QByteArray::number(u, 16);
                bAfterNumber = true;
            } else {
                out += char(u);
            }
            break;
        }
    }
    if (bQuote || out.startsWith(' ') || out.endsWith(' '))
        return '"' + out + '"';
    return out;
}

// A list of texts, or of values other than one, is written item by item;
// an empty one as no value at all.
QByteArray valueText(const QVariant &value)
{
    const bool bList = value.userType() == QMetaType::QStringList ||
        (value.userType() == QMetaType::QVariantList && value.toList().size() != 1);
    if (!bList)
        return escapedString(valueString(value));
    const QVariantList items = value.toList();
    if (items.isEmpty())
        return "@Invalid()";
    QByteArrayList parts;
    for (const QVariant &item : items)
        parts << escapedString(valueString(item));
    return parts.join(", ");
}

} // namespace

QSettings::SettingsMap readSettings(const QSettings &file)
{
    QSettings::SettingsMap map;
    try {
        for (const QString &key : file.allKeys()) {
            // A damaged file can hold the empty key ("=x" at its root). The
            // store will not look it up by that name, but "/" names it too;
            // read as nothing, it would be saved as nothing.
            map.insert(key, file.value(key.isEmpty() ? QStringLiteral("/") : key));
        }
    } catch (const std::exception &) {
        // A damaged value claims more items than memory holds. The start sets
        // the game's own files aside before this; what still throws is in a
        // file of the system, and the game then plays without any file.
        return QSettings::SettingsMap();
    }
    return map;
}

QByteArray iniText(const QSettings::SettingsMap &map)
{
    // Sections in name order, the root one first; keys in name order.
    QMap<QString, QList<QPair<QString, QVariant>>> sections;
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        const int nSlash = it.key().indexOf(QLatin1Char('/'));
        const QString section = nSlash < 0 ? QString() : it.key().left(nSlash);
        const QString key = nSlash < 0 ? it.key() : it.key().mid(nSlash + 1);
        sections[section].append({key, it.value()});
    }
    QByteArray text;
    for (auto section = sections.cbegin(); section != sections.cend(); ++section) {
        if (section != sections.cbegin())
            text += eol;
        text += sectionHeader(section.key()) + eol;
        for (const auto &entry : section.value())
            text += escapedKey(entry.first) + '=' + valueText(entry.second) + eol;
    }
    return text;
}

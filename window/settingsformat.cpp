#include "settingsformat.h"

#include <QFileDevice>
#include <QMap>
#include <QStringList>

namespace {

#ifdef Q_OS_WIN
const char *const eol = "\r\n";
#else
const char *const eol = "\n";
#endif

const QString rootSection = QStringLiteral("General");

bool isHexDigit(ushort u)
{
    return (u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F');
}

QByteArray hex(ushort u, int nDigits, bool bUpper)
{
    QByteArray digits = QByteArray::number(u, 16).rightJustified(nDigits, '0');
    return bUpper ? digits.toUpper() : digits;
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
            out += '%' + hex(u, 2, true);
        else
            out += "%U" + hex(u, 4, true);
    }
    return out;
}

// The hex number of exactly nDigits digits at text[nAt], or -1.
int hexAt(const QByteArray &text, int nAt, int nDigits)
{
    if (nAt + nDigits > text.size())
        return -1;
    for (int i = nAt; i < nAt + nDigits; ++i) {
        if (!isHexDigit(ushort(text.at(i))))
            return -1;
    }
    return text.mid(nAt, nDigits).toInt(nullptr, 16);
}

QString unescapedKey(const QByteArray &text)
{
    QString out;
    for (int i = 0; i < text.size(); ++i) {
        const char c = text.at(i);
        const bool bWide = c == '%' && text.mid(i + 1, 1) == "U" && hexAt(text, i + 2, 4) >= 0;
        if (c == '\\') {
            out += QLatin1Char('/');
        } else if (bWide) {
            out += QChar(ushort(hexAt(text, i + 2, 4)));
            i += 5;
        } else if (c == '%' && hexAt(text, i + 1, 2) >= 0) {
            out += QChar(ushort(hexAt(text, i + 1, 2)));
            i += 2;
        } else {
            out += QLatin1Char(c);
        }
    }
    return out;
}

QByteArray sectionHeader(const QString &section)
{
    if (section.isEmpty())
        return rootSection.toLatin1();
    // A real group named "General" must not read back as the root.
    if (section == rootSection)
        return '%' + rootSection.toLatin1();
    return escapedKey(section);
}

QString sectionName(const QByteArray &header)
{
    if (QString::fromLatin1(header).compare(rootSection, Qt::CaseInsensitive) == 0)
        return QString();
    if (header == '%' + rootSection.toLatin1())
        return rootSection;
    return unescapedKey(header);
}

// Text is quoted when its ends are spaces or it holds a separator the
// reader would split at; what is not printable ASCII is escaped.
QByteArray escapedString(const QString &value)
{
    const QString text = value.startsWith(QLatin1Char('@')) ? QLatin1Char('@') + value : value;
    const bool bQuote = !text.isEmpty() &&
        (text.startsWith(QLatin1Char(' ')) || text.endsWith(QLatin1Char(' ')) ||
         text.contains(QLatin1Char(',')) || text.contains(QLatin1Char(';')) ||
         text.contains(QLatin1Char('=')));
    QByteArray out;
    if (bQuote)
        out += '"';
    bool bAfterHexEscape = false;
    for (const QChar c : text) {
        const ushort u = c.unicode();
        const char *escape = nullptr;
        switch (u) {
        case '"':
            escape = "\\\"";
            break;
        case '\\':
            escape = "\\\\";
            break;
        case '\a':
            escape = "\\a";
            break;
        case '\b':
            escape = "\\b";
            break;
        case '\f':
            escape = "\\f";
            break;
        case '\n':
            escape = "\\n";
            break;
        case '\r':
            escape = "\\r";
            break;
        case '\t':
            escape = "\\t";
            break;
        case '\v':
            escape = "\\v";
            break;
        default:
            break;
        }
        if (escape) {
            out += escape;
            bAfterHexEscape = false;
        } else if (u < 0x20 || u >= 0x7f || (bAfterHexEscape && isHexDigit(u))) {
            // A hex digit right after a hex escape would read as part of it.
            out += "\\x" + hex(u, 1, false);
            bAfterHexEscape = true;
        } else {
            out += char(u);
            bAfterHexEscape = false;
        }
    }
    if (bQuote)
        out += '"';
    return out;
}

QByteArray valueText(const QVariant &value)
{
    if (value.userType() == qMetaTypeId<IniRawValue>())
        return value.value<IniRawValue>().text.toLatin1();
    if (!value.isValid())
        return "@Invalid()";
    if (value.userType() == QMetaType::QStringList) {
        const QStringList list = value.toStringList();
        if (list.isEmpty())
            return "@Invalid()";
        QByteArrayList parts;
        for (const QString &item : list)
            parts << escapedString(item);
        return parts.join(", ");
    }
    return escapedString(value.toString());
}

// Plain printable text without quotes, escapes, separators or a type tag
// reads as it stands; anything else is kept raw.
QVariant parsedValue(const QByteArray &text)
{
    bool bPlain = !text.startsWith('@');
    for (const char c : text)
        bPlain = bPlain && c >= 0x20 && c <= 0x7e && c != '"' && c != '\\' && c != ',' && c != ';';
    const QString value = QString::fromLatin1(text);
    return bPlain ? QVariant(value) : QVariant::fromValue(IniRawValue{value});
}

} // namespace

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
        text += '[' + sectionHeader(section.key()) + ']' + eol;
        for (const auto &entry : section.value())
            text += escapedKey(entry.first) + '=' + valueText(entry.second) + eol;
    }
    return text;
}

QSettings::SettingsMap parseIniText(const QByteArray &text)
{
    QSettings::SettingsMap map;
    QString section;
    for (const QByteArray &rawLine : text.split('\n')) {
        const QByteArray line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(';') || line.startsWith('#'))
            continue;
        if (line.startsWith('[')) {
            const int nEnd = line.indexOf(']');
            section = sectionName(line.mid(1, nEnd < 0 ? -1 : nEnd - 1));
            continue;
        }
        const int nEquals = line.indexOf('=');
        if (nEquals <= 0)
            continue;
        const QString key = unescapedKey(line.left(nEquals).trimmed());
        map.insert(section.isEmpty() ? key : section + QLatin1Char('/') + key,
                   parsedValue(line.mid(nEquals + 1).trimmed()));
    }
    return map;
}

bool readIniFile(QIODevice &device, QSettings::SettingsMap &map)
{
    map = parseIniText(device.readAll());
    return true;
}

bool writeIniFile(QIODevice &device, const QSettings::SettingsMap &map)
{
    const QByteArray text = iniText(map);
    if (device.write(text) != text.size())
        return false;
    // The last bytes leave the buffer only here; on a full disk this is where
    // the write fails.
    auto *pFile = qobject_cast<QFileDevice *>(&device);
    return !pFile || pFile->flush();
}

QSettings::Format checkedIniFormat()
{
    // Case-sensitive on every platform: the toolkit hands a case-insensitive
    // format's write function its keys in lower case, so on Windows the file
    // would lose the groups' and keys' own spelling.
    static const QSettings::Format format = QSettings::registerFormat(
        QStringLiteral("ini"), readIniFile, writeIniFile, Qt::CaseSensitive);
    return format;
}

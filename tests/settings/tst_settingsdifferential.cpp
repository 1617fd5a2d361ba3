/*
 * Draws pseudo-random settings and checks iniText and readSettings against QSettings on them. The
 * write test hands the same entries to both writers, compares the two texts, then has QSettings
 * read both back key by key. The read test damages a text QSettings wrote, lets both sides read
 * it, then writes the program's reading out and compares its meaning again. Differences are
 * counted and a few printed inside the loops, and the counts are checked only at the end, so one
 * run shows how far a disagreement reaches. All draws of a test come from one Cases object, so
 * their order matters.
 */
#include "inifiles.h"
#include "settingsformat.h"

#include <QDateTime>
#include <QRect>
#include <QtTest>

#include <random>

namespace {

using Entries = QList<QPair<QString, QVariant>>;

// Each count bounds its loop and is printed in the closing summary.
const int writeCases = 1500;
const int readCases = 3000;

// A key drawn twice keeps its last value, because insert replaces, just as a second setValue on a
// QSettings would.
QSettings::SettingsMap mapOf(const Entries &entries)
{
    QSettings::SettingsMap map;
    for (const auto &entry : entries)
        map.insert(entry.first, entry.second);
    return map;
}

// What the program reads from the file: what it keeps in its store.
QSettings::SettingsMap programReading(const QString &path)
{
    return readSettings(QSettings(path, QSettings::IniFormat));
}

// Every key the program reads.
QStringList programKeys()
{
    // Five menu keys and four for each of the four board sizes, 21 in all. The "tile" key that
    // programEntries draws is not among them, so a difference there counts as another reading but
    // not as one in a key the program reads.
    QStringList keys;
    for (const char *name : {"pAction4x4Checked", "pAction8x8Checked", "pAction16x16Checked",
                             "pActionThemeGirls", "pActionThemeClassic"})
        keys << QStringLiteral("MainWindow/") + QLatin1String(name);
    for (int nSize : {4, 8, 16, 32}) {
        const QString key = QStringLiteral("GameAlgorithm/GameAlgorithm%1x%1").arg(nSize);
        keys << key << key + QStringLiteral("score") << key + QStringLiteral("best")
             << key + QStringLiteral("btile");
    }
    return keys;
}

bool isGeneralName(const QString &group)
{
    return group.compare(QLatin1String("general"), Qt::CaseInsensitive) == 0;
}

// The key's group, when it is named "general" in any spelling, spelled as
// the toolkit's own writer spells it in the file: "General".
QString withToolkitsGeneral(const QString &key)
{
    // Only a first part followed by a slash is a group: "gEnErAl/a" becomes "General/a", while a
    // plain key "general" has no slash and comes back unchanged.
    const int nSlash = key.indexOf(QLatin1Char('/'));
    return nSlash >= 0 && isGeneralName(key.left(nSlash))
        ? QStringLiteral("General") + key.mid(nSlash)
        : key;
}

// The same lines, but for the header of a group named "general" in another
// spelling, which the toolkit writes as "[%General]" and so renames.
bool sameTextButGeneralSpelling(const QByteArray &ours, const QByteArray &toolkit)
{
    const QList<QByteArray> ourLines = ours.split('\n');
    const QList<QByteArray> toolkitLines = toolkit.split('\n');
    // Checked first because the loop below indexes both lists with the same number.
    if (ourLines.size() != toolkitLines.size())
        return false;
    for (int i = 0; i < ourLines.size(); ++i) {
        const QByteArray &line = ourLines.at(i);
        // In "[%general]" the name takes the seven characters from index 2 and the rest starts at
        // index 9, so the spelling may differ but the bracket and anything after it must match.
        // The allowance goes one way: the toolkit's line must be the one that says "General".
        const bool bRespelled = toolkitLines.at(i).startsWith("[%General]") &&
            line.startsWith("[%") && isGeneralName(QString::fromLatin1(line.mid(2, 7))) &&
            line.mid(9) == toolkitLines.at(i).mid(9);
        if (line != toolkitLines.at(i) && !bRespelled)
            return false;
    }
    return true;
}

// Settings maps and INI texts drawn from one seed: maps of the program's
// kind and arbitrary ones, and texts the toolkit wrote, then damaged as an
// editor or another tool might.
class Cases
{
public:
    // The same seed gives the same engine numbers, so a failure comes back on the next run.
    // Adding, removing or reordering a draw in any method changes every case drawn after it.
    explicit Cases(unsigned nSeed)
        : m_random(nSeed)
    {
    }

    // Gives 0 to n - 1; n must be above zero, since it divides. The remainder is used directly
    // because the standard fixes the engine's numbers but not the results of its distributions,
    // which may differ between libraries.
    int below(int n) { return int(m_random() % unsigned(n)); }
    // True for nPercent of the hundred possible draws: 0 is never true and 100 always is.
    bool chance(int nPercent) { return below(100) < nPercent; }

    Entries programEntries()
    {
        Entries entries;
        for (const char *name : {"pAction4x4Checked", "pAction8x8Checked", "pAction16x16Checked",
                                 "pActionThemeGirls", "pActionThemeClassic"}) {
            // A key is left out one time in five, so files with some menu keys absent are covered
            // too.
            if (chance(80))
                entries << qMakePair(QStringLiteral("MainWindow/") + QLatin1String(name),
                                     QVariant(chance(50)));
        }
        for (int nSize : {4, 8, 16, 32}) {
            if (chance(40))
                continue;
            const QString key = QStringLiteral("GameAlgorithm/GameAlgorithm%1x%1").arg(nSize);
            // The board text is its size followed by one number per cell: 17 numbers for size 4,
            // 1025 for size 32.
            QStringList board{QString::number(nSize)};
            // The shift binds tighter than the choice, so a cell is either 0 or a power of two
            // from 2 << 0 = 2 to 2 << 15 = 65536.
            for (int i = 0; i < nSize * nSize; ++i)
                board << QString::number(chance(50) ? 0 : 2 << below(16));
            entries << qMakePair(key, QVariant(board.join(QLatin1Char(' '))));
            for (const char *suffix : {"score", "best", "tile", "btile"})
                entries << qMakePair(key + QLatin1String(suffix), QVariant(count()));
        }
        return entries;
    }

    Entries arbitraryEntries()
    {
        Entries entries;
        // One group named "general", in some spelling, at most: the
        // toolkit's writer gives all of them the one header "[%General]".
        const QStringList generals{QStringLiteral("General"), QStringLiteral("general"),
                                   QStringLiteral("GENERAL"), QStringLiteral("gEnErAl")};
        // Drawn once, outside the loop, so that entries landing in this group share one spelling.
        const QString general = generals.at(below(generals.size()));
        const int nEntries = 1 + below(8);
        for (int i = 0; i < nEntries; ++i) {
            QString group;
            // Draws 5 and 6 fall to the default and leave the group empty, so two entries in seven
            // are top-level keys, which QSettings files under "[General]".
            switch (below(7)) {
            case 0:
                group = QStringLiteral("MainWindow");
                break;
            case 1:
                group = QStringLiteral("GameAlgorithm");
                break;
            case 2:
                group = general;
                break;
            case 3:
                group = name();
                break;
            // Two levels of group, which the INI format keeps in one header with the slash inside
            // the name.
            case 4:
                group = name() + QLatin1Char('/') + name();
                break;
            default:
                break;
            }
            const QString key = group.isEmpty() ? name() : group + QLatin1Char('/') + name();
            entries << qMakePair(key, value());
        }
        return entries;
    }

    // A key or group name: no '/', which separates them.
    QString name()
    {
        // Beyond a few plain characters these are ones with a meaning in INI syntax or outside
        // ASCII, which a key can carry only when percent-escaped.
        static const QString chars =
            QStringLiteral("aZk09_-. %=;#[]\"\\@,\t") + QString::fromUtf8("\u00e9\u20ac\u4e2d");
        QString text;
        const int nLength = 1 + below(6);
        // About three characters in a hundred are control characters, the null character included,
        // so a name must not be handled as a null-terminated string.
        for (int i = 0; i < nLength; ++i)
            text += chance(3) ? QChar(ushort(below(0x20))) : chars.at(below(chars.size()));
        return text;
    }

    QString text()
    {
        // The hexadecimal digits matter after a "\x" escape: its reader takes as many digits as
        // follow, so a digit right after an escaped character has to be escaped as well.
        static const QString printable = QStringLiteral(" \"\\,;=@#[]%()x07aFf");
        QString text;
        const int nLength = below(12);
        for (int i = 0; i < nLength; ++i) {
            switch (below(8)) {
            case 0:
                text += QChar(ushort(below(0x20)));
                break;
            case 1:
                // Runs from 0x7f to 0xff: the delete character and the upper half of Latin-1.
                text += QChar(ushort(0x7f + below(0x81)));
                break;
            case 2: {
                // Includes 0xd800 and 0xdc00, halves of a surrogate pair that are not valid
                // characters alone, and the last 16-bit value, 0xffff.
                const ushort wide[] = {0x20ac, 0x4e2d, 0xd800, 0xdc00, 0xfffd, 0xffff};
                text += QChar(wide[below(6)]);
                break;
            }
            case 3:
            case 4:
                text += printable.at(below(printable.size()));
                break;
            default:
                // Runs from 0x20 to 0x7e, the printable ASCII range.
                text += QChar(ushort(0x20 + below(0x5f)));
                break;
            }
        }
        // Beginnings that QSettings gives a meaning: "@" opens a typed value, so plain text
        // starting with it must be written with the sign doubled, and a leading space survives
        // only inside quotes.
        const QStringList prefixes{QStringLiteral("@"),           QStringLiteral("@@"),
                                   QStringLiteral("@String("),    QStringLiteral("@Invalid()"),
                                   QStringLiteral("@ByteArray("), QStringLiteral(" "),
                                   QStringLiteral("\""),          QString()};
        if (chance(25))
            text.prepend(prefixes.at(below(prefixes.size())));
        // A closing parenthesis can complete a text that looks like a typed value, and a trailing
        // space is lost unless the value is quoted.
        if (chance(10))
            text += chance(50) ? QStringLiteral(")") : QStringLiteral(" ");
        return text;
    }

    QVariant value()
    {
        // Draws 14 to 19 fall to the default, so plain text makes up six values in twenty, besides
        // the text inside lists and maps.
        switch (below(20)) {
        case 0:
        case 1:
            return count();
        case 2:
            return chance(50);
        case 3:
            // Widened before the shift: a 32-bit draw moved up by 20 bits reaches almost 2^52, far
            // past an int.
            return qlonglong(m_random()) << 20;
        case 4:
            // The divisor is 1 to 1000, never zero, and many of the quotients have no short
            // decimal form.
            return double(below(100000)) / (1 + below(1000));
        case 5:
        case 6:
        case 7: {
            QStringList list;
            // Zero to three items. The short lists are the hard ones: QSettings writes an empty
            // list as "@Invalid()" and a single item just like a plain string, so the list type is
            // lost in the file.
            const int nItems = below(4);
            for (int i = 0; i < nItems; ++i)
                list << text();
            return list;
        }
        case 8: {
            QByteArray bytes;
            const int nLength = below(8);
            for (int i = 0; i < nLength; ++i)
                bytes += char(below(256));
            return bytes;
        }
        case 9:
            return QVariant();
        case 10:
            return QRect(below(100) - 50, below(100), below(1000), below(1000));
        case 11:
            return chance(50) ? QVariant(QSize(below(100), below(100)))
                              : QVariant(QPoint(below(100), -below(100)));
        case 12:
            // Whole seconds, from 1970 to early 2106, kept in UTC so the machine's time zone plays
            // no part.
            return QDateTime::fromMSecsSinceEpoch(qint64(m_random()) * 1000, Qt::UTC);
        case 13:
            return QVariantMap{{text(), text()}, {QStringLiteral("n"), count()}};
        default:
            return text();
        }
    }

    int count()
    {
        // Favours the edges: zero, small negatives down to -4, and the top three values of a
        // 32-bit int, besides ordinary numbers below a million.
        switch (below(4)) {
        case 0:
            return 0;
        case 1:
            return -below(5);
        case 2:
            return 2147483647 - below(3);
        default:
            return below(1000000);
        }
    }

    // One to four damages: bytes put in, taken out or changed, lines
    // doubled, joined or swapped, other line ends, a byte-order mark.
    QByteArray mutated(QByteArray text)
    {
        // Line ends, syntax characters, unfinished escapes such as "%4" and "%U00", typed-value
        // openings and group headers. The null byte is built by length because a string literal
        // would end at it.
        static const QList<QByteArray> tokens{"\r",
                                              "\n",
                                              "\r\n",
                                              "\\",
                                              "\"",
                                              ";",
                                              "=",
                                              ",",
                                              "[",
                                              "]",
                                              " ",
                                              "\t",
                                              "\v",
                                              "\f",
                                              QByteArray(1, '\0'),
                                              "@",
                                              "%",
                                              "%4",
                                              "%U00",
                                              "x",
                                              "\\x",
                                              "\\0",
                                              "7",
                                              "a",
                                              "F",
                                              "\xe9",
                                              "\xc3\xa9",
                                              "\xef\xbb\xbf",
                                              "#",
                                              "; note",
                                              "@String(",
                                              "@Invalid()",
                                              "@ByteArray(",
                                              "[General]",
                                              "[%General]",
                                              "[%general]",
                                              "[ MainWindow ]",
                                              "=@x",
                                              "\\\n",
                                              "\"\n"};
        const int nDamages = 1 + below(4);
        for (int i = 0; i < nDamages; ++i) {
            // May equal the size, so an insertion can also land after the last byte, and an empty
            // text still gives below a valid argument.
            const int nAt = below(text.size() + 1);
            // Split again for each damage, since the one before may have changed the lines. Even
            // an empty text gives one line, so the line draws below never ask for below(0).
            QList<QByteArray> lines = text.split('\n');
            switch (below(10)) {
            case 0:
            case 1:
                text.insert(nAt, tokens.at(below(tokens.size())));
                break;
            case 2:
                text.remove(nAt, 1 + below(4));
                break;
            case 3:
                // At the very end there is no byte to change, so this damage can leave the text as
                // it was.
                if (nAt < text.size())
                    text[nAt] = char(below(256));
                break;
            case 4: {
                const int nLine = below(lines.size());
                lines.insert(nLine, lines.at(nLine));
                text = lines.join('\n');
                break;
            }
            case 5: {
                // Joins the line at the drawn place with the next one; nothing happens when no
                // line end follows.
                const int nBreak = text.indexOf('\n', nAt);
                if (nBreak >= 0)
                    text.remove(nBreak, 1);
                break;
            }
            case 6:
                // After the "\r" form no "\n" is left, so later damages in the same text see it as
                // a single line.
                text.replace("\n", chance(50) ? "\r\n" : "\r");
                break;
            case 7:
                text.prepend("\xef\xbb\xbf");
                break;
            case 8: {
                const int nLine = below(lines.size());
                // In an INI file a backslash before the line end continues the value on the next
                // line, so this can swallow the following key or header.
                lines[nLine] += '\\';
                text = lines.join('\n');
                break;
            }
            default: {
                const int nFirst = below(lines.size());
                const int nSecond = below(lines.size());
                // Can move a key under another header. Both draws may name the same line, which
                // changes nothing.
                lines.swapItemsAt(nFirst, nSecond);
                text = lines.join('\n');
                break;
            }
            }
        }
        return text;
    }

private:
    std::mt19937 m_random;
};

// Typed values in damaged files make the toolkit's reader warn about types
// it cannot load, by the hundred; the test's own output stays readable.
QtMessageHandler testHandler = nullptr;

void dropWarnings(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    // Only warnings are dropped: the samples and totals below are sent with qInfo and must still
    // reach the test's log.
    if (type != QtWarningMsg)
        testHandler(type, context, text);
}

} // namespace

// The program's settings text against the toolkit's own INI store, on maps
// and files drawn from a fixed seed: the same bytes written for the same
// map, the same values read from the same file, and a file the program
// saves again means to the toolkit what it meant before.
class TestSettingsDifferential : public QObject
{
    Q_OBJECT

private slots:
    // QTest runs this before the test functions. The handler being replaced is kept, because
    // dropWarnings passes every other message on to it.
    void initTestCase() { testHandler = qInstallMessageHandler(dropWarnings); }
    void writesAsTheToolkit();
    void readsAsTheToolkit();
};

void TestSettingsDifferential::writesAsTheToolkit()
{
    Cases cases(20210521);
    IniScratch scratch;
    int nOtherBytes = 0;
    int nOtherValues = 0;
    for (int i = 0; i < writeCases; ++i) {
        const Entries entries =
            cases.chance(30) ? cases.programEntries() : cases.arbitraryEntries();
        const QSettings::SettingsMap map = mapOf(entries);
        const QByteArray ours = iniText(map);
        const QByteArray toolkit = scratch.toolkitText(entries);
        // The map goes to iniText and the list to the toolkit; mapOf has already settled repeated
        // keys in favour of the last.
        if (!sameTextButGeneralSpelling(ours, toolkit)) {
            // Every difference is counted, but only the first three are printed, to keep a broad
            // failure readable.
            if (++nOtherBytes <= 3)
                qInfo().noquote() << "written otherwise:" << escaped(ours)
                                  << "toolkit:" << escaped(toolkit);
        }
        // Read back, our file gives every key what the toolkit's own file
        // gives it, and keeps the spelling of a group named "general".
        const auto ourFile = scratch.toolkitReader(ours);
        const auto toolkitFile = scratch.toolkitReader(toolkit);
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            // A key drawn as "gEnErAl/a" is asked for by that name in our file and as "General/a"
            // in the toolkit's, which renamed the group.
            if (!sameValue(ourFile->value(it.key()),
                           toolkitFile->value(withToolkitsGeneral(it.key())))) {
                if (++nOtherValues <= 3)
                    qInfo().noquote() << "reads back otherwise:" << it.key() << escaped(ours);
                // One differing key is enough, so the total counts maps, not keys.
                break;
            }
        }
    }
    qInfo("%d maps: %d written otherwise than the toolkit writes them, %d read back otherwise",
          writeCases, nOtherBytes, nOtherValues);
    QCOMPARE(nOtherBytes, 0);
    QCOMPARE(nOtherValues, 0);
}

void TestSettingsDifferential::readsAsTheToolkit()
{
    Cases cases(19790214);
    IniScratch scratch;
    int nOtherReadings = 0;
    // A subset of nOtherReadings, counted for the summary alone: when the larger count is zero
    // this one is too, so it needs no check of its own.
    int nOtherProgramReadings = 0;
    int nOtherMeanings = 0;
    int nChangedProgramFiles = 0;
    for (int i = 0; i < readCases; ++i) {
        const bool bProgram = cases.chance(40);
        const QByteArray written =
            scratch.toolkitText(bProgram ? cases.programEntries() : cases.arbitraryEntries());
        // A file of the program's kind, as written, is saved again byte for
        // byte.
        if (bProgram && iniText(programReading(scratch.write(written))) != written)
            ++nChangedProgramFiles;

        const QByteArray text = cases.mutated(written);
        const auto toolkit = scratch.toolkitReader(text);
        const QSettings::SettingsMap ours = programReading(scratch.write(text));
        if (!sameValues(ours, everyValue(*toolkit))) {
            if (++nOtherReadings <= 3)
                qInfo().noquote() << "read otherwise:" << escaped(text);
            for (const QString &key : programKeys()) {
                // A key missing on both sides gives an invalid QVariant from each, the map's
                // default and the toolkit's.
                if (!sameValue(ours.value(key), toolkit->value(key))) {
                    ++nOtherProgramReadings;
                    break;
                }
            }
        }
        // Made from the program's reading of the damaged text, so this also covers what a save
        // does to a file that was already broken.
        const QByteArray saved = iniText(ours);
        // The toolkit judges both files here, the damaged one and the saved one; an empty result
        // means that no key was reported.
        const QString key = keyOfOtherMeaning(*toolkit, *scratch.toolkitReader(saved));
        if (!key.isEmpty()) {
            if (++nOtherMeanings <= 3)
                qInfo().noquote() << "saved again," << key << "means otherwise:" << escaped(text)
                                  << "saved:" << escaped(saved);
        }
    }
    qInfo("%d files: %d read otherwise than the toolkit reads them (%d in a key the program "
          "reads), %d mean otherwise once saved again, %d of the program's kind not saved again "
          "byte for byte",
          readCases, nOtherReadings, nOtherProgramReadings, nOtherMeanings, nChangedProgramFiles);
    // Checked after the summary is printed, because QCOMPARE leaves the function at the first
    // failure.
    QCOMPARE(nOtherReadings, 0);
    QCOMPARE(nOtherMeanings, 0);
    QCOMPARE(nChangedProgramFiles, 0);
}

QTEST_MAIN(TestSettingsDifferential)
#include "tst_settingsdifferential.moc"

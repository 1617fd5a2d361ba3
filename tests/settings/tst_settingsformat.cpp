/*
 * Compares the program's settings text with what QSettings itself writes and reads, so a player's
 * existing file keeps its meaning whichever of the two handles it. Writing tests hand the same
 * entries to iniText, through a map, and to the toolkit, and compare the bytes. Reading tests pass
 * file bytes to both readers, compare the values, then save the result and let the toolkit read it
 * once more. Each test function makes its own scratch files, so no state passes from one test or
 * row to the next.
 */
#include "inifiles.h"
#include "settingsformat.h"

#include <QDateTime>
#include <QRect>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using Entries = QList<QPair<QString, QVariant>>;

// The map sorts by key, so the order of the entries is lost here, and a key listed twice would
// keep its last value.
QSettings::SettingsMap mapOf(const Entries &entries)
{
    QSettings::SettingsMap map;
    for (const auto &entry : entries)
        map.insert(entry.first, entry.second);
    return map;
}

// What the game stores: the check marks and a game of every size.
Entries savedGames()
{
    Entries entries{{QStringLiteral("MainWindow/pAction4x4Checked"), false},
                    {QStringLiteral("MainWindow/pAction8x8Checked"), true},
                    {QStringLiteral("MainWindow/pAction16x16Checked"), false},
                    {QStringLiteral("MainWindow/pActionThemeGirls"), true},
                    {QStringLiteral("MainWindow/pActionThemeClassic"), false}};
    for (int nSize : {4, 8, 16}) {
        // The board's text starts with the size, then lists the cells: 17 numbers for 4, 65 for 8
        // and 257 for 16.
        QStringList board{QString::number(nSize)};
        // Indexes divisible by 3 give 0, the others a power of two from 2 to 2048: index 1 gives 2
        // << 1 = 4, index 10 gives 2 << 10 = 2048 and index 11 starts over with 2.
        for (int i = 0; i < nSize * nSize; ++i)
            board << QString::number(i % 3 == 0 ? 0 : 2 << (i % 11));
        // One arg() call fills both places marked %1, giving GameAlgorithm4x4 for size 4. The four
        // keys below add their endings to this one.
        const QString key = QStringLiteral("GameAlgorithm/GameAlgorithm%1x%1").arg(nSize);
        // The numbers stay within a 32-bit int: the largest score is 123456 * 16 = 1975296, and
        // 2147483647 is the highest value an int can hold.
        entries << qMakePair(key, QVariant(board.join(QLatin1Char(' '))))
                << qMakePair(key + QStringLiteral("score"), QVariant(123456 * nSize))
                << qMakePair(key + QStringLiteral("best"), QVariant(2147483647))
                << qMakePair(key + QStringLiteral("tile"), QVariant(1 << 30))
                << qMakePair(key + QStringLiteral("btile"), QVariant(0));
    }
    return entries;
}

// A value of the type QVariant holding the value.
QVariant heldByAValue(const QVariant &value)
{
    // Naming the type makes a variant whose content is itself a variant. Plain QVariant(value)
    // would be a copy, and the extra level would be gone.
    return QVariant(QMetaType::QVariant, &value);
}

} // namespace

// Qt Test runs the private slots as tests. A slot ending in _data runs first and fills the table
// for the slot of the same name without the ending, which then runs once per row. A column's name
// and type must match the QFETCH that takes it.
class TestSettingsFormat : public QObject
{
    Q_OBJECT

private slots:
    void writesAsTheToolkit_data();
    void writesAsTheToolkit();
    void readsWhatTheToolkitWrote();
    void readsAsTheToolkit_data();
    void readsAsTheToolkit();
    void keepsTheSpellingOfGroupsNamedGeneral_data();
    void keepsTheSpellingOfGroupsNamedGeneral();
    void storeWhoseReadingThrowsGivesNothing();
};

void TestSettingsFormat::writesAsTheToolkit_data()
{
    QTest::addColumn<Entries>("entries");

    QTest::newRow("saved games") << savedGames();
    QTest::newRow("empty") << Entries();
    // Sorted by key, "top" falls between "a/nested/key" and "zeta/a", so a writer that just walked
    // the map would put this root key behind other sections. "General/c" must also stay apart from
    // the root keys, whose own section is called General.
    QTest::newRow("root keys first, sections in name order")
        << Entries{{QStringLiteral("zeta/a"), 1},
                   {QStringLiteral("top"), 2},
                   {QStringLiteral("Alpha/b"), 3},
                   {QStringLiteral("General/c"), 4},
                   {QStringLiteral("a/nested/key"), 5}};
    // Letters, digits and . _ - stay as they are in a key, while others turn into % codes: ~
    // becomes %7E, ü becomes %FC and €, being beyond one byte, %U20AC. The last key gets its
    // U+0000 through arg().
    QTest::newRow("keys that need escapes")
        << Entries{{QStringLiteral("K/sp ace"), 0}, {QStringLiteral("K/eq=k"), 1},
                   {QStringLiteral("K/per%k"), 2},  {QStringLiteral("K/dot.k_-~"), 3},
                   {QStringLiteral("K/#h"), 4},     {QString::fromUtf8("K/\u00fc\u20ac"), 5},
                   {QStringLiteral("K/\\"), 6},     {QStringLiteral("K/n%1ul").arg(QChar()), 7}};
    // Several texts are here for what follows an escape. In "\x01g\x01a" the g can stand as it is,
    // but the a is a hex digit and would be read as part of \x1 unless it is escaped too; "é1éz"
    // does the same with 1 and z. Texts starting with @ need a second @, or "@Invalid()" would
    // come back as no value at all.
    QStringList texts{QStringLiteral("plain"),
                      QStringLiteral(" lead"),
                      QStringLiteral("trail "),
                      QStringLiteral("a,b"),
                      QStringLiteral("a;b"),
                      QStringLiteral("a=b"),
                      QStringLiteral("q\"x"),
                      QStringLiteral("b\\s"),
                      QStringLiteral("\t\n\r"),
                      QStringLiteral("@at"),
                      QStringLiteral(""),
                      QStringLiteral("a  b"),
                      QString::fromUtf8("\u00e91\u00e9z"),
                      QStringLiteral("\x01g\x01a"),
                      QStringLiteral("\a\b\f\v\x7f"),
                      QStringLiteral("-12"),
                      QStringLiteral("@String(x)"),
                      QStringLiteral("@Invalid()")};
    // Text holding U+0000: the reader would take it for the end otherwise.
    for (const QString &around : {QStringLiteral("a%1b"), QStringLiteral("%1"),
                                  QStringLiteral("%1%1 7f"), QStringLiteral("@x%1, y")})
        texts << around.arg(QChar());
    Entries strings;
    // Numbers are padded to two digits so that the keys sort in list order: v02 comes before v10,
    // where v2 would come after it.
    for (int i = 0; i < texts.size(); ++i)
        strings << qMakePair(QStringLiteral("S/v%1").arg(i, 2, 10, QLatin1Char('0')),
                             QVariant(texts.at(i)));
    QTest::newRow("text values") << strings;
    // A list with one text is written like the text alone, and an empty list like an invalid
    // value, so these two lose their type in the file. The list of mixed values needs a form for
    // each item, and N/long does not fit in 32 bits.
    QTest::newRow("lists and numbers") << Entries{
        {QStringLiteral("L/many"), QStringList{QStringLiteral("a b"), QStringLiteral(" c")}},
        {QStringLiteral("L/one"), QStringList{QStringLiteral("x")}},
        {QStringLiteral("L/none"), QStringList()},
        {QStringLiteral("L/at"), QStringList{QStringLiteral("@a"), QString(QChar())}},
        {QStringLiteral("L/values"), QVariantList{1, QStringLiteral("b"), QRect(1, 2, 3, 4)}},
        {QStringLiteral("N/negative"), -7},
        {QStringLiteral("N/long"), 99999999999LL},
        {QStringLiteral("N/fraction"), 0.1},
        {QStringLiteral("N/yes"), true}};
    // The byte array's length is given because its second byte is zero and would end the text
    // early; its last byte is a closing bracket, the character that also ends the typed form. The
    // time is in UTC so that the result does not depend on the machine's time zone.
    QTest::newRow("typed values") << Entries{
        {QStringLiteral("T/bytes"), QByteArray("a\0\xff)", 4)},
        {QStringLiteral("T/none"), QVariant()},
        {QStringLiteral("T/rect"), QRect(-1, 2, 30, 40)},
        {QStringLiteral("T/size"), QSize(5, 6)},
        {QStringLiteral("T/point"), QPoint(7, -8)},
        {QStringLiteral("T/time"), QDateTime::fromMSecsSinceEpoch(1234567890123, Qt::UTC)},
        {QStringLiteral("T/map"), QVariantMap{{QStringLiteral("k"), 1}}}};
}

void TestSettingsFormat::writesAsTheToolkit()
{
    QFETCH(Entries, entries);
    IniScratch scratch;
    // The expected text is made by the toolkit during the run, not stored here, so the test
    // follows the Qt it is built with.
    QCOMPARE(iniText(mapOf(entries)), scratch.toolkitText(entries));
}

void TestSettingsFormat::readsWhatTheToolkitWrote()
{
    const Entries entries = savedGames();
    IniScratch scratch;
    const QByteArray text = scratch.toolkitText(entries);
    const QSettings::SettingsMap map =
        readSettings(QSettings(scratch.write(text), QSettings::IniFormat));

    // The keys are all different, so an equal count together with the loop below rules out lost as
    // well as extra keys.
    QCOMPARE(map.size(), entries.size());
    // Values are compared as text because the file keeps no type for truth values and numbers:
    // true is read back as the text "true".
    for (const auto &entry : entries)
        QCOMPARE(map.value(entry.first).toString(), entry.second.toString());
    // Read and written again, the file stays byte for byte the same.
    QCOMPARE(iniText(map), text);
}

// Files a person edited or another tool touched: what the toolkit's own
// reader gives for the key, what the program reads from the file, and what
// the toolkit reads from the file once the program has saved it again.
void TestSettingsFormat::readsAsTheToolkit_data()
{
    // The expected value is written out in each row, so both readers are held to it and not merely
    // to each other.
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("toolkitValue");

    const QString check4x4 = QStringLiteral("MainWindow/pAction4x4Checked");
    const QString check8x8 = QStringLiteral("MainWindow/pAction8x8Checked");
    const QString score = QStringLiteral("GameAlgorithm/GameAlgorithm4x4score");
    const QString board = QStringLiteral("GameAlgorithm/GameAlgorithm4x4");
    // Plain values come out of the file as text, so the rows expect "false" and "120" and not a
    // bool or an int.
    const QString no = QStringLiteral("false");
    const QString hundredTwenty = QStringLiteral("120");

    QTest::newRow("byte-order mark") << QByteArray("\xef\xbb\xbf[MainWindow]\n"
                                                   "pAction4x4Checked=false\n")
                                     << check4x4 << QVariant(no);
    // The mark makes the reader take the file as UTF-8, where é is the two bytes c3 a9. Without it
    // each byte is one Latin-1 character, as in the row "byte beyond ASCII", where é is the single
    // byte e9.
    QTest::newRow("byte-order mark, UTF-8 text")
        << QByteArray("\xef\xbb\xbf[Notes]\nname=caf\xc3\xa9\n") << QStringLiteral("Notes/name")
        << QVariant(QString::fromUtf8("caf\u00e9"));
    QTest::newRow("CR line ends") << QByteArray("[MainWindow]\rpAction4x4Checked=false\r")
                                  << check4x4 << QVariant(no);
    QTest::newRow("CRLF line ends")
        << QByteArray("[MainWindow]\r\npAction4x4Checked=false\r\n") << check4x4 << QVariant(no);
    QTest::newRow("spaces inside the brackets")
        << QByteArray("[ MainWindow ]\npAction4x4Checked=false\n") << check4x4 << QVariant(no);
    QTest::newRow("tab inside the brackets")
        << QByteArray("[\tMainWindow]\npAction4x4Checked=false\n") << check4x4 << QVariant(no);
    // Outside quotes a semicolon starts a comment, and the space left before it is dropped, giving
    // "120".
    QTest::newRow("comment after the value")
        << QByteArray("[GameAlgorithm]\nGameAlgorithm4x4score=120 ; note\n") << score
        << QVariant(hundredTwenty);
    QTest::newRow("semicolon right after the value")
        << QByteArray("[GameAlgorithm]\nGameAlgorithm4x4score=120;\n") << score
        << QVariant(hundredTwenty);
    QTest::newRow("quoted number") << QByteArray("[GameAlgorithm]\nGameAlgorithm4x4score=\"120\"\n")
                                   << score << QVariant(hundredTwenty);
    QTest::newRow("tagged text") << QByteArray(
                                        "[GameAlgorithm]\nGameAlgorithm4x4score=@String(120)\n")
                                 << score << QVariant(hundredTwenty);
    // The backslash and the line end vanish, but the space before them stays and keeps the numbers
    // apart. Five numbers and twelve more make the 17 of a 4x4 board.
    QTest::newRow("board over two lines")
        << QByteArray("[GameAlgorithm]\nGameAlgorithm4x4=4 2 0 0 0 \\\n0 0 4 0 0 0 0 0 0 0 0 2\n")
        << board << QVariant(QStringLiteral("4 2 0 0 0 0 0 4 0 0 0 0 0 0 0 0 2"));
    QTest::newRow("text starting with @") << QByteArray("[MainWindow]\npAction4x4Checked=@x\n")
                                          << check4x4 << QVariant(QStringLiteral("@x"));
    // \x74 is the letter t. The escape ends at r, which is not a hex digit.
    QTest::newRow("escaped letter") << QByteArray("[MainWindow]\npAction8x8Checked=\\x74rue\n")
                                    << check8x8 << QVariant(QStringLiteral("true"));
    // A tab written as an escape belongs to the value and is kept, while the bare tabs in the next
    // row are trimmed.
    QTest::newRow("escaped tab") << QByteArray("[MainWindow]\npAction4x4Checked=\\tfalse\n")
                                 << check4x4 << QVariant(QStringLiteral("\tfalse"));
    QTest::newRow("tabs around the value")
        << QByteArray("[MainWindow]\npAction4x4Checked=\tfalse\t\n") << check4x4 << QVariant(no);
    QTest::newRow("byte beyond ASCII")
        << QByteArray("[Notes]\nname=caf\xe9\n") << QStringLiteral("Notes/name")
        << QVariant(QString::fromUtf8("caf\u00e9"));
    // The zero byte is appended separately because it would end the literal when the byte array is
    // made from it.
    QTest::newRow("NUL byte in the value")
        << QByteArray("[Notes]\nname=a").append('\0').append("b\n") << QStringLiteral("Notes/name")
        << QVariant(QStringLiteral("a%1b").arg(QChar()));
    QTest::newRow("escaped NUL") << QByteArray("[Notes]\nname=a\\0b\n")
                                 << QStringLiteral("Notes/name")
                                 << QVariant(QStringLiteral("a%1b").arg(QChar()));
    // The open quote takes in the line end and the whole score line, so the score key does not
    // exist and an invalid value is expected.
    QTest::newRow("unterminated quote swallows the next line")
        << QByteArray("[GameAlgorithm]\nGameAlgorithm4x4best=\"5\nGameAlgorithm4x4score=120\n")
        << score << QVariant();
    // Vertical tab and form feed are not trimmed as space and tab are, so both remain at the end
    // of the value.
    QTest::newRow("vertical tab at the end")
        << QByteArray("[MainWindow]\npAction4x4Checked=false\v\n") << check4x4
        << QVariant(QStringLiteral("false\v"));
    QTest::newRow("form feed at the end") << QByteArray("[MainWindow]\npAction4x4Checked=false\f\n")
                                          << check4x4 << QVariant(QStringLiteral("false\f"));
    // The backslash joins just the blank line to the value, so the score on the line after it is
    // still a key of its own.
    QTest::newRow("blank line after a trailing backslash")
        << QByteArray("[GameAlgorithm]\nGameAlgorithm4x4=a\\\n\nGameAlgorithm4x4score=120\n")
        << score << QVariant(hundredTwenty);
    QTest::newRow("quoted text with a separator")
        << QByteArray("[Notes]\nname=\"x, y\"\n") << QStringLiteral("Notes/name")
        << QVariant(QStringLiteral("x, y"));
    // Spaces around the commas are dropped, those inside quotes are kept, and the doubled @ stands
    // for one.
    QTest::newRow("list") << QByteArray("[Notes]\nname=a, \"b c\" ,@@d\n")
                          << QStringLiteral("Notes/name")
                          << QVariant(QStringList{QStringLiteral("a"), QStringLiteral("b c"),
                                                  QStringLiteral("@d")});
    QTest::newRow("typed value") << QByteArray("[Notes]\nname=@ByteArray(\\xff)\n")
                                 << QStringLiteral("Notes/name") << QVariant(QByteArray("\xff"));
    // A date and time in a time zone the toolkit does not know ("x"): the
    // toolkit's own writer crashes on it.
    QTest::newRow("date and time in an unknown zone")
        << QByteArray("[Notes]\nwhen=@DateTime(\\0\\0\\0\\x10\\0\\0\\0\\0\\0\\0%\\x81\\xe2"
                      "\\0\\0\\0\\0\\x3\\0\\0\\0\\x2\\0x)\n")
        << QStringLiteral("Notes/when") << QVariant(QDateTime());
    // The same, as a value held by a value.
    QTest::newRow("date and time in an unknown zone, held by a value")
        << QByteArray("[Notes]\nwhen=@DateTime(\\0\\0\\0\\x29\\0\\0\\0\\0\\x10\\0\\0\\0\\0\\0\\0"
                      "%\\x81\\xe2\\0\\0\\0\\0\\x3\\0\\0\\0\\x2\\0x)\n")
        << QStringLiteral("Notes/when") << heldByAValue(QDateTime());
    // The first closing bracket is part of the data; the last one ends the typed form.
    QTest::newRow("truth value held by a value")
        << QByteArray("[Notes]\nheld=@Variant(\\0\\0\\0)\\0\\0\\0\\x1\\x1)\n")
        << QStringLiteral("Notes/held") << heldByAValue(true);
    // A day before the year 4713 BC, which the toolkit's writer would
    // write in a form that reads back as a day in the year 11754508.
    QTest::newRow("day out of the older stream form's range")
        << QByteArray("[Notes]\nday=@DateTime(\\0\\0\\0\\xe\\0\\xff\\xff\\xff\\xff\\xff"
                      "\\xff\\xff\\xff)\n")
        << QStringLiteral("Notes/day") << QVariant(QDate::fromJulianDay(-1));
    // The store refuses to look up the empty key, but "/" and "//" name it.
    QTest::newRow("empty key at the root")
        << QByteArray("=x\n//=\n") << QStringLiteral("//") << QVariant(QStringLiteral("x"));
    QTest::newRow("[general] is the root")
        << QByteArray("[general]\nx=1\n") << QStringLiteral("x") << QVariant(QStringLiteral("1"));
    // The percent sign sets a group called general apart from the root section, so the key is
    // general/x and not x as in the row before.
    QTest::newRow("[%general] is a group")
        << QByteArray("[%general]\nx=1\n") << QStringLiteral("general/x")
        << QVariant(QStringLiteral("1"));
}

void TestSettingsFormat::readsAsTheToolkit()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, key);
    QFETCH(QVariant, toolkitValue);
    IniScratch scratch;

    const auto toolkit = scratch.toolkitReader(file);
    // Checks the row itself first: if the toolkit reads something else than the row states, the
    // fault lies with the expectation and not with the program's reader.
    QVERIFY(sameValue(toolkit->value(key), toolkitValue));
    const QSettings::SettingsMap ours =
        readSettings(QSettings(scratch.write(file), QSettings::IniFormat));
    // The map finds a key just by its exact spelling, unlike QSettings, which tidies slashes
    // first. A missing key gives an invalid value, as the row with the unterminated quote expects.
    QVERIFY(sameValue(ours.value(key), toolkitValue));
    // Goes beyond the row's one key, so that a difference elsewhere in the file fails too.
    QVERIFY(sameValues(ours, everyValue(*toolkit)));

    const QByteArray saved = iniText(ours);
    // Compares meaning and not bytes: the map holds keys and values alone, so a comment such as ";
    // note" is not in the saved text.
    QCOMPARE(keyOfOtherMeaning(*toolkit, *scratch.toolkitReader(saved)), QString());
}

void TestSettingsFormat::keepsTheSpellingOfGroupsNamedGeneral_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<QByteArray>("header");

    QTest::newRow("General") << QStringLiteral("General") << QByteArray("[%General]");
    QTest::newRow("general") << QStringLiteral("general") << QByteArray("[%general]");
    QTest::newRow("GENERAL") << QStringLiteral("GENERAL") << QByteArray("[%GENERAL]");
    QTest::newRow("gEnErAl") << QStringLiteral("gEnErAl") << QByteArray("[%gEnErAl]");
}

void TestSettingsFormat::keepsTheSpellingOfGroupsNamedGeneral()
{
    QFETCH(QString, group);
    QFETCH(QByteArray, header);
    // The root key "top" is written under the plain [General] header, so the file holds both that
    // section and the group under test.
    const Entries entries{{group + QStringLiteral("/x"), 1}, {QStringLiteral("top"), 2}};
    IniScratch scratch;

    const QByteArray ours = iniText(mapOf(entries));
    QVERIFY2(ours.contains(header), ours.constData());
    const auto read = scratch.toolkitReader(ours);
    // Keys are listed in sorted order, and both g and G come before t, so one expected list serves
    // all four spellings.
    QCOMPARE(read->allKeys(), QStringList({group + QStringLiteral("/x"), QStringLiteral("top")}));
    QCOMPARE(read->value(group + QStringLiteral("/x")).toString(), QStringLiteral("1"));

    // The toolkit's own writer spells every such group "General": the only
    // place where the program's text differs from it.
    QByteArray toolkit = scratch.toolkitText(entries);
    // The replacement changes the toolkit's text in place, which is why it is not const. For the
    // row "General" it changes nothing, and the texts must be equal as they stand.
    QCOMPARE(toolkit.replace("[%General]", header), ours);
}

// A value claiming a string list of 2^28 items makes the toolkit's reader
// throw; the reading gives no keys instead of ending the program.
void TestSettingsFormat::storeWhoseReadingThrowsGivesNothing()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("damaged.ini"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[Other]\nx=@Variant(\\0\\0\\0\\xb\\x10\\0\\0\\0)\n"
               "[GameAlgorithm]\nGameAlgorithm4x4score=12\n");
    // Written bytes may wait in the file's buffer until it is closed. Without this the store could
    // find an empty file, and the test would pass without meeting the damaged value.
    file.close();
    const QSettings store(path, QSettings::IniFormat);
    // The sound score in the second group is given up as well: the result is all keys or none, not
    // the part that could be read.
    QVERIFY(readSettings(store).isEmpty());
}

// The class is declared in a source file, so the moc output has to be included below it for its
// meta-object code to be compiled.
QTEST_MAIN(TestSettingsFormat)
#include "tst_settingsformat.moc"

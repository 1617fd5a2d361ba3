/*
 * Holds the program's INI reader and writer to the bytes QSettings itself produces.
 * toolkitIniText() lets QSettings write a temporary file, and its bytes are compared with what
 * iniText() makes of the same entries, or of the map parseIniText() read. No expected file is
 * stored, so the reference follows the Qt in use. Other tests take hand-written text, devices that
 * fail, and a QSettings store opened with checkedIniFormat().
 */
#include "settingsformat.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using Entries = QList<QPair<QString, QVariant>>;

// The bytes the toolkit's own INI store writes for these entries.
QByteArray toolkitIniText(const Entries &entries)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("reference.ini"));
    {
        // QSettings writes its pending changes when destroyed, so this scope must close before the
        // file is read.
        QSettings settings(path, QSettings::IniFormat);
        for (const auto &entry : entries)
            settings.setValue(entry.first, entry.second);
    }
    QFile file(path);
    // Without entries QSettings has nothing to write and leaves no file; the empty array is then
    // the right reference for the "empty" row.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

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
        QStringList board{QString::number(nSize)};
        // Every third cell is empty, the others hold powers of two from 2 << 0 = 2 to 2 << 10 =
        // 2048. A board starts 0 4 8 0, after its size; for 4x4 that makes 17 numbers.
        for (int i = 0; i < nSize * nSize; ++i)
            board << QString::number(i % 3 == 0 ? 0 : 2 << (i % 11));
        const QString key = QStringLiteral("GameAlgorithm/GameAlgorithm%1x%1").arg(nSize);
        // The best score is the largest 32-bit int and the tile its largest power of two, so the
        // format is tried at the limits of what an int holds.
        entries << qMakePair(key, QVariant(board.join(QLatin1Char(' '))))
                << qMakePair(key + QStringLiteral("score"), QVariant(123456 * nSize))
                << qMakePair(key + QStringLiteral("best"), QVariant(2147483647))
                << qMakePair(key + QStringLiteral("tile"), QVariant(1 << 30))
                << qMakePair(key + QStringLiteral("btile"), QVariant(0));
    }
    return entries;
}

// A device whose writes all fail, as on a full disk.
class FullDevice : public QIODevice
{
protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *, qint64) override { return -1; }
};

} // namespace

class TestSettingsFormat : public QObject
{
    Q_OBJECT

private slots:
    void writesAsTheToolkit_data();
    void writesAsTheToolkit();
    void readsWhatTheToolkitWrote();
    void keepsTextItDoesNotReadAsItStands();
    void failedWriteIsReported();
    void storeLiesWhereTheIniFileLies();
};

void TestSettingsFormat::writesAsTheToolkit_data()
{
    QTest::addColumn<Entries>("entries");

    QTest::newRow("saved games") << savedGames();
    QTest::newRow("empty") << Entries();
    // "top" has no group and belongs under [General], yet "General/c" names a group of that name,
    // so the two must stay apart. In "a/nested/key" only the first slash ends the section name.
    QTest::newRow("root keys first, sections in name order")
        << Entries{{QStringLiteral("zeta/a"), 1},
                   {QStringLiteral("top"), 2},
                   {QStringLiteral("Alpha/b"), 3},
                   {QStringLiteral("General/c"), 4},
                   {QStringLiteral("a/nested/key"), 5}};
    QTest::newRow("keys that need escapes")
        << Entries{{QStringLiteral("K/sp ace"), 0}, {QStringLiteral("K/eq=k"), 1},
                   {QStringLiteral("K/per%k"), 2},  {QStringLiteral("K/dot.k_-~"), 3},
                   {QStringLiteral("K/#h"), 4},     {QString::fromUtf8("K/\u00fc\u20ac"), 5}};
    // Where a character goes out as a hex escape, a hex digit after it could be read as part of
    // it: the 1 after é is such a digit, the z is not. In "\x01g\x01a" the last C++ escape takes
    // in the a, so the text is U+0001, g, U+001A.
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
                      QStringLiteral("-12")};
    Entries strings;
    // Two digits keep the name order equal to the list order: unpadded, v10 would sort before v2.
    for (int i = 0; i < texts.size(); ++i)
        strings << qMakePair(QStringLiteral("S/v%1").arg(i, 2, 10, QLatin1Char('0')),
                             QVariant(texts.at(i)));
    QTest::newRow("text values") << strings;
    // Lists of one and of no elements have no comma to tell them from a plain value.
    QTest::newRow("lists and numbers") << Entries{
        {QStringLiteral("L/many"), QStringList{QStringLiteral("a b"), QStringLiteral(" c")}},
        {QStringLiteral("L/one"), QStringList{QStringLiteral("x")}},
        {QStringLiteral("L/none"), QStringList()},
        {QStringLiteral("N/negative"), -7},
        {QStringLiteral("N/long"), 99999999999LL},
        {QStringLiteral("N/yes"), true}};
}

void TestSettingsFormat::writesAsTheToolkit()
{
    QFETCH(Entries, entries);
    QCOMPARE(iniText(mapOf(entries)), toolkitIniText(entries));
}

void TestSettingsFormat::readsWhatTheToolkitWrote()
{
    const Entries entries = savedGames();
    const QByteArray text = toolkitIniText(entries);
    const QSettings::SettingsMap map = parseIniText(text);

    QCOMPARE(map.size(), entries.size());
    for (const auto &entry : entries)
        QCOMPARE(map.value(entry.first).toString(), entry.second.toString());
    // Read and written again, the file stays byte for byte the same.
    QCOMPARE(iniText(map), text);
}

void TestSettingsFormat::keepsTextItDoesNotReadAsItStands()
{
    const QByteArray text = "[General]\n"
                            "list=a, b, c\n"
                            "quoted=\"x, y\"\n"
                            "typed=@ByteArray(ab)\n"
                            "escaped=\\xe9t\\xe9\n"
                            "\n"
                            "[Windows]\n"
                            "crlf=1\r\n"
                            "; a comment\n"
                            "  spaced  =  value  \n";
    const QSettings::SettingsMap map = parseIniText(text);

    QCOMPARE(map.value(QStringLiteral("Windows/crlf")).toString(), QStringLiteral("1"));
    QCOMPARE(map.value(QStringLiteral("Windows/spaced")).toString(), QStringLiteral("value"));
    // Four keys under [General] and two under [Windows]; the headings, the blank line and the
    // comment add none.
    QCOMPARE(map.size(), 6);
    // What the game never writes goes back to the file exactly as it was.
    const QByteArray written = iniText(map);
    for (const char *line :
         {"list=a, b, c\n", "quoted=\"x, y\"\n", "typed=@ByteArray(ab)\n", "escaped=\\xe9t\\xe9\n"})
        QVERIFY2(written.contains(line), line);
}

void TestSettingsFormat::failedWriteIsReported()
{
    const QSettings::SettingsMap map = mapOf(savedGames());

    FullDevice full;
    full.open(QIODevice::WriteOnly);
    QVERIFY(!writeIniFile(full, map));

    // A file takes the bytes into its buffer; the failure shows only when
    // they go out, which the write must wait for.
    QFile devFull(QStringLiteral("/dev/full"));
    // QSKIP leaves the function, so the buffer check below runs only where /dev/full can be
    // opened.
    if (!devFull.open(QIODevice::WriteOnly))
        QSKIP("this system has no /dev/full");
    QVERIFY(!writeIniFile(devFull, map));

    // The same map on a working device must succeed, which shows that the failures above came from
    // the devices.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QVERIFY(writeIniFile(buffer, map));
    QCOMPARE(buffer.data(), iniText(map));
}

void TestSettingsFormat::storeLiesWhereTheIniFileLies()
{
    QTemporaryDir dir;
    // This setting holds for the whole process and must come before the store is built. It is made
    // for IniFormat, while the store uses checkedIniFormat(); the file name check proves that the
    // store follows it all the same.
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir.path());
    const QString path = dir.filePath(QStringLiteral("NumbravaApp/NumbravaApp.ini"));
    {
        QSettings store(checkedIniFormat(), QSettings::UserScope, QStringLiteral("NumbravaApp"),
                        QStringLiteral("NumbravaApp"));
        QCOMPARE(QDir::cleanPath(store.fileName()), QDir::cleanPath(path));
        for (const auto &entry : savedGames())
            store.setValue(entry.first, entry.second);
        // Writes now instead of in the destructor, after which status() could no longer be asked.
        store.sync();
        QCOMPARE(store.status(), QSettings::NoError);
    }
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), toolkitIniText(savedGames()));
}

QTEST_MAIN(TestSettingsFormat)
#include "tst_settingsformat.moc"

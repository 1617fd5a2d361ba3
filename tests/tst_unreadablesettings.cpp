/*
 * Checks that setAsideUnreadableSettings() moves settings that cannot be read to a new name and
 * leaves good ones alone, using real files, pipes, sockets, folders and links. Before each run
 * init() makes a fresh root and points the INI user scope of QSettings at it, so iniPath(),
 * settingsFilePath() and the stores opened here name the same file. A test places something at
 * that path, calls the function, and looks at what is left through kindAt() and fileBytes(). A
 * store comes last, because opening it earlier would read the damaged value or wait on the pipe.
 */
#include "settingsfolder.h"
#include "unreadablesettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Values whose reading asks for memory as their claimed length says: a
// string list of 2^28 items and a list of 2^31 - 1.
const QByteArray hugeStringList = "x=@Variant(\\0\\0\\0\\xb\\x10\\0\\0\\0)\n";
// The doubled backslashes put the escapes into the file as text, which the INI reader turns into
// bytes. The last four form the count, 0x7fffffff = 2^31 - 1, and no items follow it.
const QByteArray hugeList = "x=@Variant(\\0\\0\\0\\t\\x7f\\xff\\xff\\xff)\n";

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Gives the same empty array for an empty file and for one that cannot be opened. Never point it
// at a pipe: opening one to read waits for a writer.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What a path holds, told without opening it.
QString kindAt(const QString &path)
{
    struct stat status = {};
    // lstat() looks at a link itself, where stat() would follow a dangling one, fail, and report
    // "nothing". A missing parent folder also ends up here.
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return QStringLiteral("nothing");
    if (S_ISLNK(status.st_mode))
        return QStringLiteral("link");
    if (S_ISFIFO(status.st_mode))
        return QStringLiteral("pipe");
    if (S_ISSOCK(status.st_mode))
        return QStringLiteral("socket");
    if (S_ISDIR(status.st_mode))
        return QStringLiteral("folder");
    return QStringLiteral("file");
}

// bind() creates the socket file and closing the descriptor does not remove it, so a socket
// without a server stays at the path. The parent folder must exist already.
bool makeSocket(const QString &path)
{
    const int nSocket = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address = {};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    // The name needs room for its terminating zero: with the 108 bytes of Linux, 107 bytes fit and
    // 108 do not.
    if (nSocket < 0 || name.size() >= int(sizeof address.sun_path))
        return false;
    qstrcpy(address.sun_path, name.constData());
    const bool bBound =
        ::bind(nSocket, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    ::close(nSocket);
    return bBound;
}

} // namespace

class TestUnreadableSettings : public QObject
{
    Q_OBJECT

private slots:
    // QtTest calls init() before each test and again before each data row, so no row sees what an
    // earlier one left behind.
    void init();
    void pathIsOnlyComputed();
    void unreadableIsSetAside_data();
    void unreadableIsSetAside();
    void takenNamesAreKept();
    void readableFileStaysAndReadsAsItsOwn();
    void damageInTheOrganisationsFile_data();
    void damageInTheOrganisationsFile();

private:
    // Follows the layout of QSettings, organisation folder and then application file, where both
    // names are NumbravaApp.
    QString iniPath() const
    {
        return m_pRoot->filePath(QStringLiteral("NumbravaApp/NumbravaApp.ini"));
    }

    // Null until init() runs. Replacing it deletes the previous folder with everything in it.
    std::unique_ptr<QTemporaryDir> m_pRoot;
};

void TestUnreadableSettings::init()
{
    // The new folder is made before the old one goes, so the two paths differ and nothing
    // QSettings remembers of an earlier path can answer for this one.
    m_pRoot = std::make_unique<QTemporaryDir>();
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_pRoot->path());
    // mkfifo(), bind() and QFile do not create parent folders, so this one must be there first.
    QVERIFY(QDir(m_pRoot->path()).mkpath(QStringLiteral("NumbravaApp")));
}

// Before the game holds its folder it only works out where the file is.
void TestUnreadableSettings::pathIsOnlyComputed()
{
    // The pipe is a trap: code that opened it for reading would hang here, as no one writes to it.
    QVERIFY(::mkfifo(QFile::encodeName(iniPath()).constData(), 0600) == 0);
    QCOMPARE(settingsFilePath(), iniPath());
    QCOMPARE(settingsFolder(), m_pRoot->filePath(QStringLiteral("NumbravaApp")));
    QCOMPARE(kindAt(iniPath()), QStringLiteral("pipe"));
    // QDir::System is needed for the pipe to be listed. A single entry shows that no lock or
    // temporary file was made on the way.
    QCOMPARE(QDir(m_pRoot->filePath(QStringLiteral("NumbravaApp")))
                 .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("NumbravaApp.ini")});
}

void TestUnreadableSettings::unreadableIsSetAside_data()
{
    // The setup chooses what is placed at the path, and the kind is what kindAt() must find under
    // the new name. A moved dangling link must still be a link, for example.
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("kind");
    QTest::newRow("a string list of 2^28 items") << QStringLiteral("stringlist") << "file";
    QTest::newRow("a list of 2^31 - 1 items") << QStringLiteral("list") << "file";
    QTest::newRow("a named pipe") << QStringLiteral("pipe") << "pipe";
    QTest::newRow("a socket") << QStringLiteral("socket") << "socket";
    QTest::newRow("a folder") << QStringLiteral("folder") << "folder";
    QTest::newRow("a link to nothing") << QStringLiteral("dangling") << "link";
}

// The thing is kept as it was under the new name, and a store then reads
// the game's file as empty, without waiting or throwing.
void TestUnreadableSettings::unreadableIsSetAside()
{
    QFETCH(QString, setup);
    QFETCH(QString, kind);
    // The valid score after the bad value shows that the file is moved whole and not cut at the
    // damage. Rows that place no file leave these bytes unused.
    const QByteArray damaged = "[Notes]\n" +
        (setup == QLatin1String("list") ? hugeList : hugeStringList) +
        "[GameAlgorithm]\nGameAlgorithm4x4score=12\n";
    if (setup == QLatin1String("pipe"))
        QVERIFY(::mkfifo(QFile::encodeName(iniPath()).constData(), 0600) == 0);
    else if (setup == QLatin1String("socket"))
        QVERIFY(makeSocket(iniPath()));
    else if (setup == QLatin1String("folder"))
        QVERIFY(QDir().mkpath(iniPath()));
    else if (setup == QLatin1String("dangling"))
        QVERIFY(QFile::link(m_pRoot->filePath(QStringLiteral("gone")), iniPath()));
    else
        QVERIFY(writeFile(iniPath(), damaged));

    const QString aside = iniPath() + QStringLiteral(".unreadable");
    QCOMPARE(setAsideUnreadableSettings(iniPath()), QStringList{aside});
    QCOMPARE(kindAt(aside), kind);
    // Only a regular file has bytes to compare, and reading the moved pipe would block.
    if (kind == QLatin1String("file"))
        QCOMPARE(fileBytes(aside), damaged);
    QCOMPARE(kindAt(iniPath()), QStringLiteral("nothing"));

    const QSettings store(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("NumbravaApp"),
                          QStringLiteral("NumbravaApp"));
    // allKeys() also lists keys from the fallback files, the organisation's among them, so an
    // empty list says that none of those added any.
    QVERIFY(store.allKeys().isEmpty());
    // The next start finds nothing to set aside.
    QVERIFY(setAsideUnreadableSettings(iniPath()).isEmpty());
}

void TestUnreadableSettings::takenNamesAreKept()
{
    QVERIFY(writeFile(iniPath() + QStringLiteral(".unreadable"), "first"));
    // QFile::exists() follows links and says false for this one, so a search for a free name that
    // relied on it would take -2 as free. The expected answer is -3.
    QVERIFY(QFile::link(m_pRoot->filePath(QStringLiteral("gone")),
                        iniPath() + QStringLiteral(".unreadable-2")));
    QVERIFY(::mkfifo(QFile::encodeName(iniPath()).constData(), 0600) == 0);

    QCOMPARE(setAsideUnreadableSettings(iniPath()),
             QStringList{iniPath() + QStringLiteral(".unreadable-3")});
    // A plain POSIX rename() silently replaces its target, so both earlier things are checked for
    // having survived.
    QCOMPARE(fileBytes(iniPath() + QStringLiteral(".unreadable")), QByteArray("first"));
    QCOMPARE(kindAt(iniPath() + QStringLiteral(".unreadable-2")), QStringLiteral("link"));
}

// A good file stays, and the window's store, which opens it after the check
// and takes the toolkit's copy, still reads UTF-8 text after a byte-order
// mark as a store that read the file itself does.
void TestUnreadableSettings::readableFileStaysAndReadsAsItsOwn()
{
    // Starts with the UTF-8 byte-order mark; c3 a9 is the letter é. Read as Latin-1, those two
    // bytes would become two letters and the last comparison would fail.
    const QByteArray good = "\xef\xbb\xbf[Notes]\nname=caf\xc3\xa9\n";
    QVERIFY(writeFile(iniPath(), good));
    QVERIFY(setAsideUnreadableSettings(iniPath()).isEmpty());
    QCOMPARE(fileBytes(iniPath()), good);
    const QSettings store(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("NumbravaApp"),
                          QStringLiteral("NumbravaApp"));
    QCOMPARE(store.value(QStringLiteral("Notes/name")).toString(), QString::fromUtf8("caf\u00e9"));
}

// The store reads the organisation's file beside the game's folder too. When
// it alone is damaged, the game's good file is read and stays in place.
void TestUnreadableSettings::damageInTheOrganisationsFile_data()
{
    // An empty value asks for a pipe instead of a file.
    QTest::addColumn<QByteArray>("organisationFile");
    QTest::newRow("a damaged value") << QByteArray("[Notes]\n" + hugeStringList);
    QTest::newRow("a named pipe") << QByteArray();
}

void TestUnreadableSettings::damageInTheOrganisationsFile()
{
    QFETCH(QByteArray, organisationFile);
    const QByteArray game = "[GameAlgorithm]\nGameAlgorithm4x4score=12\n";
    QVERIFY(writeFile(iniPath(), game));
    // One level above the game's file, where QSettings looks for values shared by the whole
    // organisation.
    const QString organisationPath = m_pRoot->filePath(QStringLiteral("NumbravaApp.ini"));
    if (organisationFile.isEmpty())
        QVERIFY(::mkfifo(QFile::encodeName(organisationPath).constData(), 0600) == 0);
    else
        QVERIFY(writeFile(organisationPath, organisationFile));

    // Only the game's path is passed in, yet the organisation's file is the one reported: the
    // function works out the second path itself.
    QCOMPARE(setAsideUnreadableSettings(iniPath()),
             QStringList{organisationPath + QStringLiteral(".unreadable")});
    QCOMPARE(fileBytes(iniPath()), game);
    const QSettings store(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("NumbravaApp"),
                          QStringLiteral("NumbravaApp"));
    QCOMPARE(store.value(QStringLiteral("GameAlgorithm/GameAlgorithm4x4score")).toInt(), 12);
}

QTEST_GUILESS_MAIN(TestUnreadableSettings)
#include "tst_unreadablesettings.moc"

#include "settingsfolder.h"
#include "testfiles.h"
#include "unreadablesettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

class TestUnreadableSettings : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void pathIsOnlyComputed();
    void unreadableIsSetAside_data();
    void unreadableIsSetAside();
    void takenNamesAreKept();
    void readableFileStaysAndReadsAsItsOwn();
    void damageInTheOrganisationsFile_data();
    void damageInTheOrganisationsFile();

private:
    QString iniPath() const
    {
        return m_pRoot->filePath(QStringLiteral("NumbravaApp/NumbravaApp.ini"));
    }

    std::unique_ptr<QTemporaryDir> m_pRoot;
};

void TestUnreadableSettings::init()
{
    m_pRoot = std::make_unique<QTemporaryDir>();
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_pRoot->path());
    QVERIFY(QDir(m_pRoot->path()).mkpath(QStringLiteral("NumbravaApp")));
}

// Before the game holds its folder it only works out where the file is.
void TestUnreadableSettings::pathIsOnlyComputed()
{
    QVERIFY(makePipe(iniPath()));
    QCOMPARE(settingsFilePath(), iniPath());
    QCOMPARE(QFileInfo(settingsFilePath()).absolutePath(),
             m_pRoot->filePath(QStringLiteral("NumbravaApp")));
    QCOMPARE(int(typeAt(iniPath())), int(S_IFIFO));
    QCOMPARE(QDir(m_pRoot->filePath(QStringLiteral("NumbravaApp")))
                 .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("NumbravaApp.ini")});
}

void TestUnreadableSettings::unreadableIsSetAside_data()
{
    addUnreadableSettingsRows();
}

// The thing is kept as it was under the new name, and a store then reads
// the game's file as empty, without waiting or throwing.
void TestUnreadableSettings::unreadableIsSetAside()
{
    QFETCH(QString, setup);
    QFETCH(int, type);
    const QByteArray damaged = damagedSettings(setup);
    QVERIFY(placeAt(iniPath(), setup, damaged));

    const QString aside = iniPath() + QStringLiteral(".unreadable");
    QCOMPARE(setAsideUnreadableSettings(iniPath()), QStringList{aside});
    QCOMPARE(int(typeAt(aside)), type);
    if (type == S_IFREG)
        QCOMPARE(fileBytes(aside), damaged);
    QCOMPARE(int(typeAt(iniPath())), 0);

    const QSettings store(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("NumbravaApp"),
                          QStringLiteral("NumbravaApp"));
    QVERIFY(store.allKeys().isEmpty());
    // The next start finds nothing to set aside.
    QVERIFY(setAsideUnreadableSettings(iniPath()).isEmpty());
}

void TestUnreadableSettings::takenNamesAreKept()
{
    QVERIFY(writeFile(iniPath() + QStringLiteral(".unreadable"), "first"));
    QVERIFY(QFile::link(m_pRoot->filePath(QStringLiteral("gone")),
                        iniPath() + QStringLiteral(".unreadable-2")));
    QVERIFY(makePipe(iniPath()));

    QCOMPARE(setAsideUnreadableSettings(iniPath()),
             QStringList{iniPath() + QStringLiteral(".unreadable-3")});
    QCOMPARE(fileBytes(iniPath() + QStringLiteral(".unreadable")), QByteArray("first"));
    QCOMPARE(int(typeAt(iniPath() + QStringLiteral(".unreadable-2"))), int(S_IFLNK));
}

// A good file stays, and the window's store, which opens it after the check
// and takes the toolkit's copy, still reads UTF-8 text after a byte-order
// mark as a store that read the file itself does.
void TestUnreadableSettings::readableFileStaysAndReadsAsItsOwn()
{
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
    QTest::addColumn<QByteArray>("organisationFile");
    QTest::newRow("a damaged value")
        << QByteArray("[Notes]\n" + hugeValue(QStringLiteral("stringlist")));
    QTest::newRow("a named pipe") << QByteArray();
}

void TestUnreadableSettings::damageInTheOrganisationsFile()
{
    QFETCH(QByteArray, organisationFile);
    const QByteArray game = "[GameAlgorithm]\nGameAlgorithm4x4score=12\n";
    QVERIFY(writeFile(iniPath(), game));
    const QString organisationPath = m_pRoot->filePath(QStringLiteral("NumbravaApp.ini"));
    if (organisationFile.isEmpty())
        QVERIFY(makePipe(organisationPath));
    else
        QVERIFY(writeFile(organisationPath, organisationFile));

    QCOMPARE(setAsideUnreadableSettings(iniPath()),
             QStringList{organisationPath + QStringLiteral(".unreadable")});
    QCOMPARE(fileBytes(iniPath()), game);
    const QSettings store(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("NumbravaApp"),
                          QStringLiteral("NumbravaApp"));
    QCOMPARE(store.value(QStringLiteral("GameAlgorithm/GameAlgorithm4x4score")).toInt(), 12);
}

QTEST_GUILESS_MAIN(TestUnreadableSettings)
#include "tst_unreadablesettings.moc"

#include "unusualfiles.h"
#include "x11session.h"

#include <QDir>
#include <QFileInfo>

// The real game started on settings it cannot read: it plays, says so once,
// and keeps what it could not read.
class TestDamagedSettings : public QObject
{
    Q_OBJECT

private slots:
    void startsPlayableAndKeepsTheOldFile_data();
    void startsPlayableAndKeepsTheOldFile();
};

void TestDamagedSettings::startsPlayableAndKeepsTheOldFile_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<int>("type");
    QTest::newRow("a string list of 2^28 items") << QStringLiteral("stringlist") << int(S_IFREG);
    QTest::newRow("a list of 2^31 - 1 items") << QStringLiteral("list") << int(S_IFREG);
    QTest::newRow("a named pipe") << QStringLiteral("pipe") << int(S_IFIFO);
    QTest::newRow("a socket") << QStringLiteral("socket") << int(S_IFSOCK);
    QTest::newRow("a folder") << QStringLiteral("folder") << int(S_IFDIR);
    QTest::newRow("a link to nothing") << QStringLiteral("dangling") << int(S_IFLNK);
}

void TestDamagedSettings::startsPlayableAndKeepsTheOldFile()
{
    QFETCH(QString, setup);
    QFETCH(int, type);
    GameProcess game;
    const QString ini = game.iniPath();
    QVERIFY(QDir().mkpath(QFileInfo(ini).path()));
    // A value of another program, in a group of its own, that claims more
    // items than memory holds; the game's own keys follow it.
    const QByteArray damaged = QByteArray("[Other]\nx=@Variant(") +
        (setup == QLatin1String("list") ? "\\0\\0\\0\\t\\x7f\\xff\\xff\\xff"
                                        : "\\0\\0\\0\\xb\\x10\\0\\0\\0") +
        ")\n[GameAlgorithm]\nGameAlgorithm4x4score=12\n";
    QVERIFY(placeAt(ini, setup, damaged));

    const QString window = game.start();
    QVERIFY2(!window.isEmpty(), "no game window");
    const QString box = GameProcess::xdotool(
        {QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
         QStringLiteral("--name"), QStringLiteral("^Saved games unreadable - Numbrava$")});
    QVERIFY2(!box.isEmpty(), "no word to the player");
    const QString aside = ini + QStringLiteral(".unreadable");
    QCOMPARE(int(typeAt(aside)), type);
    if (type == S_IFREG)
        QCOMPARE(fileBytes(aside), damaged);
    GameProcess::xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), box});
    QVERIFY(xdotoolKey(QStringLiteral("Return")));

    // A fresh game, which plays and is saved in a regular file: one step of
    // a new game scores less than the damaged file's 12.
    GameProcess::xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    QVERIFY(stepUntilSaved(game));
    QCOMPARE(int(typeAt(ini)), int(S_IFREG));
    QVERIFY(game.store()->value(QStringLiteral("GameAlgorithm/GameAlgorithm4x4score")).toInt() <
            12);
    QVERIFY(xdotoolKey(QStringLiteral("Escape")));
    QVERIFY(game.waitForExit());
    QCOMPARE(game.process().exitCode(), 0);

    // The next start has nothing to set aside or to say: the window takes
    // the arrows at once, with no box in front of it.
    const QString again = game.start();
    QVERIFY(!again.isEmpty());
    GameProcess::xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), again});
    QVERIFY(stepUntilSaved(game));
    QCOMPARE(int(typeAt(ini + QStringLiteral(".unreadable-2"))), 0);
    QVERIFY(xdotoolKey(QStringLiteral("Escape")));
    QVERIFY(game.waitForExit());
    QCOMPARE(game.process().exitCode(), 0);
}

QTEST_GUILESS_MAIN(TestDamagedSettings)
#include "tst_damagedsettings.moc"

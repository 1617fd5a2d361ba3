#include "testfiles.h"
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
    addUnreadableSettingsRows();
}

void TestDamagedSettings::startsPlayableAndKeepsTheOldFile()
{
    QFETCH(QString, setup);
    QFETCH(int, type);
    GameProcess game;
    const QString ini = game.iniPath();
    QVERIFY(QDir().mkpath(QFileInfo(ini).path()));
    const QByteArray damaged = damagedSettings(setup);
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

#include "testfiles.h"
#include "x11session.h"

#include <QTemporaryDir>

// The real game where no thread of its own can be made, as when the user's
// limit of processes is reached: the tests' preloaded library refuses every
// thread the C++ library would start, the saves' writer and the side
// panels' reading ahead. The game plays, saves on its GUI thread and quits
// well.
class TestWithoutThreads : public QObject
{
    Q_OBJECT

private slots:
    void playsSavesAndQuits();
};

void TestWithoutThreads::playsSavesAndQuits()
{
    QTemporaryDir files;
    const QString refusal = files.filePath(QStringLiteral("refuse-threads"));
    const QString events = files.filePath(QStringLiteral("events"));
    QVERIFY(writeFile(refusal, QByteArray()));
    GameProcess game;
    // Nothing holds the syncs: the hold file is never made.
    game.holdSyncs(files.filePath(QStringLiteral("no-hold")),
                   files.filePath(QStringLiteral("syncs")));
    game.setVariable(QStringLiteral("NUMBRAVA_REFUSE_THREADS_FILE"), refusal);
    game.setVariable(QStringLiteral("NUMBRAVA_SYNC_ORDER_LOG"), events);

    const QString window = startPlaying(game);
    QVERIFY2(!window.isEmpty(), "no window, or no step saved");
    QVERIFY(fileBytes(events).contains("refuse-thread"));
    QVERIFY(stepUntilSaved(game));
    QVERIFY(stepUntilSaved(game));
    const QString board = savedBoard(game);

    QVERIFY(xdotoolKey(QStringLiteral("Escape")));
    QVERIFY(game.waitForExit());
    QCOMPARE(game.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(game.process().exitCode(), 0);
    QVERIFY(!QFile::exists(game.lockPath()));
    // Esc after the steps saves the same board once more, the last save.
    QCOMPARE(savedBoard(game), board);
    const QList<QByteArray> lines = fileBytes(events).split('\n');
    const QByteArray folder =
        QFile::encodeName(QFileInfo(QFileInfo(game.iniPath()).path()).canonicalFilePath());
    QVERIFY(lines.contains("sync-folder " + folder));
}

QTEST_GUILESS_MAIN(TestWithoutThreads)
#include "tst_withoutthreads.moc"

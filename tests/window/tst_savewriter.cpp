#include "heldsync.h"
#include "paintcounter.h"
#include "savewriter.h"
#include "settingsstore.h"
#include "windowfixture.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <thread>

namespace {

// The test runs with the tests' sync library preloaded (see CMakeLists.txt):
// every sync waits while this file exists, and is logged.
QString holdPath()
{
    return qEnvironmentVariable("NUMBRAVA_HOLD_SYNC_FILE");
}

QString syncLogPath()
{
    return qEnvironmentVariable("NUMBRAVA_SYNC_LOG");
}

void holdSyncs()
{
    QFile(holdPath()).open(QIODevice::WriteOnly);
}

void releaseSyncs()
{
    QFile::remove(holdPath());
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The writer sits in the sync of a save into that folder.
bool heldIn(const QString &folder)
{
    return QTest::qWaitFor(
        [&] { return writesNewFileIn(QCoreApplication::applicationPid(), folder); }, 30000);
}

// Lets the held syncs go a little later, from another thread, and notes
// that it did: whoever waits for the disk must see the note.
class LateRelease
{
public:
    LateRelease()
        : m_thread([this] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            m_bReleased = true;
            releaseSyncs();
        })
    {
    }
    ~LateRelease() { m_thread.join(); }
    bool released() const { return m_bReleased; }

private:
    std::atomic<bool> m_bReleased{false};
    std::thread m_thread;
};

} // namespace

// The saves' writer beside the GUI thread, with a disk made slow on purpose:
// what it writes, in which order, and who waits for it.
class TestSaveWriter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void sameFileAsTheToolkitStoreWrites();
    void burstWhileHeldWritesOnlyTheNewest();
    void waitUntilWrittenWaitsForTheDisk();
    void destructionWritesWhatWaits();
    void failedWriteIsToldAndTheNextOneTries();
    void heldSaveLetsTheGameAnimateThenSavesTheNewest();
};

void TestSaveWriter::initTestCase()
{
    if (holdPath().isEmpty() || syncLogPath().isEmpty())
        QSKIP("run through ctest, which preloads the tests' sync library");
}

void TestSaveWriter::init()
{
    releaseSyncs();
    QFile::remove(syncLogPath());
}

void TestSaveWriter::cleanup()
{
    releaseSyncs();
}

// The program's keys, changed and saved by the store, give the file the
// toolkit's settings store gives for the same changes, byte for byte; keys
// the program does not know are kept.
void TestSaveWriter::sameFileAsTheToolkitStoreWrites()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("store/NumbravaApp.ini"));
    const QString reference = dir.filePath(QStringLiteral("reference/NumbravaApp.ini"));
    {
        QSettings file(path, QSettings::IniFormat);
        file.setValue(QStringLiteral("MainWindow/pAction4x4Checked"), true);
        file.setValue(QStringLiteral("MainWindow/pActionThemeGirls"), false);
        file.setValue(QStringLiteral("GameAlgorithm/GameAlgorithm8x8"), QStringLiteral("8 2 0 4"));
        file.setValue(QStringLiteral("GameAlgorithm/GameAlgorithm8x8score"), 120);
        file.setValue(QStringLiteral("someone's key"), QStringLiteral("kept as it is"));
    }
    QVERIFY(QDir().mkpath(QFileInfo(reference).path()));
    QVERIFY(QFile::copy(path, reference));

    const QList<QPair<QString, QVariant>> changes = {
        {QStringLiteral("MainWindow/pAction4x4Checked"), false},
        {QStringLiteral("MainWindow/pAction16x16Checked"), true},
        {QStringLiteral("GameAlgorithm/GameAlgorithm16x16"), QStringLiteral("16 0 2 2 4")},
        {QStringLiteral("GameAlgorithm/GameAlgorithm16x16score"), 8},
    };
    {
        const QSettings file(path, QSettings::IniFormat);
        SettingsStore store(file);
        QCOMPARE(store.value(QStringLiteral("GameAlgorithm/GameAlgorithm8x8score")).toInt(), 120);
        for (const auto &change : changes)
            store.setValue(change.first, change.second);
        store.save();
        store.waitUntilWritten();
    }
    {
        QSettings toolkit(reference, QSettings::IniFormat);
        for (const auto &change : changes)
            toolkit.setValue(change.first, change.second);
    }
    QCOMPARE(fileBytes(path), fileBytes(reference));
    QVERIFY(fileBytes(path).contains("kept as it is"));
}

// Twenty saves while the disk holds the first: the caller goes on at once,
// then only the first and the newest reach the file, in that order.
void TestSaveWriter::burstWhileHeldWritesOnlyTheNewest()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("NumbravaApp.ini"));
    SaveWriter writer(path);
    QList<QPair<int, bool>> results;
    connect(&writer, &SaveWriter::written, this, [&results](int nSerial, bool bOk) {
        results.append({nSerial, bOk});
    });

    holdSyncs();
    QCOMPARE(writer.write("game 1"), 1);
    QVERIFY(heldIn(dir.path()));
    for (int i = 2; i <= 20; ++i)
        QCOMPARE(writer.write(QByteArray("game ") + QByteArray::number(i)), i);
    QCoreApplication::processEvents();
    QVERIFY(results.isEmpty());
    QVERIFY(!QFile::exists(path));

    releaseSyncs();
    writer.waitUntilWritten();
    QCoreApplication::processEvents();
    QCOMPARE(fileBytes(path), QByteArray("game 20"));
    QCOMPARE(syncedContents(syncLogPath()), QList<QByteArray>({"game 1", "game 20"}));
    QCOMPARE(results, (QList<QPair<int, bool>>{{1, true}, {20, true}}));
}

void TestSaveWriter::waitUntilWrittenWaitsForTheDisk()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("NumbravaApp.ini"));
    SaveWriter writer(path);
    holdSyncs();
    writer.write("the last game");
    QVERIFY(heldIn(dir.path()));
    const LateRelease release;
    writer.waitUntilWritten();
    QVERIFY(release.released());
    QCOMPARE(fileBytes(path), QByteArray("the last game"));
}

// The window's writer goes with the window: it writes what still waits
// before it goes.
void TestSaveWriter::destructionWritesWhatWaits()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("NumbravaApp.ini"));
    std::unique_ptr<LateRelease> release;
    {
        SaveWriter writer(path);
        holdSyncs();
        writer.write("a game");
        QVERIFY(heldIn(dir.path()));
        writer.write("the last game");
        release = std::make_unique<LateRelease>();
    }
    QVERIFY(release->released());
    QCOMPARE(fileBytes(path), QByteArray("the last game"));
}

void TestSaveWriter::failedWriteIsToldAndTheNextOneTries()
{
    QTemporaryDir dir;
    // A plain file stands where the settings folder should be.
    const QString blocker = dir.filePath(QStringLiteral("NumbravaApp"));
    QVERIFY(QFile(blocker).open(QIODevice::WriteOnly));
    const QString path = blocker + QStringLiteral("/NumbravaApp.ini");
    SaveWriter writer(path);
    QList<QPair<int, bool>> results;
    connect(&writer, &SaveWriter::written, this, [&results](int nSerial, bool bOk) {
        results.append({nSerial, bOk});
    });

    writer.write("lost");
    writer.waitUntilWritten();
    QCoreApplication::processEvents();
    QCOMPARE(results, (QList<QPair<int, bool>>{{1, false}}));

    QVERIFY(QFile::remove(blocker));
    writer.write("saved");
    writer.waitUntilWritten();
    QCoreApplication::processEvents();
    QCOMPARE(results, (QList<QPair<int, bool>>{{1, false}, {2, true}}));
    QCOMPARE(fileBytes(path), QByteArray("saved"));
}

// The player steps while the disk holds the save: the field goes on
// painting its frames, the good file stays, and once the disk lets go the
// file holds the newest game.
void TestSaveWriter::heldSaveLetsTheGameAnimateThenSavesTheNewest()
{
    SettingsSandbox sandbox;
    MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    GameField *pField = fieldOf(window);
    QTest::keyClick(pField, Qt::Key_End);
    waitForSaves();
    const QByteArray good = fileBytes(sandbox.iniPath());
    QVERIFY(good.contains("GameAlgorithm4x4="));

    PaintCounter counter;
    pField->installEventFilter(&counter);

    holdSyncs();
    QTest::keyClick(pField, Qt::Key_Left);
    QVERIFY(heldIn(sandbox.folder()));
    // Frames of the step's animation reach the screen while the save waits.
    QTRY_VERIFY_WITH_TIMEOUT(counter.nPaints >= 5, 30000);
    for (int i = 0; i < 20; ++i)
        QTest::keyClick(pField, i % 2 == 0 ? Qt::Key_Up : Qt::Key_Right);
    QCOMPARE(fileBytes(sandbox.iniPath()), good);

    releaseSyncs();
    auto onDisk = sandbox.onDisk();
    QCOMPARE(onDisk->value(QStringLiteral("GameAlgorithm/GameAlgorithm4x4")).toString(),
             pField->game()->toText());
    QCOMPARE(syncedContents(syncLogPath()).last(), fileBytes(sandbox.iniPath()));
    pField->removeEventFilter(&counter);
}

QTEST_MAIN(TestSaveWriter)
#include "tst_savewriter.moc"

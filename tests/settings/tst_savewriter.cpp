#include "heldsync.h"
#include "paintcounter.h"
#include "savewriter.h"
#include "settingsformat.h"
#include "settingsstore.h"
#include "window/windowfixture.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QRect>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <thread>

#include <unistd.h>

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

// Syncs held by a hold file wait while it exists.
void hold(const QString &path)
{
    QFile(path).open(QIODevice::WriteOnly);
}

void release(const QString &path)
{
    QFile::remove(path);
}

// Only the syncs of folders wait while this file exists.
QString folderHoldPath()
{
    return qEnvironmentVariable("NUMBRAVA_HOLD_FOLDER_SYNC_FILE");
}

// Names put in place, syncs and refused threads, one line each, in order.
QString orderLogPath()
{
    return qEnvironmentVariable("NUMBRAVA_SYNC_ORDER_LOG");
}

QStringList orderLog()
{
    QFile file(orderLogPath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLocal8Bit(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

void logEvent(const QString &event)
{
    QFile file(orderLogPath());
    if (file.open(QIODevice::WriteOnly | QIODevice::Append))
        file.write(QFile::encodeName(event) + '\n');
}

// While this file exists the C++ library's threads cannot be made, as when
// the user's limit of processes is reached.
QString refusalPath()
{
    return qEnvironmentVariable("NUMBRAVA_REFUSE_THREADS_FILE");
}

void refuseThreads()
{
    QFile(refusalPath()).open(QIODevice::WriteOnly);
}

void allowThreads()
{
    QFile::remove(refusalPath());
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
            release(holdPath());
        })
    {
    }
    ~LateRelease() { m_thread.join(); }
    bool released() const { return m_bReleased; }

private:
    std::atomic<bool> m_bReleased{false};
    std::thread m_thread;
};

// Whether the process has the folder itself open: a writer that syncs it.
bool holdsFolderOpen(const QString &folder)
{
    const QString fds = QStringLiteral("/proc/self/fd");
    const QByteArray wanted = QFile::encodeName(QFileInfo(folder).canonicalFilePath());
    for (const QString &fd :
         QDir(fds).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)) {
        char target[4096];
        const ssize_t nLength = ::readlink(
            QFile::encodeName(fds + QLatin1Char('/') + fd).constData(), target, sizeof target);
        if (nLength > 0 && QByteArray(target, int(nLength)) == wanted)
            return true;
    }
    return false;
}

// Lets the held folder syncs go from another thread once the writer syncs
// that folder, and notes that it did: whoever waits for the save must see
// the note. It gives up after 30 s, or when it goes, without a note.
class FolderRelease
{
public:
    explicit FolderRelease(const QString &folder)
        : m_thread([this, folder] {
            for (int i = 0; i < 6000 && !m_bStop; ++i) {
                if (holdsFolderOpen(folder)) {
                    m_bReleased = true;
                    release(folderHoldPath());
                    return;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
        })
    {
    }
    ~FolderRelease()
    {
        m_bStop = true;
        m_thread.join();
    }
    bool released() const { return m_bReleased; }

private:
    std::atomic<bool> m_bReleased{false};
    std::atomic<bool> m_bStop{false};
    std::thread m_thread;
};

// The line of the first event at or after nFrom that puts a name at path
// (a link or a rename onto it), or -1.
int putInPlaceAt(const QStringList &events, const QString &path, int nFrom)
{
    for (int i = qMax(nFrom, 0); i < events.size(); ++i) {
        if (events[i] == QStringLiteral("link ") + path ||
            events[i] == QStringLiteral("rename ") + path)
            return i;
    }
    return -1;
}

// A settings file holding some of the game's keys and nOthers keys of
// another program, a few of them of types the file spells tagged. The syncs
// that wrote it are not logged.
QString fileWithOthersKeys(const QTemporaryDir &dir, int nOthers)
{
    const QString path = dir.filePath(QStringLiteral("NumbravaApp.ini"));
    {
        QSettings file(path, QSettings::IniFormat);
        file.setValue(QStringLiteral("GameAlgorithm/GameAlgorithm4x4"), QStringLiteral("4 2 0 0"));
        file.setValue(QStringLiteral("GameAlgorithm/GameAlgorithm4x4score"), 12);
        file.setValue(QStringLiteral("Other/window"), QRect(1, 2, 300, 200));
        file.setValue(QStringLiteral("Other/when"),
                      QDateTime(QDate(2024, 2, 29), QTime(12, 30), Qt::UTC));
        file.setValue(QStringLiteral("Other/recent"), QStringList{"a.txt", "b, c.txt"});
        for (int i = 0; i < nOthers; ++i) {
            file.setValue(QStringLiteral("Other%1/key%2").arg(i % 10).arg(i),
                          QStringLiteral("value %1").arg(i));
        }
    }
    QFile::remove(syncLogPath());
    return path;
}

// A store and beside it what its saves should write: the file's keys with
// every change made before each save.
class MirroredStore
{
public:
    explicit MirroredStore(const QString &path)
        : m_file(path, QSettings::IniFormat)
        , m_expected(readSettings(m_file))
        , m_store(m_file)
    {
    }

    SettingsStore &store() { return m_store; }

    void setValue(const QString &key, const QVariant &value)
    {
        m_store.setValue(key, value);
        m_expected.insert(key, value);
    }

    void save()
    {
        m_store.save();
        m_saves.append(m_expected);
    }

    // The text each save should write, oldest first.
    QList<QByteArray> savedTexts() const
    {
        QList<QByteArray> texts;
        for (const QSettings::SettingsMap &values : m_saves)
            texts.append(iniText(values));
        return texts;
    }

private:
    const QSettings m_file;
    QSettings::SettingsMap m_expected;
    SettingsStore m_store;
    QList<QSettings::SettingsMap> m_saves;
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
    void storeValuesAreTheChangesOverTheFile();
    void storeSaveWritesTheChangesMadeBeforeIt();
    void storeChangesWhileTheWriterMakesTheText();
    void folderIsSyncedAfterTheNameIsInPlaceAndBeforeTheSaveIsTold();
    void waitUntilWrittenWaitsForTheFolderSync();
    void closeWaitsForTheFolderSync();
    void withoutAThreadTheCallerWrites();
    void threadIsMadeOnceOneCanBe();
    void windowWithoutAThreadSavesEveryStep();
};

void TestSaveWriter::initTestCase()
{
    if (holdPath().isEmpty() || syncLogPath().isEmpty())
        QSKIP("run through ctest, which preloads the tests' sync library");
}

void TestSaveWriter::init()
{
    release(holdPath());
    release(folderHoldPath());
    allowThreads();
    QFile::remove(syncLogPath());
    QFile::remove(orderLogPath());
}

void TestSaveWriter::cleanup()
{
    release(holdPath());
    release(folderHoldPath());
    allowThreads();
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

    hold(holdPath());
    QCOMPARE(writer.write("game 1"), 1);
    QVERIFY(heldIn(dir.path()));
    for (int i = 2; i <= 20; ++i)
        QCOMPARE(writer.write(QByteArray("game ") + QByteArray::number(i)), i);
    QCoreApplication::processEvents();
    QVERIFY(results.isEmpty());
    QVERIFY(!QFile::exists(path));

    release(holdPath());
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
    hold(holdPath());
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
        hold(holdPath());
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

    hold(holdPath());
    QTest::keyClick(pField, Qt::Key_Left);
    QVERIFY(heldIn(sandbox.folder()));
    // Frames of the step's animation reach the screen while the save waits.
    QTRY_VERIFY_WITH_TIMEOUT(counter.nPaints >= 5, 30000);
    for (int i = 0; i < 20; ++i)
        QTest::keyClick(pField, i % 2 == 0 ? Qt::Key_Up : Qt::Key_Right);
    QCOMPARE(fileBytes(sandbox.iniPath()), good);

    release(holdPath());
    auto onDisk = sandbox.onDisk();
    QCOMPARE(onDisk->value(QStringLiteral("GameAlgorithm/GameAlgorithm4x4")).toString(),
             pField->game()->toText());
    QCOMPARE(syncedContents(syncLogPath()).last(), fileBytes(sandbox.iniPath()));
    pField->removeEventFilter(&counter);
}

void TestSaveWriter::storeValuesAreTheChangesOverTheFile()
{
    QTemporaryDir dir;
    const QSettings file(fileWithOthersKeys(dir, 0), QSettings::IniFormat);
    SettingsStore store(file);
    const QString score = QStringLiteral("GameAlgorithm/GameAlgorithm4x4score");
    const QString board8 = QStringLiteral("GameAlgorithm/GameAlgorithm8x8");
    QCOMPARE(store.value(score).toInt(), 12);
    QCOMPARE(store.value(QStringLiteral("Other/window")).toRect(), QRect(1, 2, 300, 200));
    QCOMPARE(store.value(board8, QStringLiteral("none")).toString(), QStringLiteral("none"));

    store.setValue(score, 40);
    store.setValue(board8, QStringLiteral("2 0 0 4"));
    QCOMPARE(store.value(score).toInt(), 40);
    QCOMPARE(store.value(board8, QStringLiteral("none")).toString(), QStringLiteral("2 0 0 4"));
    QCOMPARE(store.value(QStringLiteral("Other/window")).toRect(), QRect(1, 2, 300, 200));

    store.save();
    store.setValue(score, 44);
    QCOMPARE(store.value(score).toInt(), 44);
    store.waitUntilWritten();
    QCOMPARE(store.value(score).toInt(), 44);
    QCOMPARE(store.value(board8).toString(), QStringLiteral("2 0 0 4"));
}

// Each save writes the file's keys with the changes made before it, none
// made after it: not those made while it waits on the disk, not even to a
// key it writes. Of the saves made meanwhile, only the newest follows it.
void TestSaveWriter::storeSaveWritesTheChangesMadeBeforeIt()
{
    QTemporaryDir dir;
    const QString path = fileWithOthersKeys(dir, 50);
    MirroredStore mirror(path);
    const QString board = QStringLiteral("GameAlgorithm/GameAlgorithm4x4");
    const QString score = QStringLiteral("GameAlgorithm/GameAlgorithm4x4score");

    mirror.setValue(board, QStringLiteral("4 2 2 0"));
    mirror.setValue(QStringLiteral("MainWindow/pAction4x4Checked"), true);
    mirror.save();
    mirror.store().waitUntilWritten();
    QCOMPARE(fileBytes(path), mirror.savedTexts().last());

    hold(holdPath());
    mirror.setValue(score, 16);
    mirror.save();
    QVERIFY(heldIn(dir.path()));
    mirror.setValue(board, QStringLiteral("8 2 0 0"));
    mirror.setValue(score, 20);
    mirror.save();
    mirror.setValue(QStringLiteral("GameAlgorithm/GameAlgorithm4x4best"), 20);
    mirror.setValue(QStringLiteral("Other/window"), QRect(0, 0, 640, 480));
    mirror.save();
    // Set after the last save, while it waits: for the next save only.
    mirror.setValue(score, 24);
    mirror.setValue(QStringLiteral("Other/recent"), QStringList());
    release(holdPath());
    mirror.store().waitUntilWritten();

    QList<QByteArray> texts = mirror.savedTexts();
    QCOMPARE(syncedContents(syncLogPath()), (QList<QByteArray>{texts[0], texts[1], texts[3]}));
    QCOMPARE(fileBytes(path), texts[3]);
    QVERIFY(fileBytes(path).contains("value 49"));

    mirror.save();
    mirror.store().waitUntilWritten();
    texts = mirror.savedTexts();
    QCOMPARE(fileBytes(path), texts[4]);
    QVERIFY(texts[4] != texts[3]);
}

// Steps as fast as the caller makes them, with a file big enough that the
// writer's thread is still making an earlier save's text while the caller
// changes values: every content written is one a save handed over, in the
// order handed over, the newest last.
void TestSaveWriter::storeChangesWhileTheWriterMakesTheText()
{
    QTemporaryDir dir;
    const QString path = fileWithOthersKeys(dir, 5000);
    MirroredStore mirror(path);
    for (int i = 0; i < 30; ++i) {
        mirror.setValue(QStringLiteral("GameAlgorithm/GameAlgorithm4x4"),
                        QStringLiteral("board %1").arg(i));
        mirror.setValue(QStringLiteral("GameAlgorithm/GameAlgorithm4x4score"), i);
        mirror.setValue(QStringLiteral("MainWindow/pAction4x4Checked"), i % 2 == 0);
        mirror.save();
    }
    mirror.store().waitUntilWritten();

    const QList<QByteArray> texts = mirror.savedTexts();
    const QList<QByteArray> synced = syncedContents(syncLogPath());
    QVERIFY(!synced.isEmpty());
    int nLast = -1;
    for (const QByteArray &content : synced) {
        const int nSave = texts.indexOf(content, nLast + 1);
        QVERIFY2(nSave > nLast, "written content that no later save handed over");
        nLast = nSave;
    }
    QCOMPARE(nLast, texts.size() - 1);
    QCOMPARE(fileBytes(path), texts.last());
}

// A power cut keeps a save only once the folder that holds its name is on
// the disk too: the folder is synced after the file is linked or renamed
// into it, and before the save is told written. A first save into a new
// folder syncs the folder above it as well.
void TestSaveWriter::folderIsSyncedAfterTheNameIsInPlaceAndBeforeTheSaveIsTold()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("NumbravaApp"));
    const QString path = folder + QStringLiteral("/NumbravaApp.ini");
    const QString syncOf =
        QStringLiteral("sync-folder ") + QFileInfo(dir.path()).canonicalFilePath();
    SaveWriter writer(path);
    // Told on the writer's thread, as the save's result leaves it.
    connect(
        &writer, &SaveWriter::written, this,
        [](int nSerial, bool bOk) {
            logEvent(QStringLiteral("written %1 %2").arg(nSerial).arg(bOk));
        },
        Qt::DirectConnection);

    writer.write("the first game");
    writer.waitUntilWritten();
    const QString folderSync =
        QStringLiteral("sync-folder ") + QFileInfo(folder).canonicalFilePath();
    QStringList events = orderLog();
    const int nFirstInPlace = putInPlaceAt(events, path, 0);
    QVERIFY2(nFirstInPlace >= 0, qPrintable(events.join(QLatin1Char('|'))));
    QVERIFY2(events.indexOf(syncOf) >= 0 && events.indexOf(syncOf) < nFirstInPlace,
             qPrintable(events.join(QLatin1Char('|'))));
    const int nFirstSync = events.indexOf(folderSync, nFirstInPlace);
    QVERIFY2(nFirstSync > nFirstInPlace, qPrintable(events.join(QLatin1Char('|'))));
    QCOMPARE(events.indexOf(QStringLiteral("written 1 1")), nFirstSync + 1);

    // A save over the file renames the new one onto it.
    writer.write("the second game");
    writer.waitUntilWritten();
    events = orderLog();
    const int nSecondInPlace = putInPlaceAt(events, path, nFirstSync + 1);
    QVERIFY2(nSecondInPlace > nFirstSync, qPrintable(events.join(QLatin1Char('|'))));
    const int nSecondSync = events.indexOf(folderSync, nSecondInPlace);
    QVERIFY2(nSecondSync > nSecondInPlace, qPrintable(events.join(QLatin1Char('|'))));
    QCOMPARE(events.indexOf(QStringLiteral("written 2 1")), nSecondSync + 1);
    QCOMPARE(fileBytes(path), QByteArray("the second game"));
}

void TestSaveWriter::waitUntilWrittenWaitsForTheFolderSync()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("NumbravaApp.ini"));
    SaveWriter writer(path);
    QList<QPair<int, bool>> results;
    connect(&writer, &SaveWriter::written, this, [&results](int nSerial, bool bOk) {
        results.append({nSerial, bOk});
    });
    hold(folderHoldPath());
    writer.write("the last game");
    const FolderRelease release(dir.path());
    writer.waitUntilWritten();
    QVERIFY(release.released());
    QCoreApplication::processEvents();
    QCOMPARE(results, (QList<QPair<int, bool>>{{1, true}}));
    QCOMPARE(fileBytes(path), QByteArray("the last game"));
}

// The window closes once the close save's folder is synced, not before.
void TestSaveWriter::closeWaitsForTheFolderSync()
{
    SettingsSandbox sandbox;
    MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    GameField *pField = fieldOf(window);
    QTest::keyClick(pField, Qt::Key_End);
    waitForSaves();
    QVERIFY(QFile::exists(sandbox.iniPath()));

    hold(folderHoldPath());
    const QString board = pField->game()->toText();
    const FolderRelease release(sandbox.folder());
    window.close();
    QVERIFY(release.released());
    QCOMPARE(sandbox.onDisk()->value(QStringLiteral("GameAlgorithm/GameAlgorithm4x4")).toString(),
             board);
}

// No thread can be made: the writer writes each content on the caller's
// thread as it is handed over, synced and its folder too, and tells the
// result from the event loop, after the caller has the save's number.
void TestSaveWriter::withoutAThreadTheCallerWrites()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("NumbravaApp.ini"));
    refuseThreads();
    SaveWriter writer(path);
    QVERIFY(orderLog().contains(QStringLiteral("refuse-thread std")));
    QList<QPair<int, bool>> results;
    connect(&writer, &SaveWriter::written, this, [&results](int nSerial, bool bOk) {
        results.append({nSerial, bOk});
    });

    QCOMPARE(writer.write("game 1"), 1);
    QCOMPARE(fileBytes(path), QByteArray("game 1"));
    QVERIFY(results.isEmpty());
    QCoreApplication::processEvents();
    QCOMPARE(results, (QList<QPair<int, bool>>{{1, true}}));
    QVERIFY(orderLog().contains(QStringLiteral("sync-folder ") +
                                QFileInfo(dir.path()).canonicalFilePath()));

    QCOMPARE(writer.write("game 2"), 2);
    QCOMPARE(fileBytes(path), QByteArray("game 2"));
    writer.waitUntilWritten();
    QCoreApplication::processEvents();
    QCOMPARE(results, (QList<QPair<int, bool>>{{1, true}, {2, true}}));
    QCOMPARE(syncedContents(syncLogPath()), QList<QByteArray>({"game 1", "game 2"}));
}

// A thread that could not be made at first is made by a later save, once
// one can be: the caller goes on while the disk holds that save.
void TestSaveWriter::threadIsMadeOnceOneCanBe()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("NumbravaApp.ini"));
    refuseThreads();
    SaveWriter writer(path);
    writer.write("on the caller's thread");
    QCOMPARE(fileBytes(path), QByteArray("on the caller's thread"));

    allowThreads();
    hold(holdPath());
    writer.write("on the writer's thread");
    QVERIFY(heldIn(dir.path()));
    QCOMPARE(fileBytes(path), QByteArray("on the caller's thread"));
    release(holdPath());
    writer.waitUntilWritten();
    QCOMPARE(fileBytes(path), QByteArray("on the writer's thread"));
}

// The game plays on without a writer thread: every step, size switch and
// the close are saved, and the status line tells the switch's save as ever.
void TestSaveWriter::windowWithoutAThreadSavesEveryStep()
{
    SettingsSandbox sandbox;
    refuseThreads();
    MainWindow window;
    QVERIFY(orderLog().contains(QStringLiteral("refuse-thread std")));
    QCOMPARE(window.statusBar()->currentMessage(),
             QStringLiteral("Switch to game 4x4 (auto-save ok)"));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    GameField *pField = fieldOf(window);
    QTest::keyClick(pField, Qt::Key_End);
    QCOMPARE(sandbox.onDisk()->value(QStringLiteral("GameAlgorithm/GameAlgorithm4x4")).toString(),
             pField->game()->toText());

    findAction(window, QStringLiteral("Game 8x8, target 8192"))->trigger();
    QTRY_COMPARE(window.statusBar()->currentMessage(),
                 QStringLiteral("Switch to game 8x8 (auto-save ok)"));
    QCOMPARE(sandbox.onDisk()->value(QStringLiteral("MainWindow/pAction8x8Checked")).toBool(),
             true);
    const QString board = fieldOf(window)->game()->toText();
    window.close();
    QCOMPARE(sandbox.onDisk()->value(QStringLiteral("GameAlgorithm/GameAlgorithm8x8")).toString(),
             board);
}

QTEST_MAIN(TestSaveWriter)
#include "tst_savewriter.moc"

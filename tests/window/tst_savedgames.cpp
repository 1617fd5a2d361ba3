/*
 * Checks how the main window loads, keeps and saves its games and check marks, driving a real
 * window on a settings file inside a sandbox. A test fills the file with storeGame or raw bytes,
 * builds a window that reads it on construction, acts through menu actions and key clicks, then
 * compares the fields, the status bar and the stored keys. The sandbox has to exist before the
 * window, and being declared first it is also destroyed after it. Failures come at two depths:
 * FailingWindow throws out of the guarded methods, while blockStore makes the file itself
 * impossible to write. waitForSaves stands between an action and the checks that need its save
 * finished.
 */
#include "boardfixture.h"
#include "constanttexts.h"
#include "settingsfolder.h"
#include "unreadablesettings.h"
#include "windowfixture.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QStatusBar>
#include <QtTest>

#include <stdexcept>

namespace {

// A window whose guarded reading or writing fails, as a broken store or an
// exhausted memory would make it fail.
class FailingWindow : public MainWindow
{
public:
    // The flags are set after construction and may be flipped while the window lives, even from a
    // timer while an error box is open.
    bool bFailReading = false;
    bool bFailWriting = false;

protected:
    // Throws before the base method runs, so no part of the stored game has been read when the
    // error surfaces. A call from MainWindow's own constructor would reach the base version, since
    // C++ does not dispatch to a derived class that is not built yet; the load at start cannot be
    // made to fail this way.
    void readSavedGame(int nSize) override
    {
        if (bFailReading)
            throw std::runtime_error("unreadable board");
        MainWindow::readSavedGame(nSize);
    }
    // Throws in place of the base method, so that method adds no game key to the store while
    // bFailWriting is set.
    void writeSavedGame() override
    {
        if (bFailWriting)
            throw std::runtime_error("disk gone");
        MainWindow::writeSavedGame();
    }
};

// Writes one saved game as the window would find it. The board goes in as plain text and is not
// checked, so tests can pass broken ones. For nSize 8 the keys are GameAlgorithm8x8 and the same
// name followed by score, best and btile. The tile key that the window writes as well is left out.
void storeGame(const SettingsSandbox &sandbox, int nSize, const QString &board, int nScore,
               int nBest, int nBestTile)
{
    auto store = sandbox.store();
    store->beginGroup(QStringLiteral("GameAlgorithm"));
    // The single arg() fills both %1 places, so 4 gives GameAlgorithm4x4.
    const QString key = QStringLiteral("GameAlgorithm%1x%1").arg(nSize);
    store->setValue(key, board);
    store->setValue(key + QStringLiteral("score"), nScore);
    store->setValue(key + QStringLiteral("best"), nBest);
    store->setValue(key + QStringLiteral("btile"), nBestTile);
    store->endGroup();
}

// Something the settings store cannot write through, even for root: the
// store's folder as a plain file, or its file as a folder.
void blockStore(const SettingsSandbox &sandbox, bool bFolderIsFile)
{
    // Both ways rest on the file system's kinds of entry rather than on permissions, which root
    // would bypass. The old entry has to go first, as a file and a folder cannot share one name.
    if (bFolderIsFile) {
        QDir(sandbox.folder()).removeRecursively();
        QFile(sandbox.folder()).open(QIODevice::WriteOnly);
    } else {
        QFile::remove(sandbox.iniPath());
        // mkpath also creates the missing parent folders, so this works in a sandbox nothing has
        // written to yet.
        QDir().mkpath(sandbox.iniPath());
    }
}

// Undoes blockStore and must get the same flag. It removes only the obstacle: afterwards there is
// no settings file, and in the first case no settings folder either, so the next save has to
// create them.
void unblockStore(const SettingsSandbox &sandbox, bool bFolderIsFile)
{
    if (bFolderIsFile)
        QFile::remove(sandbox.folder());
    else
        QDir(sandbox.iniPath()).removeRecursively();
}

// Counts the cells that are not 0, the value of an empty cell. New boards are expected to hold one
// tile for every eight cells: 2 on 4x4, 8 on 8x8, 32 on 16x16 and 128 on 32x32.
int tileCount(const GameAlgorithm &game)
{
    int nTiles = 0;
    for (int v : valuesOf(game))
        nTiles += v != 0 ? 1 : 0;
    return nTiles;
}

} // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data supplies the rows for the
// test of the same name. The tests share no state, as each one builds its own sandbox and window.
class TestSavedGames : public QObject
{
    Q_OBJECT

private slots:
    void emptyStoreStartsFourByFourAndFirstSaveWritesEveryKey();
    void switchingSizesKeepsEveryGame();
    void switchMessageNamesTheSize();
    void invalidStoredBoard_data();
    void invalidStoredBoard();
    void bestFollowsScoreAtNextSave();
    void bestTileFollowsBoard();
    void editedNumbersNeverOverflow();
    void noCheckedSizePlaysSizeThirtyTwo();
    void editedFileReadsAsTheToolkitReadsIt_data();
    void editedFileReadsAsTheToolkitReadsIt();
    void themeSwitchSavesEverything();
    void unreadableGameRecoversWithNewGame();
    void unwritableGameReportsAndStillSavesCheckMarks();
    void unwritableStoreIsReported_data();
    void unwritableStoreIsReported();
    void saveWhileErrorBoxIsOpenKeepsTheGroups_data();
    void saveWhileErrorBoxIsOpenKeepsTheGroups();
    void closeWhileLoseBoxIsOpenIsTheLastSave();
};

void TestSavedGames::emptyStoreStartsFourByFourAndFirstSaveWritesEveryKey()
{
    // Nothing is stored here, so the checks below pin the defaults: the 4x4 mark counts as set
    // when its key is missing, the other two sizes as not set.
    SettingsSandbox sandbox;
    MainWindow window;

    QVERIFY(findAction(window, QStringLiteral("Game 4x4, target 2048"))->isChecked());
    QVERIFY(!findAction(window, QStringLiteral("Game 8x8, target 8192"))->isChecked());
    QVERIFY(!findAction(window, QStringLiteral("Game 16x16, target 32768"))->isChecked());
    QVERIFY(findAction(window, QStringLiteral("Colors 'Professional'"))->isChecked());
    QVERIFY(!findAction(window, QStringLiteral("Colors 'Classic'"))->isChecked());
    QCOMPARE(fieldOf(window)->game()->size(), 4);
    QCOMPARE(tileCount(*fieldOf(window)->game()), 2);
    QCOMPARE(scoreBarOf(window)->lineEditScore()->text(), QStringLiteral("0"));
    QCOMPARE(scoreBarOf(window)->lineEditBest()->text(), QStringLiteral("0"));
    // Loading alone writes nothing.
    QVERIFY(!QFile::exists(sandbox.iniPath()));

    // Closing is what saves. The window object lives on the stack, so its field can still be
    // compared with the store afterwards.
    window.close();

    auto store = sandbox.store();
    // The whole list is compared, so a stray third group would fail the test as well as a missing
    // one.
    QCOMPARE(store->childGroups(),
             (QStringList{QStringLiteral("GameAlgorithm"), QStringLiteral("MainWindow")}));
    store->beginGroup(QStringLiteral("MainWindow"));
    QCOMPARE(
        store->childKeys(),
        (QStringList{QStringLiteral("pAction16x16Checked"), QStringLiteral("pAction4x4Checked"),
                     QStringLiteral("pAction8x8Checked"), QStringLiteral("pActionThemeClassic"),
                     QStringLiteral("pActionThemeGirls")}));
    QCOMPARE(store->value(QStringLiteral("pAction4x4Checked")).toBool(), true);
    QCOMPARE(store->value(QStringLiteral("pActionThemeClassic")).toBool(), false);
    // Without this the next beginGroup would nest, and the keys would be looked up under
    // MainWindow/GameAlgorithm.
    store->endGroup();
    store->beginGroup(QStringLiteral("GameAlgorithm"));
    QCOMPARE(store->childKeys(),
             (QStringList{
                 QStringLiteral("GameAlgorithm4x4"), QStringLiteral("GameAlgorithm4x4best"),
                 QStringLiteral("GameAlgorithm4x4btile"), QStringLiteral("GameAlgorithm4x4score"),
                 QStringLiteral("GameAlgorithm4x4tile")}));
    const QString board = store->value(QStringLiteral("GameAlgorithm4x4")).toString();
    QCOMPARE(board, fieldOf(window)->game()->toText());
    // The text holds the size and then the 16 cells, which makes 17 numbers.
    QCOMPARE(board.split(QLatin1Char(' ')).size(), 17);
    QVERIFY(board.startsWith(QStringLiteral("4 ")));
    QCOMPARE(store->value(QStringLiteral("GameAlgorithm4x4tile")).toInt(),
             fieldOf(window)->game()->maxTile());
}

void TestSavedGames::switchingSizesKeepsEveryGame()
{
    SettingsSandbox sandbox;
    // The first Left can merge the two 2s, which lifts the score above the stored 120. The stored
    // best tile of 128 is larger than the 64 on the board, so finding 128 at the end shows that
    // the record was kept and not recomputed from the board.
    storeGame(sandbox, 4, boardText(4, {2, 2, 4, 8, 0, 0, 0, 64}), 120, 300, 128);
    MainWindow window;
    for (Qt::Key key : {Qt::Key_Left, Qt::Key_Up, Qt::Key_Right, Qt::Key_Left})
        QTest::keyClick(fieldOf(window), key);
    const QString board = fieldOf(window)->game()->toText();
    const int nScore = fieldOf(window)->game()->score();
    QVERIFY(nScore > 120);
    QCOMPARE(scoreBarOf(window)->lineEditScore()->text(), QString::number(nScore));

    findAction(window, QStringLiteral("Game 8x8, target 8192"))->trigger();
    QCOMPARE(fieldOf(window)->game()->size(), 8);
    QCOMPARE(scoreBarOf(window)->lineEditScore()->text(), QStringLiteral("0"));
    // A move in the 8x8 game must leave the waiting 4x4 game alone; its board text and score are
    // compared after switching back.
    QTest::keyClick(fieldOf(window), Qt::Key_Down);

    findAction(window, QStringLiteral("Game 4x4, target 2048"))->trigger();
    QCOMPARE(fieldOf(window)->game()->size(), 4);
    QCOMPARE(fieldOf(window)->game()->toText(), board);
    QCOMPARE(fieldOf(window)->game()->score(), nScore);
    QCOMPARE(scoreBarOf(window)->lineEditScore()->text(), QString::number(nScore));
    // The moves may or may not bring the score past the stored best of 300, hence the larger of
    // the two.
    QCOMPARE(scoreBarOf(window)->lineEditBest()->text(), QString::number(qMax(300, nScore)));
    window.close();
    QCOMPARE(sandbox.store()->value(QStringLiteral("GameAlgorithm/GameAlgorithm4x4btile")).toInt(),
             128);
}

void TestSavedGames::switchMessageNamesTheSize()
{
    SettingsSandbox sandbox;
    MainWindow window;
    // The start message is already there when the constructor returns. After a switch the text
    // also tells how the save went, so it is compared only after waitForSaves.
    QCOMPARE(window.statusBar()->currentMessage(),
             QStringLiteral("Switch to game 4x4 (auto-save ok)"));
    findAction(window, QStringLiteral("Game 16x16, target 32768"))->trigger();
    waitForSaves();
    QCOMPARE(window.statusBar()->currentMessage(),
             QStringLiteral("Switch to game 16x16 (auto-save ok)"));
    QCOMPARE(fieldOf(window)->game()->size(), 16);
    QCOMPARE(tileCount(*fieldOf(window)->game()), 32);
}

void TestSavedGames::invalidStoredBoard_data()
{
    QTest::addColumn<QString>("board");
    QTest::addColumn<std::vector<int>>("restored"); // empty: a new board

    // Splitting the board text puts the size at index 0 and the cells after it. Dropping the last
    // entry therefore leaves the size and 15 cells, one too few for a 4x4 board.
    QStringList fifteen = boardText(4, {2, 4}).split(QLatin1Char(' '));
    fifteen.removeLast();
    QStringList unreadable = boardText(4, {2, 4, 8, 16}).split(QLatin1Char(' '));
    // Index 3 is the third cell, the 8. Only that cell is expected to come back as 0, while 2, 4
    // and 16 keep their places; a wrong count or size instead discards the whole board.
    unreadable[3] = QStringLiteral("eight");

    QTest::newRow("15 numbers") << fifteen.join(QLatin1Char(' ')) << std::vector<int>();
    QTest::newRow("another size") << boardText(8, {2, 4, 8}) << std::vector<int>();
    QTest::newRow("size 32") << QStringLiteral("32 2 4") << std::vector<int>();
    QTest::newRow("a cell not a number")
        << unreadable.join(QLatin1Char(' '))
        << std::vector<int>{2, 4, 0, 16, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
}

void TestSavedGames::invalidStoredBoard()
{
    QFETCH(QString, board);
    QFETCH(std::vector<int>, restored);
    SettingsSandbox sandbox;
    // Each row goes under the 4x4 key, so a text that begins with 8 or 32 contradicts the key it
    // is stored under.
    storeGame(sandbox, 4, board, 500, 300, 64);

    MainWindow window;

    const GameAlgorithm &game = *fieldOf(window)->game();
    QCOMPARE(game.size(), 4);
    if (restored.empty())
        QCOMPARE(tileCount(game), 2);
    else
        QCOMPARE(valuesOf(game), restored);
    // The rest of the saved game is restored all the same.
    QCOMPARE(game.score(), 500);
    QCOMPARE(scoreBarOf(window)->lineEditScore()->text(), QStringLiteral("500"));
    // The best stays at 300 beside a score of 500, because loading alone does not raise it.
    QCOMPARE(scoreBarOf(window)->lineEditBest()->text(), QStringLiteral("300"));
}

void TestSavedGames::bestFollowsScoreAtNextSave()
{
    SettingsSandbox sandbox;
    // A stored best below the stored score: 300 is shown until a save, which raises the field and
    // the key to 500. The best tile of 4 stays, as the board's only tile is a 2.
    storeGame(sandbox, 4, boardText(4, {2}), 500, 300, 4);
    MainWindow window;
    QCOMPARE(scoreBarOf(window)->lineEditBest()->text(), QStringLiteral("300"));

    window.close();

    QCOMPARE(scoreBarOf(window)->lineEditBest()->text(), QStringLiteral("500"));
    auto store = sandbox.store();
    QCOMPARE(store->value(QStringLiteral("GameAlgorithm/GameAlgorithm4x4best")).toInt(), 500);
    QCOMPARE(store->value(QStringLiteral("GameAlgorithm/GameAlgorithm4x4score")).toInt(), 500);
    QCOMPARE(store->value(QStringLiteral("GameAlgorithm/GameAlgorithm4x4btile")).toInt(), 4);
}

void TestSavedGames::bestTileFollowsBoard()
{
    SettingsSandbox sandbox;
    // The board's 256 is above the stored record of 128, so the save has to raise the record
    // without a move being made.
    storeGame(sandbox, 4, boardText(4, {256, 2}), 10, 20, 128);
    MainWindow window;
    window.close();
    QCOMPARE(sandbox.store()->value(QStringLiteral("GameAlgorithm/GameAlgorithm4x4btile")).toInt(),
             256);
}

void TestSavedGames::editedNumbersNeverOverflow()
{
    SettingsSandbox sandbox;
    // Merging the two tiles makes 1 << 30, or 1073741824, while the score has only 7 points left
    // up to 2147483647, the largest int. The score must stop there instead of wrapping to a
    // negative number. The negative best has to be shown as 0.
    storeGame(sandbox, 4, boardText(4, {1 << 29, 1 << 29}), 2147483640, -7, -64);
    {
        auto store = sandbox.store();
        // Too large for an int, so it has to read as 0. Merely cutting it to 32 bits would give
        // 1215752191, which looks like a real score.
        store->setValue(QStringLiteral("GameAlgorithm/GameAlgorithm8x8score"),
                        QStringLiteral("99999999999"));
    }
    MainWindow window;
    QCOMPARE(scoreBarOf(window)->lineEditBest()->text(), QStringLiteral("0"));

    QTest::keyClick(fieldOf(window), Qt::Key_Left);
    QCOMPARE(fieldOf(window)->game()->score(), 2147483647);
    QCOMPARE(scoreBarOf(window)->lineEditBest()->text(), QStringLiteral("2147483647"));

    findAction(window, QStringLiteral("Game 8x8, target 8192"))->trigger();
    QCOMPARE(fieldOf(window)->game()->score(), 0);
}

void TestSavedGames::noCheckedSizePlaysSizeThirtyTwo()
{
    SettingsSandbox sandbox;
    {
        auto store = sandbox.store();
        // The mark has to be stored as false, since a missing key counts as checked. With no size
        // marked, the window falls back to 32x32.
        store->setValue(QStringLiteral("MainWindow/pAction4x4Checked"), false);
    }
    // Two cells are far too few for 1024, so the board is replaced by a new one with 128 tiles,
    // while score and best are still taken over.
    storeGame(sandbox, 32, QStringLiteral("32 2 2"), 40, 90, 8);

    MainWindow window;
    QCOMPARE(fieldOf(window)->game()->size(), 32);
    QCOMPARE(tileCount(*fieldOf(window)->game()), 128);
    QCOMPARE(scoreBarOf(window)->lineEditScore()->text(), QStringLiteral("40"));
    for (const char *text :
         {"Game 4x4, target 2048", "Game 8x8, target 8192", "Game 16x16, target 32768"})
        QVERIFY(!findAction(window, QLatin1String(text))->isChecked());

    window.close();
    auto store = sandbox.store();
    QCOMPARE(store->value(QStringLiteral("GameAlgorithm/GameAlgorithm32x32")).toString(),
             fieldOf(window)->game()->toText());
    QCOMPARE(store->value(QStringLiteral("GameAlgorithm/GameAlgorithm32x32best")).toInt(), 90);
}

// Files a person edited or another tool touched, started as the program
// starts: the folder looked up first, then the window. The window shows what
// Qt's own INI reader reads, and its save keeps a key it does not know.
void TestSavedGames::editedFileReadsAsTheToolkitReadsIt_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("nSize");
    QTest::addColumn<QString>("score");

    const QByteArray board = boardText(4, {2, 4}).toLatin1();
    const QByteArray sizes = "pAction4x4Checked=false\npAction8x8Checked=true\n";
    QTest::newRow("byte-order mark") << "\xef\xbb\xbf[MainWindow]\n" + sizes << 8 << "0";
    // The replacement also covers the line ends inside sizes, so no line feed is left in the file.
    QTest::newRow("CR line ends") << QByteArray("[MainWindow]\r" + sizes).replace('\n', '\r') << 8
                                  << "0";
    QTest::newRow("spaces and a tab inside the brackets")
        << "[ MainWindow\t]\n" + sizes << 8 << "0";
    // "false" followed by a vertical tab is not "false": the 4x4 mark stays.
    QTest::newRow("vertical tab after false")
        << QByteArray("[MainWindow]\npAction4x4Checked=false\v\npAction8x8Checked=true\n") << 4
        << "0";
    // Four spellings that Qt reads as plain 120: two with a comment after a semicolon, one in
    // quotes and one with a type marker. The spelling also serves as the row's name.
    for (const char *score : {"120 ; note", "120;", "\"120\"", "@String(120)"})
        QTest::newRow(score) << "[GameAlgorithm]\nGameAlgorithm4x4=" + board +
                "\nGameAlgorithm4x4score=" + score +
                '\n' << 4 << "120";
    // The first ten characters are "4 2 4 0 0 ", so the break falls between two cells. The
    // backslash at the line's end joins the halves into one value again.
    QTest::newRow("board over two lines") << "[GameAlgorithm]\nGameAlgorithm4x4=" + board.left(10) +
            "\\\n" + board.mid(10) + "\nGameAlgorithm4x4score=120\n"
                                          << 4 << "120";
    // The quote opened before the 5 is not closed, so the line break does not end the value and
    // the score line becomes part of it. The score key is then missing and reads as 0.
    QTest::newRow("unterminated quote swallows the score")
        << "[GameAlgorithm]\nGameAlgorithm4x4=" + board +
            "\nGameAlgorithm4x4best=\"5\nGameAlgorithm4x4score=120\n"
        << 4 << "0";
}

void TestSavedGames::editedFileReadsAsTheToolkitReadsIt()
{
    QFETCH(QByteArray, file);
    QFETCH(int, nSize);
    QFETCH(QString, score);
    SettingsSandbox sandbox;
    QVERIFY(QDir().mkpath(sandbox.folder()));
    QFile ini(sandbox.iniPath());
    QVERIFY(ini.open(QIODevice::WriteOnly));
    // The group uses the same line ends as the row, so a file with CR ends stays free of line
    // feeds. The leading break keeps its header on a line of its own.
    const QByteArray foreignGroup =
        file.contains('\r') ? "\r[Notes]\rname=caf\xc3\xa9\r" : "\n[Notes]\nname=caf\xc3\xa9\n";
    ini.write(file + foreignGroup);
    ini.close();

    // Qt's own reading of the file, from a copy no store of the program sees.
    const QString copy = sandbox.folder() + QStringLiteral("/edited.copy");
    QVERIFY(QFile::copy(sandbox.iniPath(), copy));
    // The expected name is asked of Qt and not written out, because the row decides what can be
    // read: the open quote can swallow this group too, and the decoding of the two bytes after
    // "caf" is Qt's affair. The separate path matters as QSettings objects on one file share its
    // contents within a process.
    const QVariant name = QSettings(copy, QSettings::IniFormat).value(QStringLiteral("Notes/name"));

    // An empty result means nothing was set aside: odd as these files are, they count as readable
    // and have to stay in place for the window.
    QVERIFY(setAsideUnreadableSettings(settingsFilePath()).isEmpty());
    QCOMPARE(QFileInfo(settingsFilePath()).absolutePath(), sandbox.folder());
    MainWindow window;
    QCOMPARE(fieldOf(window)->game()->size(), nSize);
    QCOMPARE(scoreBarOf(window)->lineEditScore()->text(), score);
    // Only rows that store a 4x4 board can be compared; the others start with a random one.
    if (file.contains("GameAlgorithm4x4="))
        QCOMPARE(fieldOf(window)->game()->toText(), boardText(4, {2, 4}));
    window.close();

    auto store = sandbox.onDisk();
    QCOMPARE(store->value(QStringLiteral("Notes/name")), name);
    // The key is built from the size being played, so the rows with 8 check the 8x8 score that the
    // close has just written.
    QCOMPARE(
        store->value(QStringLiteral("GameAlgorithm/GameAlgorithm%1x%1score").arg(nSize)).toString(),
        score);
}

void TestSavedGames::themeSwitchSavesEverything()
{
    SettingsSandbox sandbox;
    MainWindow window;
    // The window is not closed in this test, so all that is found below was saved by the theme
    // switch itself, including the board and the size mark.
    findAction(window, QStringLiteral("Colors 'Classic'"))->trigger();

    auto store = sandbox.store();
    QCOMPARE(store->value(QStringLiteral("MainWindow/pActionThemeClassic")).toBool(), true);
    QCOMPARE(store->value(QStringLiteral("MainWindow/pActionThemeGirls")).toBool(), false);
    QCOMPARE(store->value(QStringLiteral("MainWindow/pAction4x4Checked")).toBool(), true);
    QCOMPARE(store->value(QStringLiteral("GameAlgorithm/GameAlgorithm4x4")).toString(),
             fieldOf(window)->game()->toText());
}

void TestSavedGames::unreadableGameRecoversWithNewGame()
{
    SettingsSandbox sandbox;
    storeGame(sandbox, 8, boardText(8, {2, 4, 8}), 700, 900, 16);
    FailingWindow window;
    // Has to exist before the action: the box opens and must be closed again within trigger(), as
    // the count is compared right after it.
    BoxCloser closer;
    // Set only now, after the window has loaded its 4x4 game; the switch to 8x8 is the read that
    // fails.
    window.bFailReading = true;

    findAction(window, QStringLiteral("Game 8x8, target 8192"))->trigger();

    QCOMPARE(closer.boxes.size(), 1);
    const SeenBox &box = closer.boxes.first();
    QCOMPARE(box.title, QStringLiteral("Error - Numbrava"));
    // The exception's text appears in the box with a full stop added.
    QCOMPARE(box.text,
             QStringLiteral("<font color='#fd97a2'><b>Numbrava</b></font><br/>has "
                            "detected corrupted game settings:<br/>unreadable board."));
    QCOMPARE(box.informativeText,
             QStringLiteral("<small>Do you try to cheat on your score or game state?<br/>If "
                            "not, report this bug to ") +
                 supportEmailFirst + QStringLiteral(" or ") + supportEmailSecond +
                 QStringLiteral(".</small>"));
    QCOMPARE(box.nButtons, 1);
    QCOMPARE(box.iconPixmap.size(), QSize(100, 100));

    QCOMPARE(fieldOf(window)->game()->size(), 8);
    QCOMPARE(tileCount(*fieldOf(window)->game()), 8);
    QCOMPARE(fieldOf(window)->game()->score(), 0);
    QCOMPARE(scoreBarOf(window)->lineEditScore()->text(), QStringLiteral("0"));
    // The stored best of 900 is not taken over, unlike after a merely invalid board, where score
    // and best survive.
    QCOMPARE(scoreBarOf(window)->lineEditBest()->text(), QStringLiteral("0"));
    // Recovering replaces the game without leaving a second field behind in the window.
    QCOMPARE(window.findChildren<GameField *>().size(), 1);
    waitForSaves();
    QCOMPARE(window.statusBar()->currentMessage(),
             QStringLiteral("Switch to game 8x8 (auto-save ok)"));
    // The store is left alone until the next save.
    QCOMPARE(sandbox.store()->value(QStringLiteral("GameAlgorithm/GameAlgorithm8x8score")).toInt(),
             700);
}

void TestSavedGames::unwritableGameReportsAndStillSavesCheckMarks()
{
    SettingsSandbox sandbox;
    FailingWindow window;
    BoxCloser closer;
    window.bFailWriting = true;

    // The theme switch triggers a save of marks and game. The game part throws, and the new theme
    // mark must reach the store all the same.
    findAction(window, QStringLiteral("Colors 'Classic'"))->trigger();

    QCOMPARE(closer.boxes.size(), 1);
    QCOMPARE(closer.boxes.first().title, QStringLiteral("Error - Numbrava"));
    QCOMPARE(closer.boxes.first().text,
             QStringLiteral("<font color='#fd97a2'><b>Numbrava</b></font><br/>has detected "
                            "internal error:<br/>disk gone."));
    QCOMPARE(closer.boxes.first().informativeText,
             QStringLiteral("<small>Report this bug to ") + supportEmailInternal +
                 QStringLiteral(".</small>"));
    auto store = sandbox.store();
    QCOMPARE(store->value(QStringLiteral("MainWindow/pActionThemeClassic")).toBool(), true);
    // The store was empty at the start, so a game key here could only come from the failed save.
    QVERIFY(!store->contains(QStringLiteral("GameAlgorithm/GameAlgorithm4x4")));
}

void TestSavedGames::unwritableStoreIsReported_data()
{
    QTest::addColumn<bool>("bFolderIsFile");
    QTest::newRow("settings folder is a file") << true;
    QTest::newRow("settings file is a folder") << false;
}

void TestSavedGames::unwritableStoreIsReported()
{
    QFETCH(bool, bFolderIsFile);
    SettingsSandbox sandbox;
    // Blocked before the window is built, so that the start itself has to notice it.
    blockStore(sandbox, bFolderIsFile);
    MainWindow window;
    const QString file = QDir::toNativeSeparators(sandbox.iniPath());
    // The start says at once that saves are off, and a sign stays.
    QCOMPARE(window.statusBar()->currentMessage(),
             QStringLiteral("Switch to game 4x4 (auto-save off: %1 cannot be written)").arg(file));
    auto *pNotSaved = window.statusBar()->findChild<QLabel *>(QStringLiteral("notSaved"));
    QVERIFY(pNotSaved);
    // The window is never shown, so isVisible() would be false for any label in it. isHidden()
    // tells whether the label itself was hidden.
    QVERIFY(!pNotSaved->isHidden());
    QCOMPARE(pNotSaved->text(), QStringLiteral("Not saved"));
    QStringList messages;
    // Connected after the start message, so the list holds only what the actions below cause.
    connect(window.statusBar(), &QStatusBar::messageChanged,
            [&messages](const QString &message) { messages << message; });
    // Counted by exact text. A switch message reports the same failure in other words and does not
    // add to the count.
    const QString failed =
        QStringLiteral("Game not saved (auto-save failed: %1 cannot be written)").arg(file);

    for (Qt::Key key : {Qt::Key_Left, Qt::Key_Up, Qt::Key_Right, Qt::Key_Down}) {
        QTest::keyClick(fieldOf(window), key);
        waitForSaves();
        QVERIFY(!pNotSaved->isHidden());
    }
    findAction(window, QStringLiteral("New game"))->trigger();
    // Told once, not at every step; the sign stays all along.
    waitForSaves();
    // Four key clicks and a new game all met the blocked store, yet the message came once.
    QCOMPARE(messages.count(failed), 1);
    QVERIFY(!pNotSaved->isHidden());

    // The games stay in memory across size switches, and the switch says
    // what became of the save.
    const QString board = fieldOf(window)->game()->toText();
    findAction(window, QStringLiteral("Game 8x8, target 8192"))->trigger();
    waitForSaves();
    QCOMPARE(
        window.statusBar()->currentMessage(),
        QStringLiteral("Switch to game 8x8 (auto-save failed: %1 cannot be written)").arg(file));
    findAction(window, QStringLiteral("Game 4x4, target 2048"))->trigger();
    QCOMPARE(fieldOf(window)->game()->toText(), board);

    // Once the store can be written again, the next save writes everything.
    unblockStore(sandbox, bFolderIsFile);
    // Emptied so that the count below covers only the time after the store was freed.
    messages.clear();
    findAction(window, QStringLiteral("New game"))->trigger();
    waitForSaves();
    QCOMPARE(messages.count(failed), 0);
    QVERIFY(pNotSaved->isHidden());
    auto onDisk = sandbox.onDisk();
    QCOMPARE(onDisk->value(QStringLiteral("GameAlgorithm/GameAlgorithm4x4")).toString(),
             fieldOf(window)->game()->toText());
    // The 4x4 game is the one being played, so this key proves that the save also writes a game
    // that was left while the store was blocked.
    QVERIFY(onDisk->contains(QStringLiteral("GameAlgorithm/GameAlgorithm8x8")));
    findAction(window, QStringLiteral("Game 8x8, target 8192"))->trigger();
    waitForSaves();
    QCOMPARE(window.statusBar()->currentMessage(),
             QStringLiteral("Switch to game 8x8 (auto-save ok)"));

    // A new failure is told again.
    blockStore(sandbox, bFolderIsFile);
    messages.clear();
    // Two failures in a row after a good save: the good save makes the message due again, and the
    // second failure must not repeat it.
    findAction(window, QStringLiteral("New game"))->trigger();
    findAction(window, QStringLiteral("New game"))->trigger();
    waitForSaves();
    QCOMPARE(messages.count(failed), 1);
    QVERIFY(!pNotSaved->isHidden());
    unblockStore(sandbox, bFolderIsFile);
}

// One row for each error box: a failed read while switching size, and a failed write while saving.
void TestSavedGames::saveWhileErrorBoxIsOpenKeepsTheGroups_data()
{
    QTest::addColumn<bool>("bReading");
    QTest::newRow("corrupted-settings box") << true;
    QTest::newRow("internal-error box") << false;
}

void TestSavedGames::saveWhileErrorBoxIsOpenKeepsTheGroups()
{
    QFETCH(bool, bReading);
    SettingsSandbox sandbox;
    storeGame(sandbox, 8, boardText(8, {2, 4, 8}), 700, 900, 16);
    FailingWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTest::keyClick(fieldOf(window), Qt::Key_Left);
    // Kept for the reading row, where the switch to 8x8 leaves this game behind and the close must
    // not lose it.
    const QString board4x4 = fieldOf(window)->game()->toText();

    // While the error box is open, Esc closes the window, which saves.
    QTimer escape;
    escape.setInterval(5);
    QString boardOnClose;
    connect(&escape, &QTimer::timeout, [&] {
        auto *pBox = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        // The timer keeps running, so this guard makes the rest run once: after the close the
        // window is no longer visible and later ticks return here. Otherwise boardOnClose could be
        // overwritten by a later board.
        if (!pBox || !window.isVisible())
            return;
        // Both failures are lifted before the exit, as the save made by the close has to succeed
        // while the first error is still being handled.
        window.bFailReading = window.bFailWriting = false;
        boardOnClose = fieldOf(window)->game()->toText();
        QVERIFY(QMetaObject::invokeMethod(&window, "onTriggeredExit"));
        pBox->button(QMessageBox::Close)->click();
    });
    escape.start();
    // Both branches return only after the box has been closed by the timer. If no box opened, the
    // window would still be visible and the check after the branch would fail.
    if (bReading) {
        window.bFailReading = true;
        findAction(window, QStringLiteral("Game 8x8, target 8192"))->trigger();
    } else {
        window.bFailWriting = true;
        QTest::keyClick(fieldOf(window), Qt::Key_End);
    }
    QVERIFY(!window.isVisible());

    auto onDisk = sandbox.onDisk();
    QCOMPARE(onDisk->childGroups(),
             (QStringList{QStringLiteral("GameAlgorithm"), QStringLiteral("MainWindow")}));
    for (const char *group : {"GameAlgorithm", "MainWindow"}) {
        onDisk->beginGroup(QLatin1String(group));
        // A group left open by the interrupted work would prefix the keys of the save made
        // meanwhile, for example as GameAlgorithm/MainWindow. A subgroup in either group would
        // show that.
        QVERIFY2(onDisk->childGroups().isEmpty(), group);
        onDisk->endGroup();
    }
    // The game being closed is the one in the file.
    const QString key = bReading ? QStringLiteral("GameAlgorithm/GameAlgorithm8x8")
                                 : QStringLiteral("GameAlgorithm/GameAlgorithm4x4");
    QCOMPARE(onDisk->value(key).toString(), boardOnClose);
    // The 8x8 mark tells which branch ran: set after the switch, not set when the 4x4 game was
    // only saved.
    QCOMPARE(onDisk->value(QStringLiteral("MainWindow/pAction8x8Checked")).toBool(), bReading);
    if (bReading)
        QCOMPARE(onDisk->value(QStringLiteral("GameAlgorithm/GameAlgorithm4x4")).toString(),
                 board4x4);
}

// The window closes (the system-wide Esc, the session's end) while the lose
// box is open. The box then ends and starts a new game, which is not saved
// over the lost game the close saved.
void TestSavedGames::closeWhileLoseBoxIsOpenIsTheLastSave()
{
    SettingsSandbox sandbox;
    {
        auto store = sandbox.store();
        // Only the board is stored. The lose box is expected to open on it by itself, as no key is
        // pressed in this test.
        store->setValue(QStringLiteral("GameAlgorithm/GameAlgorithm4x4"),
                        boardText(4, checkerboard(4)));
    }
    MainWindow window;
    window.show();
    // One entry for each finished save, so that a later save shows even if it wrote the same
    // values.
    QList<int> saves;
    connect(window.findChild<SettingsStore *>(), &SettingsStore::saved,
            [&saves](int nSerial) { saves << nSerial; });
    bool bClosedWithBox = false;
    QTimer closer;
    connect(&closer, &QTimer::timeout, [&] {
        auto *pBox = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!pBox)
            return;
        // Stopped first, so the handler cannot run again if closing the window or the box
        // processes events.
        closer.stop();
        // close() returns whether the window accepted it. The box is clicked away only afterwards,
        // so the close happens with the box still open.
        bClosedWithBox = window.close();
        pBox->button(QMessageBox::Close)->click();
    });
    closer.start(5);
    // Waits for both conditions, as the flag is set while the box is still up. The limit of 20
    // seconds applies only if the box does not come or go.
    QTRY_VERIFY_WITH_TIMEOUT(bClosedWithBox && !QApplication::activeModalWidget(), 20000);
    const QString board = boardText(4, checkerboard(4));
    waitForSaves();
    QCOMPARE(sandbox.onDisk()->value(QStringLiteral("GameAlgorithm/GameAlgorithm4x4")).toString(),
             board);
    // The box's new game is in the field, but no save followed the close.
    QVERIFY(fieldOf(window)->game()->toText() != board);
    const int nAfterClose = saves.size();
    // Gives a late save triggered by the new game time to start; waitForSaves then lets it finish,
    // so it would be counted.
    QTest::qWait(100);
    waitForSaves();
    QCOMPARE(saves.size(), nAfterClose);
}

// Supplies main() with the application object that widgets need. The moc file included after it
// holds the meta-object code for the Q_OBJECT class defined in this source file.
QTEST_MAIN(TestSavedGames)
#include "tst_savedgames.moc"

/*
 * Drives a real MainWindow as a player would, through menu actions, key presses and mouse clicks,
 * and checks what its widgets show and what the settings store holds afterwards. Each test builds
 * a SettingsSandbox before its window, so the window is destroyed first and the tests share no
 * window. Triggering a size action replaces the game field, so the tests ask fieldOf again instead
 * of keeping a pointer across a switch. Slots that the window does not offer directly are called
 * by name through the meta-object system.
 */
#include "fakehotkeybackend.h"
#include "field/gamefieldprobe.h"
#include "qxtglobalshortcut_p.h"
#include "windowfixture.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QStatusBar>
#include <QVBoxLayout>
#include <QtTest>

#include <iterator>

namespace {

// These texts must match the menu entries exactly, since they serve as lookup keys for findAction
// as well as names of the data rows.
const char *const sizeTexts[] = {"Game 4x4, target 2048", "Game 8x8, target 8192",
                                 "Game 16x16, target 32768"};
// The order matters: keysWorkWhicheverWidgetHasFocus expects the first entry to be checked when
// bThemeGirls is true and the second when it is false.
const char *const themeTexts[] = {"Colors 'Professional'", "Colors 'Classic'"};

// Counts how many of the named actions are checked, so a result of 1 means that exactly one mark
// of the group is set. Each text must belong to an existing action, because the pointer found is
// used without a test.
int checkedCount(const MainWindow &window, std::initializer_list<const char *> texts)
{
    int nChecked = 0;
    for (const char *text : texts)
        nChecked += findAction(window, QLatin1String(text))->isChecked() ? 1 : 0;
    return nChecked;
}

// Remembers when the watched widget was painted.
class PaintLog : public QObject
{
public:
    // Only installs the filter. The caller has to start the clock before the next paint arrives,
    // because elapsed() has no defined value on a timer that was not started.
    explicit PaintLog(QWidget *pWidget) { pWidget->installEventFilter(this); }

    QList<qint64> paints; // milliseconds since the clock started
    QElapsedTimer clock;

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            paints.append(clock.elapsed());

        // False passes the event on, so the watched widget still paints as usual.
        return false;
    }
};

} // namespace

// Qt Test runs the private slots in the order of declaration. A slot ending in _data fills a table
// first, and its partner then runs once for each row. The class has no fields, so nothing carries
// over from one test to the next through it.
class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void menusAndActions();
    void iconsComeAfterTheFirstFrame();
    void centralStack();
    void exclusiveCheckMarks_data();
    void exclusiveCheckMarks();
    void keysWorkWhicheverWidgetHasFocus();
    void scoreFieldsLeaveTheKeysToTheGame();
    void newGameStartsFreshBoard();
    void themeChangeRepaintsNowAndLater();
    void fieldReportShowsScoreAndSaves();
    void closingSaves_data();
    void closingSaves();
    void bringingToFrontUnminimises();
    void refusedSystemWideEscIsToldOnce();
};

void TestMainWindow::menusAndActions()
{
    SettingsSandbox sandbox;
    MainWindow window;
    QCOMPARE(window.windowTitle(), QStringLiteral("Numbrava"));
    QCOMPARE(window.objectName(), QStringLiteral("mainWindow"));

    QStringList menus;
    for (QAction *pMenu : window.menuBar()->actions())
        menus << pMenu->text();
    // Alt and the underlined letter open a menu.
    QCOMPARE(
        menus,
        (QStringList{QStringLiteral("&Game"), QStringLiteral("&Colors"), QStringLiteral("&Help")}));

    // The rows stand in menu order, from the first entry of Game to the last of Help, because the
    // loop below takes the found texts one by one from the front.
    const struct
    {
        const char *text;
        QKeySequence shortcut;
        bool bCheckable;
    } expected[] = {
        {"Game 4x4, target 2048", QKeySequence(Qt::Key_4), true},
        {"Game 8x8, target 8192", QKeySequence(Qt::Key_8), true},
        {"Game 16x16, target 32768", QKeySequence(Qt::Key_6), true},
        {"New game", QKeySequence(Qt::Key_End), false},
        {"Quit", QKeySequence(Qt::CTRL | Qt::Key_Q), false},
        {"Colors 'Professional'", QKeySequence(Qt::Key_G), true},
        {"Colors 'Classic'", QKeySequence(Qt::Key_C), true},
        {"Game rules", QKeySequence(Qt::Key_F1), false},
        {"About", QKeySequence(), false},
    };
    // The entries of all menus go into one flat list, so their order is checked but not the menu
    // in which each one sits.
    QStringList texts;
    for (QAction *pMenu : window.menuBar()->actions()) {
        for (QAction *pAction : pMenu->menu()->actions()) {
            QVERIFY(!pAction->isSeparator());
            texts << pAction->text();
        }
    }
    // A different count ends the test here, so takeFirst() below never meets an empty list.
    QCOMPARE(texts.size(), int(std::size(expected)));
    for (const auto &action : expected) {
        QCOMPARE(texts.takeFirst(), QLatin1String(action.text));
        QAction *pAction = findAction(window, QLatin1String(action.text));
        QVERIFY2(pAction, action.text);
        QCOMPARE(pAction->shortcut(), action.shortcut);
        QCOMPARE(pAction->isCheckable(), action.bCheckable);
        // Without an action group Qt does not keep the check marks exclusive; the window has to do
        // so itself, which exclusiveCheckMarks tests.
        QVERIFY(!pAction->actionGroup());
        // About has no shortcut, so its context is not compared. The others must work from any
        // focus widget of the application, not just from the menu's own window.
        if (!action.shortcut.isEmpty())
            QCOMPARE(pAction->shortcutContext(), Qt::ApplicationShortcut);
    }
}

// Reading the first picture loads every image plugin: the icons wait until
// the window has painted its first frame.
void TestMainWindow::iconsComeAfterTheFirstFrame()
{
    SettingsSandbox sandbox;
    MainWindow window;
    // Runs what the constructor may have queued, to show that even then no icon is set before the
    // window is shown.
    QCoreApplication::processEvents();
    // setWindowIcon() sets this attribute. Asking windowIcon() instead would not do, since it
    // falls back to the application's icon when the window has none.
    QVERIFY(!window.testAttribute(Qt::WA_SetWindowIcon));

    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY(window.testAttribute(Qt::WA_SetWindowIcon));
    QCOMPARE(window.windowIcon().availableSizes().size(), 6);
    // The application's own icon, favicon.ico's seven pictures, comes with it.
    QCOMPARE(QApplication::windowIcon().availableSizes().size(), 7);
}

void TestMainWindow::centralStack()
{
    SettingsSandbox sandbox;
    MainWindow window;
    // The same layout object is looked at again after the size switch below, so the switch may
    // change its items but not replace it.
    QLayout *pLayout = window.centralWidget()->layout();
    QVERIFY(qobject_cast<QVBoxLayout *>(pLayout));
    QCOMPARE(pLayout->count(), 3);
    QCOMPARE(pLayout->spacing(), 0);
    QCOMPARE(pLayout->contentsMargins(), QMargins());
    QVERIFY(qobject_cast<ScoreBar *>(pLayout->itemAt(0)->widget()));

    auto *pField = qobject_cast<GameField *>(pLayout->itemAt(1)->widget());
    QVERIFY(pField);
    QCOMPARE(pField->objectName(), QStringLiteral("centralWidget"));
    // It asks for a 500 × 500 board and takes less in a small window.
    QCOMPARE(pField->sizeHint(), QSize(500, 500));
    // The minimum is a square whose side the field works out itself, so the test asks for it
    // instead of fixing a number.
    QCOMPARE(pField->minimumSize(),
             QSize(pField->smallestReadableSide(), pField->smallestReadableSide()));
    QCOMPARE(pField->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    QCOMPARE(pField->sizePolicy().verticalPolicy(), QSizePolicy::Expanding);

    auto *pHelp = qobject_cast<QLabel *>(pLayout->itemAt(2)->widget());
    QVERIFY(pHelp);
    QCOMPARE(pHelp->objectName(), QStringLiteral("tinyHelp"));
    QCOMPARE(pHelp->textFormat(), Qt::RichText);
    QCOMPARE(pHelp->alignment(), Qt::AlignRight);
    QCOMPARE(pHelp->text(),
             QStringLiteral("<font color='#fd97a2'><b>Numbrava</b></font> game-play tiny help. "
                            "Game step: keyboard arrows '<b>Left</b>', '<b>Right</b>', "
                            "'<b>Up</b>', '<b>Down</b>' (or corresponding '<b>Mouse "
                            "click-moves</b>'). New game: '<b>End</b>'. Exit & save: "
                            "'<b>Esc</b>'"));

    // A size switch puts the new field in the same place.
    findAction(window, QStringLiteral("Game 8x8, target 8192"))->trigger();
    // Still three items: the old field has left the layout and does not stay beside the new one.
    QCOMPARE(pLayout->count(), 3);
    QCOMPARE(qobject_cast<GameField *>(pLayout->itemAt(1)->widget()), fieldOf(window));
    QVERIFY(qobject_cast<QLabel *>(pLayout->itemAt(2)->widget()));
}

void TestMainWindow::exclusiveCheckMarks_data()
{
    // One row for each size and each theme, five in all, so each item gets a new window and
    // sandbox.
    QTest::addColumn<QString>("action");
    for (const char *text : sizeTexts)
        QTest::newRow(text) << QString::fromLatin1(text);
    for (const char *text : themeTexts)
        QTest::newRow(text) << QString::fromLatin1(text);
}

void TestMainWindow::exclusiveCheckMarks()
{
    QFETCH(QString, action);
    SettingsSandbox sandbox;
    MainWindow window;
    // Twice: the second time the item is already checked, so triggering
    // unchecks it for a moment and the slot checks it again.
    for (int i = 0; i < 2; ++i) {
        findAction(window, action)->trigger();
        QVERIFY(findAction(window, action)->isChecked());
        // Both groups are counted after each trigger, so choosing a theme must also leave one size
        // checked, and the other way round.
        QCOMPARE(checkedCount(window, {sizeTexts[0], sizeTexts[1], sizeTexts[2]}), 1);
        QCOMPARE(checkedCount(window, {themeTexts[0], themeTexts[1]}), 1);
    }
}

void TestMainWindow::keysWorkWhicheverWidgetHasFocus()
{
    SettingsSandbox sandbox;
    MainWindow window;
    window.show();
    window.activateWindow();
    // Shortcuts are delivered only in an active window, so being exposed is not enough here.
    QVERIFY(QTest::qWaitForWindowActive(&window));

    // Each row gives the state after its key and builds on the rows before it. After 8 and 6 the
    // size is 16, C then changes only the theme, and 4 keeps the theme that C chose. Reordering
    // the rows changes the expected values.
    const struct
    {
        Qt::Key key;
        int nSize;
        bool bThemeGirls;
    } presses[] = {
        {Qt::Key_8, 8, true},  {Qt::Key_6, 16, true}, {Qt::Key_C, 16, false},
        {Qt::Key_4, 4, false}, {Qt::Key_G, 4, true},
    };
    for (const auto &press : presses) {
        // Keys go to the score field, not to the game field.
        QLineEdit *pScore = scoreBarOf(window)->lineEditScore();
        // Needed in each round, because a size key in the round before has moved the focus to the
        // new field.
        pScore->setFocus();
        QTest::keyClick(pScore, press.key);
        QCOMPARE(fieldOf(window)->game()->size(), press.nSize);
        QCOMPARE(findAction(window, QLatin1String(themeTexts[0]))->isChecked(), press.bThemeGirls);
        QCOMPARE(findAction(window, QLatin1String(themeTexts[1]))->isChecked(), !press.bThemeGirls);
        // A newly loaded field takes the focus for the arrow keys.
        const bool bSizeKey = press.key != Qt::Key_C && press.key != Qt::Key_G;
        // After C or G the expected value is false: the focus stays in the score field. After a
        // size key the comparison is retried until the new field has the focus.
        QTRY_COMPARE(QApplication::focusWidget() == fieldOf(window), bSizeKey);
    }
}

void TestMainWindow::scoreFieldsLeaveTheKeysToTheGame()
{
    SettingsSandbox sandbox;
    MainWindow window;
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // Keys go where the player's focus is.
    const auto press = [&window](Qt::Key key) {
        // The focus is looked up for each key, so a key follows any change caused by the one
        // before. With no focus widget the window itself gets the key.
        QWidget *pFocus = QApplication::focusWidget();
        QTest::keyClick(pFocus ? pFocus : &window, key);
    };

    for (QLineEdit *pEdit :
         {scoreBarOf(window)->lineEditScore(), scoreBarOf(window)->lineEditBest()}) {
        QTest::mouseClick(pEdit, Qt::LeftButton);
        press(Qt::Key_Tab);
        QVERIFY(!pEdit->hasFocus());

        // One direction alone may leave a board unchanged, so all four are pressed and only the
        // overall result is compared.
        const QString before = fieldOf(window)->game()->toText();
        for (Qt::Key key : {Qt::Key_Left, Qt::Key_Up, Qt::Key_Right, Qt::Key_Down})
            press(key);
        QVERIFY(fieldOf(window)->game()->toText() != before);

        // Puts 64 into the score display, so that the 0 expected after End is a real change even
        // if the four moves merged nothing.
        QMetaObject::invokeMethod(&window, "onFieldChanged", Q_ARG(int, 64));
        press(Qt::Key_End);
        QCOMPARE(window.statusBar()->currentMessage(), QStringLiteral("Start new game"));
        QCOMPARE(scoreBarOf(window)->lineEditScore()->text(), QStringLiteral("0"));
    }

    // A click on the board gives it the keys back.
    fieldOf(window)->clearFocus();
    // The focus was cleared just before, so it can only have come from this click.
    QTest::mouseClick(fieldOf(window), Qt::LeftButton);
    QVERIFY(fieldOf(window)->hasFocus());
}

void TestMainWindow::newGameStartsFreshBoard()
{
    SettingsSandbox sandbox;
    MainWindow window;
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // Ten moves left and ten down, in turn, push the tiles towards one corner so that some of them
    // merge and score.
    for (int i = 0; i < 20; ++i)
        QTest::keyClick(fieldOf(window), i % 2 == 0 ? Qt::Key_Left : Qt::Key_Down);
    // Without points on the board, the zero score after End would prove nothing.
    QVERIFY(fieldOf(window)->game()->score() > 0);

    QTest::keyClick(fieldOf(window), Qt::Key_End);

    QCOMPARE(fieldOf(window)->game()->score(), 0);
    QCOMPARE(scoreBarOf(window)->lineEditScore()->text(), QStringLiteral("0"));
    QCOMPARE(window.statusBar()->currentMessage(), QStringLiteral("Start new game"));
    // The fresh game is saved at once.
    QCOMPARE(sandbox.store()->value(QStringLiteral("GameAlgorithm/GameAlgorithm4x4")).toString(),
             fieldOf(window)->game()->toText());
}

void TestMainWindow::themeChangeRepaintsNowAndLater()
{
    SettingsSandbox sandbox;
    MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    PaintLog log(fieldOf(window));
    log.clock.start();
    // Let the opening animation run out: then only the theme change paints.
    // Its first frames show only the empty board, so a pause in the paints
    // does not tell that it is over.
    QTRY_VERIFY_WITH_TIMEOUT(GameFieldProbe::frame(*fieldOf(window)) > 47, 30000);

    // Drops the animation's paints and sets time zero just before the trigger, so a delay measured
    // from inside the trigger cannot look shorter than it is.
    log.paints.clear();
    log.clock.restart();
    findAction(window, QStringLiteral("Colors 'Classic'"))->trigger();

    // At once: the repaint is there once the posted events are delivered,
    // before any timer could have run.
    QCoreApplication::sendPostedEvents();
    QVERIFY(!log.paints.isEmpty());
    // Emptied again, so that the first entry from here on is the later repaint: one at 103 ms
    // would pass, one at 60 ms would fail.
    log.paints.clear();

    // And again when the 100 ms single shot has fired, never before.
    QTRY_VERIFY_WITH_TIMEOUT(!log.paints.isEmpty(), 30000);
    QVERIFY(log.paints.first() >= 100);
    QVERIFY(!fieldOf(window)->grab().isNull());
}

void TestMainWindow::fieldReportShowsScoreAndSaves()
{
    SettingsSandbox sandbox;
    MainWindow window;
    // The call returns true only if a slot of that name taking an int exists. Window and test
    // share a thread, so the slot has finished when the next line runs.
    QVERIFY(QMetaObject::invokeMethod(&window, "onFieldChanged", Q_ARG(int, 1234)));
    QCOMPARE(scoreBarOf(window)->lineEditScore()->text(), QStringLiteral("1234"));
    // The sandbox starts without a best score, so the first report is also the best one.
    QCOMPARE(scoreBarOf(window)->lineEditBest()->text(), QStringLiteral("1234"));
    auto store = sandbox.store();
    QCOMPARE(store->value(QStringLiteral("GameAlgorithm/GameAlgorithm4x4score")).toInt(), 1234);
    QCOMPARE(store->value(QStringLiteral("GameAlgorithm/GameAlgorithm4x4best")).toInt(), 1234);
}

void TestMainWindow::closingSaves_data()
{
    // Key and modifiers travel as plain ints and are cast back to the Qt types in closingSaves.
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    // The field's own Esc, and Quit's key wherever the focus is.
    QTest::newRow("Esc") << int(Qt::Key_Escape) << int(Qt::NoModifier);
    QTest::newRow("Ctrl+Q") << int(Qt::Key_Q) << int(Qt::ControlModifier);
}

void TestMainWindow::closingSaves()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    SettingsSandbox sandbox;
    MainWindow window;
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(fieldOf(window), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // Checked without waiting: the window must close while the key is being handled.
    QVERIFY(!window.isVisible());
    // Closing only hides the window, which lives on this function's stack, so its field can still
    // be asked for the game to compare with the saved text.
    QCOMPARE(sandbox.store()->value(QStringLiteral("GameAlgorithm/GameAlgorithm4x4")).toString(),
             fieldOf(window)->game()->toText());
}

void TestMainWindow::bringingToFrontUnminimises()
{
    SettingsSandbox sandbox;
    MainWindow window;
    window.showMinimized();
    QTRY_VERIFY(window.isMinimized());

    QVERIFY(QMetaObject::invokeMethod(&window, "onShowWindowTopLevel"));

    // Checked at once, so the slot itself has to clear the minimised state.
    QVERIFY(!window.isMinimized());
    QVERIFY(window.isVisible());
}

// A desktop that refuses the system-wide Esc after the window has started
// is told in the status line, once, and Esc in the window still quits.
void TestMainWindow::refusedSystemWideEscIsToldOnce()
{
    SettingsSandbox sandbox;
    // Installed before the window exists, so that the window's claim for Esc reaches this fake.
    // The inner block ends the window's life while the fake is still in place.
    FakeHotKeyBackend backend;
    QxtGlobalShortcutPrivate::setBackend(&backend);
    {
        MainWindow window;
        window.show();
        QCOMPARE(backend.m_claims.size(), 1);
        const FakeHotKeyBackend::Pair escape = backend.m_claims.first();
        // The spy starts after the window is shown, so messages from its start are not counted.
        QSignalSpy messages(window.statusBar(), SIGNAL(messageChanged(QString)));

        QxtGlobalShortcutPrivate::refuseNative(escape.first, escape.second);
        QCOMPARE(window.statusBar()->currentMessage(),
                 QStringLiteral("The desktop did not grant Esc system-wide: Esc still works in "
                                "this window"));
        // The same refusal a second time must add no message, so the count below stays at 1.
        QxtGlobalShortcutPrivate::refuseNative(escape.first, escape.second);
        QCOMPARE(messages.size(), 1);

        QTest::keyClick(window.findChild<GameField *>(), Qt::Key_Escape);
        QVERIFY(!window.isVisible());
    }
    // The backend is a local object, so the pointer to it is dropped before it goes out of scope.
    QxtGlobalShortcutPrivate::setBackend(nullptr);
}

// Makes the main function with the QApplication that the widgets need. The moc file is included
// below because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"

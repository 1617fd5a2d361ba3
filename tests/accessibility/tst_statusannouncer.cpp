#include "accessibilityrecorder.h"
#include "boardfixture.h"
#include "statusannouncer.h"
#include "window/windowfixture.h"

#include <QMainWindow>
#include <QStatusBar>
#include <QtTest>

namespace {

std::vector<AccessibilityRecorder::Event> shownBy(const QObject *pObject)
{
    std::vector<AccessibilityRecorder::Event> shown;
    for (const AccessibilityRecorder::Event &event : AccessibilityRecorder::events()) {
        if (event.type == QAccessible::ObjectShow && event.object == pObject)
            shown.push_back(event);
    }
    return shown;
}

} // namespace

// What a screen reader hears through the status bar's notification: the
// status line's messages, a field's news, the board on request.
class TestStatusAnnouncer : public QObject
{
    Q_OBJECT

private slots:
    void speaksAsANotificationOfTheStatusBar();
    void newsOfOneTurnIsSpokenAsOne();
    void statusMessagesAreSpoken();
    void nothingIsDoneWhileNoReaderListens();
    void bReadsTheBoardRowByRow();
};

// Orca speaks a notification inside a status bar by its text alone, when it
// shows itself.
void TestStatusAnnouncer::speaksAsANotificationOfTheStatusBar()
{
    AccessibilityRecorder recorder;
    QMainWindow window;
    auto *pAnnouncer = new StatusAnnouncer(window.statusBar());
    window.show();
    AccessibilityRecorder::events().clear();

    pAnnouncer->say(QStringLiteral("Left: 1 merge, +4"));
    QVERIFY(shownBy(pAnnouncer).empty());
    QVERIFY(QTest::qWaitFor([&] { return !shownBy(pAnnouncer).empty(); }));

    QCOMPARE(shownBy(pAnnouncer).size(), std::size_t(1));
    QCOMPARE(shownBy(pAnnouncer).front().name, QStringLiteral("Left: 1 merge, +4"));
    QAccessibleInterface *pNotification = QAccessible::queryAccessibleInterface(pAnnouncer);
    QCOMPARE(pNotification->role(), QAccessible::Notification);
    QCOMPARE(pNotification->parent()->role(), QAccessible::StatusBar);
    QCOMPARE(pNotification->parent()->object(), window.statusBar());
    QCOMPARE(pNotification->childCount(), 0);
    QVERIFY(!pNotification->state().invisible);
    QCOMPARE(pNotification->rect().size(), window.statusBar()->size());
}

// A reader cuts a notification short when the next one comes: what is said in
// one turn of the event loop goes as one, in order.
void TestStatusAnnouncer::newsOfOneTurnIsSpokenAsOne()
{
    AccessibilityRecorder recorder;
    QMainWindow window;
    auto *pAnnouncer = new StatusAnnouncer(window.statusBar());
    AccessibilityRecorder::events().clear();

    pAnnouncer->say(QStringLiteral("Start new game"));
    pAnnouncer->say(QStringLiteral("Row 1: 2, empty."));
    pAnnouncer->say(QStringLiteral("New 2 at row 1, column 1"));
    QVERIFY(QTest::qWaitFor([&] { return !shownBy(pAnnouncer).empty(); }));
    QCoreApplication::processEvents();
    QCOMPARE(shownBy(pAnnouncer).size(), std::size_t(1));
    QCOMPARE(shownBy(pAnnouncer).front().name,
             QStringLiteral("Start new game. Row 1: 2, empty. New 2 at row 1, column 1"));

    // The next turn is news of its own.
    pAnnouncer->say(QStringLiteral("Up: no merges"));
    QVERIFY(QTest::qWaitFor([&] { return shownBy(pAnnouncer).size() == 2; }));
    QCOMPARE(shownBy(pAnnouncer).back().name, QStringLiteral("Up: no merges"));
}

// A message that appears is spoken; one that goes leaves nothing to say.
void TestStatusAnnouncer::statusMessagesAreSpoken()
{
    AccessibilityRecorder recorder;
    QMainWindow window;
    auto *pAnnouncer = new StatusAnnouncer(window.statusBar());
    AccessibilityRecorder::events().clear();

    window.statusBar()->showMessage(QStringLiteral("Switch to game 8x8 (auto-save ok)"), 3000);
    QVERIFY(QTest::qWaitFor([&] { return !shownBy(pAnnouncer).empty(); }));
    QCOMPARE(shownBy(pAnnouncer).back().name, QStringLiteral("Switch to game 8x8 (auto-save ok)"));

    window.statusBar()->clearMessage();
    QTest::qWait(50);
    QCOMPARE(shownBy(pAnnouncer).size(), std::size_t(1));
}

void TestStatusAnnouncer::nothingIsDoneWhileNoReaderListens()
{
    AccessibilityRecorder recorder;
    AccessibilityRecorder::setActive(false);
    QMainWindow window;
    auto *pAnnouncer = new StatusAnnouncer(window.statusBar());
    pAnnouncer->say(QStringLiteral("Left: no merges"));
    window.statusBar()->showMessage(QStringLiteral("Start new game"), 3000);
    QTest::qWait(50);
    QVERIFY(AccessibilityRecorder::events().empty());
    QVERIFY(pAnnouncer->text().isEmpty());
}

// B, wherever the keyboard is in the window, has the whole board read, row
// by row, from the top; the board does not change.
void TestStatusAnnouncer::bReadsTheBoardRowByRow()
{
    SettingsSandbox sandbox;
    const std::vector<int> values{2, 0, 4, 0, 0, 0, 0, 0, 8, 16, 0, 0, 0, 0, 0, 2048};
    sandbox.store()->setValue(QStringLiteral("GameAlgorithm/GameAlgorithm4x4"),
                              boardText(4, values));
    AccessibilityRecorder recorder;
    MainWindow window;
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    auto *pAnnouncer = window.findChild<StatusAnnouncer *>();
    QVERIFY(pAnnouncer);
    QTest::qWait(50);
    AccessibilityRecorder::events().clear();

    auto *pScore = window.findChild<ScoreBar *>()->lineEditScore();
    for (QWidget *pFocus : {static_cast<QWidget *>(window.findChild<GameField *>()),
                            static_cast<QWidget *>(pScore)}) {
        pFocus->setFocus();
        QTest::keyClick(pFocus, Qt::Key_B);
        QVERIFY(QTest::qWaitFor([&] { return !shownBy(pAnnouncer).empty(); }));
        QCOMPARE(shownBy(pAnnouncer).back().name,
                 QStringLiteral("Row 1: 2, empty, 4, empty. Row 2: empty, empty, empty, empty. "
                                "Row 3: 8, 16, empty, empty. Row 4: empty, empty, empty, 2048."));
        AccessibilityRecorder::events().clear();
    }
    QCOMPARE(window.findChild<GameField *>()->game()->toText(), boardText(4, values));
}

QTEST_MAIN(TestStatusAnnouncer)
#include "tst_statusannouncer.moc"

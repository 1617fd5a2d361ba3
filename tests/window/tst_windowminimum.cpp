#include "startup.h"
#include "windowparts.h"

#include <QScreen>
#include <QtTest>

namespace {

const QStringList sizeActions = {QStringLiteral("Game 4x4, target 2048"),
                                 QStringLiteral("Game 8x8, target 8192"),
                                 QStringLiteral("Game 16x16, target 32768")};

void addBoardRows()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("4x4") << sizeActions.at(0);
    QTest::newRow("8x8") << sizeActions.at(1);
    QTest::newRow("16x16") << sizeActions.at(2);
}

// Lets the window lay its parts out for the size it was given.
void settle(MainWindow &window)
{
    QCoreApplication::processEvents();
    window.layout()->activate();
    window.centralWidget()->layout()->activate();
}

} // namespace

// The window on the offscreen platform, whose screen of 800 × 600 takes any
// size it is given, as a window manager would not.
class TestWindowMinimum : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void partsNeverOverlap_data();
    void partsNeverOverlap();
    void minimumFollowsTheBoard();
    void maximisedWindowShowsEveryPart_data();
    void maximisedWindowShowsEveryPart();

private:
    QFile m_styleSheet;
};

void TestWindowMinimum::initTestCase()
{
    // The help line's font comes from the style sheet.
    configureApplication(*qApp, m_styleSheet);
}

void TestWindowMinimum::partsNeverOverlap_data()
{
    addBoardRows();
}

// At every size from the smallest the window takes up to a wide one, the
// parts lie one below the other and the field takes what is left.
void TestWindowMinimum::partsNeverOverlap()
{
    QFETCH(QString, action);
    SettingsSandbox sandbox;
    MainWindow window;
    findAction(window, action)->trigger();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    settle(window);

    const QSize minimum = window.minimumSizeHint().expandedTo(window.minimumSize());
#ifndef Q_OS_WIN
    // The least size the README gives, with a Debian desktop's fonts; Wine
    // has none of Windows' own.
    QVERIFY2(
        minimum.width() <= 480 && minimum.height() <= 360,
        qPrintable(QStringLiteral("minimum %1×%2").arg(minimum.width()).arg(minimum.height())));
#endif
    for (int nWidth : {minimum.width(), minimum.width() + 13, 640, 800, 1200}) {
        for (int nHeight : {minimum.height(), minimum.height() + 7, 480, 600}) {
            window.resize(nWidth, nHeight);
            settle(window);
            QCOMPARE(window.size(), QSize(nWidth, nHeight));
            const QString fault = layoutFault(window);
            QVERIFY2(fault.isEmpty(),
                     qPrintable(QStringLiteral("%1×%2: %3").arg(nWidth).arg(nHeight).arg(fault)));
            // The field takes every pixel the others leave.
            const QList<QWidget *> parts = windowParts(window);
            int nOthers = 0;
            for (QWidget *pPart : parts)
                nOthers += pPart == fieldOf(window) ? 0 : pPart->height();
            QCOMPARE(fieldOf(window)->height(), nHeight - nOthers);
        }
    }

    // Smaller than its minimum, the window is not made.
    window.resize(minimum.width(), minimum.height() - 20);
    settle(window);
    QCOMPARE(window.size(), minimum);
}

// The minimum is the smallest board that reads, at its narrowest with the
// help line on as many lines as it then takes.
void TestWindowMinimum::minimumFollowsTheBoard()
{
    SettingsSandbox sandbox;
    MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QList<int> heights;
    for (const QString &action : sizeActions) {
        findAction(window, action)->trigger();
        settle(window);
        GameField *pField = fieldOf(window);
        QCOMPARE(pField->minimumSize(),
                 QSize(pField->smallestReadableSide(), pField->smallestReadableSide()));
        heights.append(window.minimumSizeHint().height());
    }
    QVERIFY(heights.at(0) < heights.at(1));
    QVERIFY(heights.at(1) < heights.at(2));
    // A field with room asks for a 500 × 500 board.
    QCOMPARE(fieldOf(window)->sizeHint(), QSize(500, 500));
}

void TestWindowMinimum::maximisedWindowShowsEveryPart_data()
{
    addBoardRows();
}

void TestWindowMinimum::maximisedWindowShowsEveryPart()
{
    QFETCH(QString, action);
    SettingsSandbox sandbox;
    MainWindow window;
    findAction(window, action)->trigger();
    window.showMaximized();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    settle(window);

    const QRect available = window.screen()->availableGeometry();
    QVERIFY2(available.contains(window.frameGeometry()),
             qPrintable(QStringLiteral("window %1 on a screen of %2")
                            .arg(describeRect(window.frameGeometry()), describeRect(available))));
    const QString fault = layoutFault(window);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    // The help line takes one line on a screen this wide.
    auto *pHelp = qobject_cast<QLabel *>(windowParts(window).at(3));
    QCOMPARE(pHelp->height(), pHelp->heightForWidth(pHelp->width()));
}

QTEST_MAIN(TestWindowMinimum)
#include "tst_windowminimum.moc"

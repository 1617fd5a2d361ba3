/*
 * Checks that the window fits a small screen: first the arithmetic of ScreenFit::fieldMinimum() on
 * plain sizes, then a real maximised MainWindow for each of three board sizes. Both tests are
 * driven by tables: Qt Test runs the _data function first, then the test once per row, and QFETCH
 * reads the columns by name and type. The application is configured once, before the first window
 * exists, because the wrapped height of the help line depends on its font.
 */
#include "screenfit.h"
#include "startup.h"
#include "windowfixture.h"

#include <QLabel>
#include <QLayout>
#include <QScreen>
#include <QStatusBar>
#include <QtTest>

// The offscreen platform's screen is 800 × 600: smaller than the window with
// a 500 × 500 field and its wrapped help line would need.
class TestScreenFit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void fieldMinimum_data();
    void fieldMinimum();
    void maximisedWindowShowsEveryPart_data();
    void maximisedWindowShowsEveryPart();

private:
    // A member, so that the file object given to configureApplication() outlives initTestCase()
    // and is there for every test.
    QFile m_styleSheet;
};

void TestScreenFit::initTestCase()
{
    // The help line's font comes from the style sheet.
    configureApplication(*qApp, m_styleSheet);
}

// The field may have the room's width, and its height less nOthersHeight; each side is then held
// between nSmallestSide and 500. "short screen" leaves 384 - 100 = 284. "narrow screen" keeps its
// 440, while 900 - 120 = 780 is cut to 500. "below the smallest board" has 200 and 250 - 120 =
// 130, both raised to 226.
void TestScreenFit::fieldMinimum_data()
{
    QTest::addColumn<QSize>("room");
    QTest::addColumn<int>("nOthersHeight");
    QTest::addColumn<int>("nSmallestSide");
    QTest::addColumn<QSize>("minimum");

    // 1920 × 1080 and 1280 × 1024 less the frame's reserve.
    QTest::newRow("large screen") << QSize(1904, 984) << 90 << 226 << QSize(500, 500);
    QTest::newRow("just fits") << QSize(1008, 600) << 100 << 68 << QSize(500, 500);
    QTest::newRow("short screen") << QSize(784, 384) << 100 << 68 << QSize(500, 284);
    QTest::newRow("narrow screen") << QSize(440, 900) << 120 << 68 << QSize(440, 500);
    QTest::newRow("below the smallest board") << QSize(200, 250) << 120 << 226 << QSize(226, 226);
}

void TestScreenFit::fieldMinimum()
{
    QFETCH(QSize, room);
    QFETCH(int, nOthersHeight);
    QFETCH(int, nSmallestSide);
    QFETCH(QSize, minimum);
    QCOMPARE(ScreenFit::fieldMinimum(room, nOthersHeight, nSmallestSide), minimum);
}

void TestScreenFit::maximisedWindowShowsEveryPart_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("4x4") << QStringLiteral("Game 4x4, target 2048");
    QTest::newRow("8x8") << QStringLiteral("Game 8x8, target 8192");
    QTest::newRow("16x16") << QStringLiteral("Game 16x16, target 32768");
}

void TestScreenFit::maximisedWindowShowsEveryPart()
{
    QFETCH(QString, action);
    SettingsSandbox sandbox;
    MainWindow window;
    findAction(window, action)->trigger();
    window.showMaximized();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    const QRect available = window.screen()->availableGeometry();
    QVERIFY2(available.contains(window.frameGeometry()),
             qPrintable(QStringLiteral("window %1×%2 on a screen of %3×%4")
                            .arg(window.frameGeometry().width())
                            .arg(window.frameGeometry().height())
                            .arg(available.width())
                            .arg(available.height())));
    // The minimum the window asks of the screen leaves room for a title bar.
    QVERIFY(window.minimumSizeHint().height() <=
            available.height() - ScreenFit::frameReserve().height());

    GameField *pField = fieldOf(window);
    // The 800 pixels of width have room for 500, the 600 of height do not once the other parts are
    // taken off, so only the height gives way.
    QVERIFY(pField->minimumHeight() < 500);
    QCOMPARE(pField->minimumWidth(), 500);
    QVERIFY(qMin(pField->width(), pField->height()) >= pField->smallestPaintedSide());

    // Every part lies inside the window, one below the other, and the help
    // line is tall enough for all its wrapped lines.
    auto *pHelp = qobject_cast<QLabel *>(window.centralWidget()->layout()->itemAt(2)->widget());
    QVERIFY(pHelp);
    QVERIFY(pHelp->height() >= pHelp->heightForWidth(pHelp->width()));
    // The wrapped text needs more than the label's minimum size hint, so a layout that went by the
    // hint alone would cut it off.
    QVERIFY(pHelp->heightForWidth(pHelp->width()) > pHelp->minimumSizeHint().height());
    int nTop = 0;
    const QList<QWidget *> parts = {window.menuBar(),
                                    window.centralWidget()->layout()->itemAt(0)->widget(), pField,
                                    pHelp, window.statusBar()};
    for (QWidget *pPart : parts) {
        const QRect rect(pPart->mapTo(&window, QPoint()), pPart->size());
        QVERIFY2(window.rect().contains(rect), pPart->metaObject()->className());
        QVERIFY2(rect.top() >= nTop, pPart->metaObject()->className());
        // QRect::bottom() is the last row inside, so + 1 is the first free one: parts may touch,
        // but not overlap by a single pixel.
        nTop = rect.bottom() + 1;
    }
}

QTEST_MAIN(TestScreenFit)
#include "tst_screenfit.moc"

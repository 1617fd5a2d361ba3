#include "colourfind.h"
#include "field/gamefieldprobe.h"
#include "openboxsession.h"
#include "startup.h"
#include "windowparts.h"
#include "x11screen.h"

#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

#include <xcb/xcb.h>

namespace {

// The colours a new game's cells show in the first start's colours: empty
// cells, and the tiles 2 and 4.
const QList<QRgb> newGameCellColours = {qRgb(0x99, 0x99, 0x99), QColor("Ivory").rgb(),
                                        QColor("LemonChiffon").rgb()};
// "Numbrava" at the start of the help line.
const QRgb helpNameColour = qRgb(0xfd, 0x97, 0xa2);

QRect globalRect(const QWidget *pWidget)
{
    return QRect(pWidget->mapToGlobal(QPoint()), pWidget->size());
}

// Where the window manager framed a window, with its frame, in the toolkit's
// logical pixels; empty until it has put the window into a frame. Asked of
// the X server, not of the toolkit, which keeps what it found until it hears
// of a change.
QRect frameRect(const QWidget *pWindow)
{
    static const X11Screen screen;
    const auto window = xcb_window_t(pWindow->winId());
    if (!screen.isReparented(window))
        return QRect();
    const QRect frame = screen.frameRect(window);
    const qreal ratio = pWindow->devicePixelRatioF();
    return QRect(QPoint(qRound(frame.x() / ratio), qRound(frame.y() / ratio)),
                 QSize(qRound(frame.width() / ratio), qRound(frame.height() / ratio)));
}

// What a box showed while it was open, and what became of the click on its
// Close button.
struct OpenBox
{
    QRect frame;
    QRect available;
    QRect closeButton;
    QRect inside;
    QPoint windowCentre;
    bool bFramed = false;
    bool bCloseShown = false;
    bool bScrolls = false;
    bool bScrollReachesAll = true;
    bool bClickClosed = true;
};

// Chooses a Help menu item and, once the window manager has framed the box,
// looks at it and clicks its Close button with the pointer, as a player would.
OpenBox openAndClick(MainWindow &window, const QString &action)
{
    OpenBox seen;
    bool bSeen = false;
    QElapsedTimer sinceShown;
    QRect lastFrame;
    int nSteady = 0;
    QElapsedTimer sinceClick;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *pBox = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!pBox || !pBox->isVisible())
            return;
        if (bSeen) {
            // A click that did not close the box within 10 s missed.
            if (sinceClick.elapsed() > 10000) {
                seen.bClickClosed = false;
                pBox->done(0);
            }
            return;
        }
        if (!sinceShown.isValid())
            sinceShown.start();
        // Framed, and where the window manager leaves it: the same place three
        // polls running. A box the window manager has not framed within 20 s
        // fails the test rather than keeping it waiting.
        const QRect frame = frameRect(pBox);
        nSteady = !frame.isNull() && frame == lastFrame ? nSteady + 1 : 0;
        lastFrame = frame;
        if (nSteady < 3) {
            if (sinceShown.elapsed() > 20000) {
                bSeen = true;
                seen.bClickClosed = false;
                pBox->done(0);
            }
            return;
        }
        bSeen = true;
        seen.bFramed = true;
        seen.frame = frame;
        seen.inside = globalRect(pBox);
        seen.available = window.screen()->availableGeometry();
        seen.windowCentre = frameRect(&window).center();
        QAbstractButton *pClose = pBox->button(QMessageBox::Close);
        seen.bCloseShown = pClose && pClose->isVisible() && !pClose->visibleRegion().isEmpty();
        seen.closeButton = pClose ? globalRect(pClose) : QRect();
        if (auto *pScroll = pBox->findChild<QScrollArea *>()) {
            seen.bScrolls = true;
            QScrollBar *pBar = pScroll->verticalScrollBar();
            // The bar moves the text's whole height through the view.
            seen.bScrollReachesAll = pBar->isVisible() &&
                pBar->maximum() + pScroll->viewport()->height() >= pScroll->widget()->height();
        }
        // The screen's pixels are the device's; the pointer goes there too.
        const qreal ratio = pBox->devicePixelRatioF();
        const QPoint target = seen.closeButton.center() * ratio;
        sinceClick.start();
        QProcess::execute(QStringLiteral("xdotool"),
                          {QStringLiteral("mousemove"), QStringLiteral("--sync"),
                           QString::number(target.x()), QString::number(target.y()),
                           QStringLiteral("click"), QStringLiteral("1")});
    });
    poll.start();
    findAction(window, action)->trigger();
    poll.stop();
    if (!bSeen)
        seen.bClickClosed = false;
    return seen;
}

} // namespace

// The window and its boxes on a real X server of the size this run was given,
// under a real window manager.
class TestWindowFit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void boxesFitTheScreen_data();
    void boxesFitTheScreen();
    void windowSizes_data();
    void windowSizes();

private:
    QFile m_styleSheet;
    OpenboxSession m_windowManager;
};

void TestWindowFit::initTestCase()
{
    configureApplication(*qApp, m_styleSheet);
    QVERIFY(m_windowManager.start());
}

void TestWindowFit::boxesFitTheScreen_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("Help") << QStringLiteral("Game rules");
    QTest::newRow("About") << QStringLiteral("About");
}

// Each box lies wholly on the screen, centred on the maximised window, with
// its Close button in view; a click on it closes the box.
void TestWindowFit::boxesFitTheScreen()
{
    QFETCH(QString, action);
    SettingsSandbox sandbox;
    MainWindow window;
    window.showMaximized();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY_WITH_TIMEOUT(window.isMaximized(), 20000);

    const OpenBox box = openAndClick(window, action);
    QVERIFY2(box.bFramed, "the window manager did not frame the box");
    qInfo().noquote() << QStringLiteral("%1 on %2: box %3 with its frame, %4")
                             .arg(action, describeRect(box.available), describeRect(box.frame),
                                  box.bScrolls ? QStringLiteral("text scrolls")
                                               : QStringLiteral("whole text shown"));
    QVERIFY2(box.available.contains(box.frame),
             qPrintable(QStringLiteral("box %1 on a screen of %2")
                            .arg(describeRect(box.frame), describeRect(box.available))));
    QVERIFY2((box.frame.center() - box.windowCentre).manhattanLength() <= 4,
             qPrintable(QStringLiteral("box centred at %1,%2, the window at %3,%4")
                            .arg(box.frame.center().x())
                            .arg(box.frame.center().y())
                            .arg(box.windowCentre.x())
                            .arg(box.windowCentre.y())));
    QVERIFY(box.bCloseShown);
    QVERIFY(box.inside.contains(box.closeButton));
    QVERIFY(box.bScrollReachesAll);
    QVERIFY2(box.bClickClosed, "a click on Close did not close the box");
}

void TestWindowFit::windowSizes_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("action");
    for (const QSize size : {QSize(480, 360), QSize(640, 480), QSize(800, 600), QSize(1200, 600)}) {
        for (const char *board : {"4x4", "16x16"}) {
            const QString action = board == QLatin1String("4x4")
                ? QStringLiteral("Game 4x4, target 2048")
                : QStringLiteral("Game 16x16, target 32768");
            QTest::addRow("%dx%d %s", size.width(), size.height(), board) << size << action;
        }
    }
}

// A normal window of each size shows every part, one below the other, and
// the board painted inside the field.
void TestWindowFit::windowSizes()
{
    QFETCH(QSize, size);
    QFETCH(QString, action);
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    // Room for a title bar and borders around it.
    if (size.width() + 20 > available.width() || size.height() + 50 > available.height())
        QSKIP("the window does not fit this screen");

    SettingsSandbox sandbox;
    MainWindow window;
    findAction(window, action)->trigger();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.resize(size);
    QTRY_COMPARE_WITH_TIMEOUT(window.size(), size, 20000);
    // The new game's tiles have grown in, and the last frame is painted: a
    // loaded machine draws the frames later, but draws them all.
    GameField *pField = fieldOf(window);
    QVERIFY(QTest::qWaitFor(
        [pField] {
            if (GameFieldProbe::frame(*pField) <= 47)
                return false;
            // The last frame's paint may still wait in the queue.
            QCoreApplication::sendPostedEvents();
            return GameFieldProbe::frame(*pField) > 47;
        },
        20000));

    const QString fault = layoutFault(window);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));

    const QImage shot = window.screen()->grabWindow(0).toImage().scaled(
        window.screen()->geometry().size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    const int nSize = pField->game()->size();
    for (int nRow = 0; nRow < nSize; ++nRow) {
        for (int nCol = 0; nCol < nSize; ++nCol) {
            // Above the number, inside the cell.
            const QRect cell = pField->cellRect(nRow, nCol);
            const QPoint point = pField->mapToGlobal(QPoint(cell.center().x(), cell.top() + 2));
            const QRgb colour = shot.pixel(point) & RGB_MASK;
            QVERIFY2(newGameCellColours.contains(colour | ~RGB_MASK),
                     qPrintable(QStringLiteral("cell %1,%2 at %3,%4 shows #%5")
                                    .arg(nRow)
                                    .arg(nCol)
                                    .arg(point.x())
                                    .arg(point.y())
                                    .arg(colour, 6, 16, QLatin1Char('0'))));
        }
    }
    const QWidget *pHelp = windowParts(window).at(3);
    QVERIFY(holdsColour(shot, globalRect(pHelp), helpNameColour));
}

QTEST_MAIN(TestWindowFit)
#include "tst_windowfit.moc"

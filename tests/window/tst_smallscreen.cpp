#include "colourfind.h"
#include "openboxsession.h"
#include "rectangletext.h"
#include "savedgame.h"
#include "x11screen.h"
#include "x11session.h"

#include <QImage>

#include <xcb/xcb.h>

namespace {

// The empty cells' colour in the first start's colours: a new game's board is
// mostly empty cells.
const QRgb emptyCellColour = qRgb(0x99, 0x99, 0x99);
// "Numbrava" at the start of the help line.
const QRgb helpNameColour = qRgb(0xfd, 0x97, 0xa2);

// The board's square in a screenshot: the rows and columns that cross at
// least two empty cells. A side panel's frame, of the same colour, is too
// small to count.
QRect boardIn(const QImage &image, int nLeast)
{
    QRect board;
    QVector<int> columns(image.width());
    for (int y = 0; y < image.height(); ++y) {
        const auto *pLine = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        int nInRow = 0;
        for (int x = 0; x < image.width(); ++x) {
            if ((pLine[x] & RGB_MASK) == (emptyCellColour & RGB_MASK)) {
                ++nInRow;
                ++columns[x];
            }
        }
        if (nInRow >= nLeast)
            board |= QRect(board.isNull() ? 0 : board.left(), y, 1, 1);
    }
    if (board.isNull())
        return board;
    int nLeft = -1;
    int nRight = -1;
    for (int x = 0; x < image.width(); ++x) {
        if (columns[x] >= nLeast) {
            nLeft = nLeft < 0 ? x : nLeft;
            nRight = x;
        }
    }
    if (nLeft < 0)
        return QRect();
    return QRect(QPoint(nLeft, board.top()), QPoint(nRight, board.bottom()));
}

// Whether the process has the X11 platform's GLX integration loaded.
bool usesGlx(qint64 nPid)
{
    QFile maps(QStringLiteral("/proc/%1/maps").arg(nPid));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libqxcb-glx-integration");
}

} // namespace

// The maximised game on the X display this test runs on, a small screen with
// a real window manager: the whole window lies on the screen, the whole board
// and the help line in the window, and the arrow keys play and save.
class TestSmallScreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void wholeWindowOnScreen();
    void sameLookWithoutOpenGl();

private:
    OpenboxSession m_windowManager;
};

void TestSmallScreen::initTestCase()
{
    QVERIFY(m_windowManager.start());
}

void TestSmallScreen::wholeWindowOnScreen()
{
    X11Screen screen;
    const QRect screenRect(QPoint(), screen.size());
    GameProcess game;
    const QString windowId = game.start();
    QVERIFY2(!windowId.isEmpty(), "the game window did not appear");
    const auto window = xcb_window_t(windowId.toULong());
    QTRY_VERIFY_WITH_TIMEOUT(screen.isMaximised(window), 20000);

    const QRect frame = screen.frameRect(window);
    const QRect client = screen.clientRect(window);
    QVERIFY2(screenRect.contains(frame),
             qPrintable(QStringLiteral("window %1 on a screen of %2")
                            .arg(describe(frame), describe(screenRect))));

    // The new game's tiles grow in after a short while; the board's square
    // is there from the first frame.
    const int nLeast = 100;
    QImage shot;
    QRect board;
    QTRY_VERIFY_WITH_TIMEOUT((shot = screen.grab(), board = boardIn(shot, nLeast)).isValid(),
                             20000);
    QVERIFY2(
        client.contains(board),
        qPrintable(
            QStringLiteral("board %1 in a window of %2").arg(describe(board), describe(client))));
    // A square, up to the gaps around the outer cells.
    QVERIFY2(qAbs(board.width() - board.height()) <= 2,
             qPrintable(QStringLiteral("board %1").arg(describe(board))));
    // The help line below it, inside the window.
    QVERIFY(holdsColour(
        shot,
        QRect(client.left(), board.bottom() + 1, client.width(), client.bottom() - board.bottom()),
        helpNameColour));
    qInfo().noquote() << QStringLiteral("screen %1×%2: window %3 with its frame, board %4")
                             .arg(screenRect.width())
                             .arg(screenRect.height())
                             .arg(describe(frame), describe(board));

    GameProcess::xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), windowId});
    QVERIFY(stepUntilSaved(game));

    QVERIFY(xdotoolKey(QStringLiteral("Escape")));
    QVERIFY(game.waitForExit());
    QCOMPARE(game.process().exitStatus(), QProcess::NormalExit);
    QCOMPARE(game.process().exitCode(), 0);
}

// The game asks the X11 platform for no OpenGL, which it never draws with,
// unless the user chose an integration; either way the window shows the same
// pixels.
void TestSmallScreen::sameLookWithoutOpenGl()
{
    X11Screen screen;
    const SavedGame saved{
        4, {2, 4, 8, 16, 32, 64, 128, 256, 512, 1024, 0, 0, 2, 0, 0, 4}, 5000, 9000, 1024};
    QImage shots[2];
    for (const bool bUserChoice : {false, true}) {
        GameProcess game;
        saved.writeTo(game);
        if (bUserChoice)
            game.setVariable(QStringLiteral("QT_XCB_GL_INTEGRATION"), QStringLiteral("xcb_glx"));
        const QString windowId = game.start();
        QVERIFY2(!windowId.isEmpty(), "the game window did not appear");
        const auto window = xcb_window_t(windowId.toULong());
        QTRY_VERIFY_WITH_TIMEOUT(screen.isMaximised(window), 20000);
        // The tiles have settled.
        QTest::qWait(1500);
        QCOMPARE(usesGlx(game.process().processId()), bUserChoice);
        shots[bUserChoice ? 1 : 0] = screen.grab().copy(screen.clientRect(window));
        QVERIFY(xdotoolKey(QStringLiteral("Escape")));
        QVERIFY(game.waitForExit());
    }
    QVERIFY(!shots[0].isNull());
    QCOMPARE(shots[0].size(), shots[1].size());
    QVERIFY2(shots[0] == shots[1], "the window looks different without OpenGL");
}

QTEST_GUILESS_MAIN(TestSmallScreen)
#include "tst_smallscreen.moc"

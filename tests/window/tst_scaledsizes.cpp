#include "colourfind.h"
#include "rectangletext.h"
#include "scaleddesktop.h"
#include "x11desktop.h"
#include "x11maximise.h"
#include "x11screen.h"
#include "x11session.h"

#include <QColor>
#include <QImage>
#include <QtMath>

#include <memory>

#include <xcb/xcb.h>

namespace {

// The site's link, at the end of the Help box's text and in the About box.
const QRgb linkColour = QColor("DeepSkyBlue").rgb();
// "Numbrava" at the start of both boxes' texts.
const QRgb nameColour = qRgb(0xfd, 0x97, 0xa2);

const QString helpTitle = QStringLiteral("Help - Numbrava");
const QString aboutTitle = QStringLiteral("About - Numbrava");

// The visible top-level window of that title, or 0.
xcb_window_t findWindow(const QString &title)
{
    return xcb_window_t(GameProcess::xdotool(
                            {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                             QStringLiteral("--name"), QLatin1Char('^') + title + QLatin1Char('$')})
                            .split(QLatin1Char('\n'))
                            .value(0)
                            .toULong());
}

// What a box showed: its frame and inside in the device's pixels, and whether
// the link at its text's end was in view.
struct SeenBox
{
    QRect frame;
    QRect inside;
    bool bLinkShown = false;
};

// Opens a box with the keys typed into the game's window, waits until the
// window manager has framed it where it stays and the box has painted, looks
// whether the link is in view and closes the box with Return, its one
// button's key. False when the box did not show, paint or close.
bool seeBox(const QString &window, const QStringList &keys, const QString &title, SeenBox &seen)
{
    GameProcess::xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    for (const QString &key : keys) {
        if (!xdotoolKey(key))
            return false;
    }
    const X11Screen screen;
    xcb_window_t box = 0;
    if (!QTest::qWaitFor([&] { return (box = findWindow(title)) != 0; }, 20000))
        return false;
    // Framed, and where the window manager leaves it: the same place three
    // looks running.
    QRect lastFrame;
    int nSteady = 0;
    if (!QTest::qWaitFor(
            [&] {
                const QRect frame = screen.isReparented(box) ? screen.frameRect(box) : QRect();
                nSteady = frame.isValid() && frame == lastFrame ? nSteady + 1 : 0;
                lastFrame = frame;
                return nSteady >= 3;
            },
            20000))
        return false;
    seen.frame = lastFrame;
    seen.inside = screen.clientRect(box);
    // The game's name starts both texts, in view however they scroll; the
    // whole box is on the screen once it is, the link too unless the text
    // scrolls it out of view.
    QImage shot;
    if (!QTest::qWaitFor([&] { return holdsColour(shot = screen.grab(), seen.inside, nameColour); },
                         20000))
        return false;
    seen.bLinkShown = holdsColour(shot, seen.inside, linkColour);
    GameProcess::xdotool(
        {QStringLiteral("windowfocus"), QStringLiteral("--sync"), QString::number(box)});
    return xdotoolKey(QStringLiteral("Return")) &&
        QTest::qWaitFor([&] { return findWindow(title) == 0; }, 20000);
}

// Help and About from the game's keys: F1, and the Help menu's second item.
const QStringList helpKeys = {QStringLiteral("F1")};
const QStringList aboutKeys = {QStringLiteral("alt+h"), QStringLiteral("Down"),
                               QStringLiteral("Return")};

} // namespace

// The real game on X desktops at the scale factors players use, each set the
// way a desktop sets it: through QT_SCREEN_SCALE_FACTORS, or through Xft.dpi
// as GNOME's large text (120) and 150 % (144) do. Each desktop has an X
// server of its own, with openbox and a panel that takes room from windows.
class TestScaledSizes : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void sizesAtScale_data();
    void sizesAtScale();

private:
    QSize m_logicalMinimum; // the window's, on a new 4×4 board
    QSize m_helpSize; // the boxes as they are with all the room they want
    QSize m_aboutSize;
};

// The game with the toolkit's scaling off draws in logical pixels: its
// minimum and its boxes' sizes at a factor are these times the factor.
void TestScaledSizes::initTestCase()
{
    ScaledDesktop desktop;
    QVERIFY(desktop.start(QSize(1920, 1080), QByteArray()));
    GameProcess game;
    game.setVariable(QStringLiteral("QT_ENABLE_HIGHDPI_SCALING"), QStringLiteral("0"));
    const QString windowId = game.start();
    QVERIFY2(!windowId.isEmpty(), "the game window did not appear");
    const auto window = xcb_window_t(windowId.toULong());
    const X11Screen screen;
    QTRY_VERIFY_WITH_TIMEOUT(screen.isMaximised(window), 20000);
    m_logicalMinimum = desktop.x11().sizeHints(window).minimum;
    QVERIFY(!m_logicalMinimum.isEmpty());
    SeenBox help;
    QVERIFY(seeBox(windowId, helpKeys, helpTitle, help));
    QVERIFY2(help.bLinkShown, "Help does not show its whole text on a 1920×1080 screen");
    m_helpSize = help.inside.size();
    SeenBox about;
    QVERIFY(seeBox(windowId, aboutKeys, aboutTitle, about));
    m_aboutSize = about.inside.size();
    qInfo().noquote() << QStringLiteral("logical sizes: window's minimum %1, Help %2, About %3")
                             .arg(describe(m_logicalMinimum), describe(m_helpSize),
                                  describe(m_aboutSize));
    QVERIFY(xdotoolKey(QStringLiteral("Escape")));
    QVERIFY(game.waitForExit());
}

void TestScaledSizes::sizesAtScale_data()
{
    QTest::addColumn<QSize>("screenSize");
    QTest::addColumn<int>("nPanel");
    QTest::addColumn<QString>("screenFactors"); // QT_SCREEN_SCALE_FACTORS
    QTest::addColumn<QByteArray>("resources");
    QTest::addColumn<qreal>("factor");
    const QSize fullHd(1920, 1080);
    for (const qreal factor : {1.0, 1.25, 1.5, 1.75, 2.0}) {
        QTest::addRow("QT_SCREEN_SCALE_FACTORS=%g on 1920x1080", factor)
            << fullHd << 24 << QString::number(factor) << QByteArray() << factor;
    }
    QTest::newRow("Xft.dpi 120 on 1920x1080")
        << fullHd << 24 << QString() << QByteArray("Xft.dpi:\t120") << 1.25;
    QTest::newRow("Xft.dpi 144 on 1920x1080")
        << fullHd << 24 << QString() << QByteArray("Xft.dpi:\t144") << 1.5;
    // A laptop's screen at 150 %, with a panel, and at 200 %, where the
    // window with a 16×16 board only just fits.
    QTest::newRow("Xft.dpi 144 on 1366x768")
        << QSize(1366, 768) << 24 << QString() << QByteArray("Xft.dpi:\t144") << 1.5;
    QTest::newRow("QT_SCREEN_SCALE_FACTORS=2 on 1366x768")
        << QSize(1366, 768) << 0 << QStringLiteral("2") << QByteArray() << 2.0;
}

// At each factor the game takes the factor asked for; the maximised window
// and both boxes lie inside the work area; a box shows its whole text where
// the work area has room for it; the window, given a larger board while
// maximised, comes back inside the work area and not under its minimum, and
// the smallest size it can be given is its minimum.
void TestScaledSizes::sizesAtScale()
{
    QFETCH(QSize, screenSize);
    QFETCH(int, nPanel);
    QFETCH(QString, screenFactors);
    QFETCH(QByteArray, resources);
    QFETCH(qreal, factor);

    ScaledDesktop desktop;
    QVERIFY(desktop.start(screenSize, resources, nPanel));
    X11Desktop &x11 = desktop.x11();
    const QRect area = x11.workArea();
    GameProcess game;
    if (!screenFactors.isEmpty())
        game.setVariable(QStringLiteral("QT_SCREEN_SCALE_FACTORS"), screenFactors);
    const QString windowId = game.start();
    QVERIFY2(!windowId.isEmpty(), "the game window did not appear");
    const auto window = xcb_window_t(windowId.toULong());
    const X11Screen screen;
    QTRY_VERIFY_WITH_TIMEOUT(screen.isMaximised(window), 20000);

    // The factor: the window's minimum in device pixels against the logical
    // one, each dimension rounded once.
    const QSize minimum = x11.sizeHints(window).minimum;
    const QSize scaled(qRound(m_logicalMinimum.width() * factor),
                       qRound(m_logicalMinimum.height() * factor));
    QVERIFY2(qAbs(minimum.width() - scaled.width()) <= 1 &&
                 qAbs(minimum.height() - scaled.height()) <= 1,
             qPrintable(QStringLiteral("minimum %1 against a logical %2: a factor of %3, not %4")
                            .arg(describe(minimum), describe(m_logicalMinimum))
                            .arg(qreal(minimum.height()) / m_logicalMinimum.height(), 0, 'f', 3)
                            .arg(factor)));
    QTRY_VERIFY_WITH_TIMEOUT(area.contains(screen.frameRect(window)), 20000);

    for (const bool bHelp : {true, false}) {
        SeenBox box;
        const QString &title = bHelp ? helpTitle : aboutTitle;
        QVERIFY2(seeBox(windowId, bHelp ? helpKeys : aboutKeys, title, box),
                 qPrintable(title + QStringLiteral(" did not open and close")));
        const QSize natural = bHelp ? m_helpSize : m_aboutSize;
        const QSize frame = box.frame.size() - box.inside.size();
        const bool bRoom = qCeil(natural.width() * factor) + frame.width() <= area.width() &&
            qCeil(natural.height() * factor) + frame.height() <= area.height();
        qInfo().noquote() << QStringLiteral("%1: %2 with its frame in a work area of %3, %4")
                                 .arg(title, describe(box.frame), describe(area),
                                      box.bLinkShown ? QStringLiteral("whole text")
                                                     : QStringLiteral("link out of view"));
        QVERIFY2(area.contains(box.frame),
                 qPrintable(QStringLiteral("%1 %2 in a work area of %3")
                                .arg(title, describe(box.frame), describe(area))));
        if (bRoom)
            QVERIFY2(box.bLinkShown,
                     qPrintable(QStringLiteral("%1 %2 hides its link with room for all")
                                    .arg(title, describe(box.frame))));
    }

    // A 16×16 board needs a taller window than the 4×4 one it started with.
    GameProcess::xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), windowId});
    QVERIFY(xdotoolKey(QStringLiteral("6")));
    QSize largerMinimum;
    QTRY_VERIFY_WITH_TIMEOUT(
        (largerMinimum = x11.sizeHints(window).minimum).height() > minimum.height(), 20000);
    const QSize maximised = screen.clientRect(window).size();
    QVERIFY(setMaximised(window, false));
    QTRY_VERIFY_WITH_TIMEOUT(
        !screen.isMaximised(window) && screen.clientRect(window).size() != maximised, 20000);
    const auto restoredFits = [&] {
        const QSize size = screen.clientRect(window).size();
        return area.contains(screen.frameRect(window)) && size.width() >= largerMinimum.width() &&
            size.height() >= largerMinimum.height();
    };
    QVERIFY2(QTest::qWaitFor(restoredFits, 10000),
             qPrintable(QStringLiteral("restored window %1 (%2 inside) in a work area of %3, its "
                                       "minimum %4")
                            .arg(describe(screen.frameRect(window)),
                                 describe(screen.clientRect(window).size()), describe(area),
                                 describe(largerMinimum))));

    // Asked for less than anything, the window manager gives the minimum.
    GameProcess::xdotool(
        {QStringLiteral("windowsize"), windowId, QStringLiteral("1"), QStringLiteral("1")});
    QVERIFY2(
        QTest::qWaitFor([&] { return screen.clientRect(window).size() == largerMinimum; }, 10000),
        qPrintable(QStringLiteral("smallest window %1, its minimum %2")
                       .arg(describe(screen.clientRect(window).size()), describe(largerMinimum))));

    GameProcess::xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), windowId});
    QVERIFY(xdotoolKey(QStringLiteral("Escape")));
    QVERIFY(game.waitForExit());
    QCOMPARE(game.process().exitCode(), 0);
}

QTEST_GUILESS_MAIN(TestScaledSizes)
#include "tst_scaledsizes.moc"

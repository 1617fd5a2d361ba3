#include "boardshot.h"
#include "rectangletext.h"
#include "savedgame.h"
#include "scaleddesktop.h"
#include "x11maximise.h"
#include "x11screen.h"
#include "x11session.h"

#include <QDir>
#include <QImage>

#include <xcb/xcb.h>

#include <cmath>

namespace {

// Pairs in the outer rows and columns: the first steps merge them, and the
// merged tiles swell past the board's edge, over the field's last device
// pixels, which at a fractional ratio the field shares with the help line
// below it or with the window's edge.
const SavedGame pairedBoard{4, {2, 2, 4, 4, 0, 0, 0, 2, 4, 0, 0, 2, 4, 4, 8, 8}, 0, 0, 0};

// A side panel's frame at score 0: the 64-pixel picture and a gap of the
// board's spacing (4 on 4×4) on each side, in logical pixels.
const int PanelFrameSide = 72;

} // namespace

// The real game at the scale a desktop asks for, through
// QT_SCREEN_SCALE_FACTORS or Xft.dpi, maximised and in a normal window on a
// 1920×1080 screen with openbox: it takes that scale, its cells are of one
// size, and after play no tile colour stays where no tile stands, also on
// the last device pixels of the field and of the window.
class TestScalePixels : public QObject
{
    Q_OBJECT

private slots:
    void cleanAtEveryScale_data();
    void cleanAtEveryScale();

private:
    bool startGame(GameProcess &game, const QString &factors);
    bool resizeWindow(const QSize &size);
    static bool quitGame(GameProcess &game);
    bool playAndCheck(const QString &phase, int nSteps);
    bool restsClean(const QString &what);
    QRect panelFrame(const QImage &shot, const BoardShot::Board &board, bool bRight) const;

    GameProcess *m_pGame = nullptr;
    X11Screen *m_pScreen = nullptr;
    xcb_window_t m_window = 0;
    QString m_windowId;
    QString m_row;
};

void TestScalePixels::cleanAtEveryScale_data()
{
    QTest::addColumn<QString>("factors");
    QTest::addColumn<QByteArray>("resources");
    QTest::addColumn<qreal>("ratio");
    for (const qreal ratio : {1.0, 1.25, 1.5, 1.75, 2.0}) {
        QTest::addRow("QT_SCREEN_SCALE_FACTORS=%g", ratio)
            << QString::number(ratio) << QByteArray() << ratio;
    }
    // Large text on GNOME, and 150 %.
    QTest::newRow("Xft.dpi 120") << QString() << QByteArray("Xft.dpi:\t120\n") << 1.25;
    QTest::newRow("Xft.dpi 144") << QString() << QByteArray("Xft.dpi:\t144\n") << 1.5;
}

void TestScalePixels::cleanAtEveryScale()
{
    QFETCH(QString, factors);
    QFETCH(QByteArray, resources);
    QFETCH(qreal, ratio);
    m_row = QString::fromLatin1(QTest::currentDataTag());

    ScaledDesktop desktop;
    QVERIFY(desktop.start(QSize(1920, 1080), resources));
    X11Screen screen;
    m_pScreen = &screen;
    {
        GameProcess game;
        QVERIFY(startGame(game, factors));

        // The scale the game took: the left panel's frame, of known logical
        // size, in device pixels.
        const QImage shot = screen.grab();
        const QRect frame =
            panelFrame(shot, BoardShot::findBoard(shot, screen.clientRect(m_window)), false);
        const double expected = PanelFrameSide * ratio;
        QVERIFY2(std::abs(frame.width() - expected) <= 2 &&
                     std::abs(frame.height() - expected) <= 2,
                 qPrintable(QStringLiteral("the panel's frame of %1 logical pixels is %2 device "
                                           "pixels, not %3: the game's scale is about %4")
                                .arg(PanelFrameSide)
                                .arg(describe(frame))
                                .arg(expected)
                                .arg(frame.width() / double(PanelFrameSide), 0, 'f', 3)));

        QVERIFY(playAndCheck(QStringLiteral("maximised"), 4));

        // Back to its normal size: what the maximised window showed where
        // the smaller one now ends is gone.
        QVERIFY(setMaximised(m_window, false));
        QTRY_VERIFY_WITH_TIMEOUT(!screen.isMaximised(m_window), 20000);
        QVERIFY(playAndCheck(QStringLiteral("normal"), 4));

        // A size the player chose, made smaller from a larger one, so that
        // the board once lay where the window now ends.
        for (const QSize &size : {QSize(1800, 1000), QSize(1000, 608)}) {
            QVERIFY(resizeWindow(size));
            QVERIFY(stepUntilSaved(game));
        }
        QVERIFY(playAndCheck(QStringLiteral("normal, made smaller"), 4));
        QVERIFY(quitGame(game));
    }

    // Normal windows whose field ends in each quarter of a device pixel at
    // 1.25 (and in each half at 1.5, 1.75, 2): the merged tiles of the first
    // step swell over the field's last row.
    for (int nHeight = 608; nHeight <= 611; ++nHeight) {
        GameProcess game;
        QVERIFY(startGame(game, factors));
        QVERIFY(setMaximised(m_window, false));
        QTRY_VERIFY_WITH_TIMEOUT(!screen.isMaximised(m_window), 20000);
        QVERIFY(resizeWindow(QSize(1000, nHeight)));
        QVERIFY(playAndCheck(QStringLiteral("normal, 1000×%1 asked").arg(nHeight), 1));
        QVERIFY(quitGame(game));
    }
}

// Starts the game on the paired board, the scale from the row alone, and
// waits for its maximised window to show the board.
bool TestScalePixels::startGame(GameProcess &game, const QString &factors)
{
    m_pGame = &game;
    pairedBoard.writeTo(game);
    game.setVariable(QStringLiteral("QT_SCREEN_SCALE_FACTORS"), factors);
    for (const char *name :
         {"QT_SCALE_FACTOR", "QT_AUTO_SCREEN_SCALE_FACTOR", "QT_SCALE_FACTOR_ROUNDING_POLICY"})
        game.setVariable(QString::fromLatin1(name), QString());
    m_windowId = game.start();
    if (m_windowId.isEmpty()) {
        qWarning("the game window did not appear");
        return false;
    }
    m_window = xcb_window_t(m_windowId.toULong());
    if (!QTest::qWaitFor([&] { return m_pScreen->isMaximised(m_window); }, 20000)) {
        qWarning("the game window was not maximised");
        return false;
    }
    GameProcess::xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), m_windowId});
    BoardShot::Board board;
    const bool bShown = QTest::qWaitFor(
        [&] {
            const QImage shot = m_pScreen->grab();
            board = BoardShot::findBoard(shot, m_pScreen->clientRect(m_window));
            return board.failure.isEmpty() &&
                BoardShot::showsValues(shot, board, pairedBoard.values);
        },
        20000);
    if (!bShown)
        qWarning("the saved board did not show: %s", qPrintable(board.failure));
    return bShown;
}

// Asks the window manager for a size of the window, and waits for a change.
bool TestScalePixels::resizeWindow(const QSize &size)
{
    const QSize before = m_pScreen->clientRect(m_window).size();
    GameProcess::xdotool({QStringLiteral("windowsize"), m_windowId, QString::number(size.width()),
                          QString::number(size.height())});
    return QTest::qWaitFor([&] { return m_pScreen->clientRect(m_window).size() != before; }, 20000);
}

bool TestScalePixels::quitGame(GameProcess &game)
{
    return xdotoolKey(QStringLiteral("Escape")) && game.waitForExit() &&
        game.process().exitCode() == 0;
}

// Steps, each left to come to rest, so that its merged tiles swell past
// their cells.
bool TestScalePixels::playAndCheck(const QString &phase, int nSteps)
{
    for (int nStep = 1; nStep <= nSteps; ++nStep) {
        const QString what = QStringLiteral("%1, step %2").arg(phase).arg(nStep);
        if (!stepUntilSaved(*m_pGame)) {
            qWarning("%s: no step was saved", qPrintable(what));
            return false;
        }
        if (!restsClean(what))
            return false;
    }
    return true;
}

// Once the board shows the saved game at rest: no tile colour outside the
// tiles (side panels' pictures aside) anywhere in the window, and cells of
// one size with even gaps. A screenshot that fails is kept in the temporary
// folder.
bool TestScalePixels::restsClean(const QString &what)
{
    QImage shot;
    QRect client;
    BoardShot::Board board;
    QString stray;
    QString uneven;
    // The step's merged tiles swell past their cells for a while, and its
    // new tile grows.
    const bool bClean = QTest::qWaitFor(
        [&] {
            shot = m_pScreen->grab();
            client = m_pScreen->clientRect(m_window);
            board = BoardShot::findBoard(shot, client);
            if (!board.failure.isEmpty())
                return false;
            QVector<QRect> pictures;
            for (const bool bRight : {false, true}) {
                const QRect frame = panelFrame(shot, board, bRight);
                if (!frame.isNull())
                    pictures << frame.adjusted(-2, -2, 2, 2);
            }
            stray = BoardShot::strayTileColours(shot, client, board, pictures);
            uneven = BoardShot::unevenCells(board);
            return stray.isEmpty() && uneven.isEmpty() &&
                BoardShot::showsValues(shot, board, boardValues(savedBoard(*m_pGame)));
        },
        20000);
    if (bClean) {
        qInfo().noquote() << QStringLiteral("%1, %2: window %3, board %4")
                                 .arg(m_row, what, describe(client), describe(board.bounds));
        return true;
    }
    const QString kept = QDir::temp().filePath(QStringLiteral("tst_scalepixels %1 %2.png")
                                                   .arg(m_row, what)
                                                   .replace(QLatin1Char(' '), QLatin1Char('_')));
    shot.save(kept);
    qWarning().noquote() << QStringLiteral("%1, %2: window %3, board %4: %5 (screenshot %6)")
                                .arg(m_row, what, describe(client), describe(board.bounds),
                                     !board.failure.isEmpty() ? board.failure
                                         : !stray.isEmpty()   ? stray
                                                              : uneven,
                                     kept);
    return false;
}

// A side panel's frame, beside the board within its rows; null where none
// shows.
QRect TestScalePixels::panelFrame(const QImage &shot, const BoardShot::Board &board,
                                  bool bRight) const
{
    const QRect client = m_pScreen->clientRect(m_window);
    const QRect &bounds = board.bounds;
    const QRect side = bRight
        ? QRect(QPoint(bounds.right() + 3, bounds.top()), QPoint(client.right(), bounds.bottom()))
        : QRect(QPoint(client.left(), bounds.top()), QPoint(bounds.left() - 3, bounds.bottom()));
    return BoardShot::shapeBounds(shot, side, BoardShot::emptyCellColour());
}

QTEST_GUILESS_MAIN(TestScalePixels)
#include "tst_scalepixels.moc"

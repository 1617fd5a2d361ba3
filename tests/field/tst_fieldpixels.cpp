#include "fieldfixture.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QtTest>

#include <algorithm>
#include <cstdlib>

namespace {

// A board of the size where equal tiles stand side by side in pairs, so a
// step merges some and moves others, and one cell in five is empty. The
// values run from 2^nFirstPower, wrapping after 2^30.
std::vector<int> pairedBoard(int nSize, int nFirstPower)
{
    std::vector<int> values;
    int nPower = nFirstPower;
    for (int i = 0; i < nSize * nSize; ++i) {
        if (i % 5 == 4) {
            values.push_back(0);
            continue;
        }
        values.push_back(1 << nPower);
        if (i % 2 == 1)
            nPower = nPower % 30 + 1;
    }
    return values;
}

int channelDifference(QRgb a, QRgb b)
{
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                     std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
}

// How far a pixel of the image stands from its neighbours.
int contrastAt(const QImage &image, int nX, int nY)
{
    int nContrast = 0;
    const QRgb centre = image.pixel(nX, nY);
    for (int y = std::max(0, nY - 1); y <= std::min(image.height() - 1, nY + 1); ++y) {
        for (int x = std::max(0, nX - 1); x <= std::min(image.width() - 1, nX + 1); ++x)
            nContrast = std::max(nContrast, channelDifference(image.pixel(x, y), centre));
    }
    return nContrast;
}

// The tolerance. Cached pictures are drawn on 8-bit premultiplied pixmaps
// and copied, so any pixel may be off by rounding (Slack). Sliding tiles
// stand on an eighth of a pixel instead of the exact fraction, which moves
// their antialiased edges and, where the number's baseline rounds the other
// way, their digits by at most one pixel. So a pixel may differ by more than
// the slack only where the reference itself changes that much within one
// pixel: on an edge. A wrong colour, a missing or extra tile, a wrong number
// or a tile out of place changes pixels inside flat areas and fails.
const int Slack = 2;

QString edgeOnlyDifferences(const QImage &reference, const QImage &image)
{
    int nDiffering = 0;
    for (int y = 0; y < reference.height(); ++y) {
        for (int x = 0; x < reference.width(); ++x) {
            const int nDifference = channelDifference(reference.pixel(x, y), image.pixel(x, y));
            if (nDifference <= Slack)
                continue;
            ++nDiffering;
            if (nDifference > contrastAt(reference, x, y) + Slack)
                return QStringLiteral("pixel (%1, %2): #%3 instead of #%4")
                    .arg(x)
                    .arg(y)
                    .arg(image.pixel(x, y), 8, 16, QLatin1Char('0'))
                    .arg(reference.pixel(x, y), 8, 16, QLatin1Char('0'));
        }
    }
    return QString();
}

QImage newImage(const QSize &size, qreal ratio)
{
    QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    return image;
}

QImage paintedDirectly(GameField &field, qreal ratio = 1)
{
    QImage image = newImage(field.size(), ratio);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    GameFieldProbe::paintDirect(field, painter);
    return image;
}

// The field's own painting, as on a screen of that device pixel ratio.
QImage paintedAsOnScreen(GameField &field, qreal ratio = 1)
{
    QImage image = newImage(field.size(), ratio);
    field.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image;
}

// What the screen shows once the pending events are handled: the window's
// backing store, which only the field's own repaints bring up to date.
QImage onScreen(GameField &field)
{
    QCoreApplication::processEvents();
    return field.screen()
        ->grabWindow(field.winId())
        .toImage()
        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Empty when the image shows what the reference shows, else what differs
// where, named.
QString mismatch(const QImage &reference, const QImage &image, const QString &what)
{
    const QString why = edgeOnlyDifferences(reference, image);
    return why.isEmpty() ? why : QStringLiteral("%1: %2").arg(what, why);
}

// The boards hold their target: the win box of frame 46 is closed at once.
class BoxCloser : public QObject
{
public:
    BoxCloser()
    {
        connect(&m_timer, &QTimer::timeout, [] {
            if (QWidget *pBox = QApplication::activeModalWidget())
                pBox->close();
        });
        m_timer.start(0);
    }

private:
    QTimer m_timer;
};

} // namespace

// The field paints from cached pictures what it would paint shape by shape.
class TestFieldPixels : public QObject
{
    Q_OBJECT

private slots:
    void sameAsPaintedDirectly_data();
    void sameAsPaintedDirectly();
    void themeSwitchKeepsRestingBrushesUntilTheNextTick();
    void everyFrameRepaintsWhatItChanges_data();
    void everyFrameRepaintsWhatItChanges();
    void seededSteps_data();
    void seededSteps();
    void ratioChangeAtTheSameSize();
    void resizeBetweenPaints_data();
    void resizeBetweenPaints();
    void themeSwitchAtRestRepaintsItself();
    void fontChangeRepaintsItself();
    void coversItsLastDevicePixels_data();
    void coversItsLastDevicePixels();
};

void TestFieldPixels::sameAsPaintedDirectly_data()
{
    QTest::addColumn<int>("nSize");
    QTest::addColumn<int>("nFirstPower");
    QTest::addColumn<QSize>("windowSize");
    QTest::addColumn<bool>("themeGirls");
    QTest::addColumn<int>("key");

    const struct
    {
        int nSize;
        int nGap;
        QList<int> firstPowers; // together they show every value from 2 to 2^30
    } boards[] = {{4, 4, {1, 9, 17, 25}}, {8, 3, {1, 17}}, {16, 2, {1}}};
    const QSize windowSizes[] = {QSize(1000, 640), QSize(1917, 1061)};
    for (const auto &board : boards) {
        for (const int nFirstPower : board.firstPowers) {
            for (const QSize &windowSize : windowSizes) {
                for (const bool themeGirls : {true, false}) {
                    const int key =
                        (nFirstPower + board.nSize) % 2 == 0 ? Qt::Key_Left : Qt::Key_Up;
                    QTest::addRow("%dx%d from 2^%d, %dx%d, %s, %s", board.nSize, board.nSize,
                                  nFirstPower, windowSize.width(), windowSize.height(),
                                  themeGirls ? "Professional" : "Classic",
                                  key == Qt::Key_Left ? "Left" : "Up")
                        << board.nSize << nFirstPower << windowSize << themeGirls << key;
                }
            }
        }
    }
}

void TestFieldPixels::sameAsPaintedDirectly()
{
    QFETCH(int, nSize);
    QFETCH(int, nFirstPower);
    QFETCH(QSize, windowSize);
    QFETCH(bool, themeGirls);
    QFETCH(int, key);

    const int nGap = nSize == 4 ? 4 : nSize == 8 ? 3 : 2;
    const auto field = showField(nSize, nGap, windowSize, themeGirls);
    loadBoard(*field, pairedBoard(nSize, nFirstPower), 123456);
    field->setBestScore(654321);
    field->setBestTile(1 << 20);
    QTest::keyClick(field.get(), Qt::Key(key));
    const BoxCloser closer;

    // Slide, sparkle, pop, growth and rest.
    for (const int nFrame : {0, 7, 15, 20, 30, 47}) {
        runToFrame(*field, nFrame);
        const QString why = edgeOnlyDifferences(paintedDirectly(*field), paintedAsOnScreen(*field));
        QVERIFY2(why.isEmpty(), qPrintable(QStringLiteral("frame %1: %2").arg(nFrame).arg(why)));
    }
}

// After a theme switch at rest the empty cells and numbers change at once,
// the resting tiles' fill with the next tick; the cached pictures follow.
void TestFieldPixels::themeSwitchKeepsRestingBrushesUntilTheNextTick()
{
    const auto field = showField(8, 3, QSize(1200, 800), true);
    loadBoard(*field, pairedBoard(8, 3));
    const BoxCloser closer;
    runToFrame(*field, 48);
    paintedAsOnScreen(*field);

    field->setThemeGirls(false);
    QString why = edgeOnlyDifferences(paintedDirectly(*field), paintedAsOnScreen(*field));
    QVERIFY2(why.isEmpty(), qPrintable(why));
    GameFieldProbe::tick(*field);
    why = edgeOnlyDifferences(paintedDirectly(*field), paintedAsOnScreen(*field));
    QVERIFY2(why.isEmpty(), qPrintable(why));
}

void TestFieldPixels::everyFrameRepaintsWhatItChanges_data()
{
    QTest::addColumn<int>("nSize");
    QTest::addColumn<int>("key");
    QTest::newRow("4x4, Left") << 4 << int(Qt::Key_Left);
    QTest::newRow("16x16, Up") << 16 << int(Qt::Key_Up);
}

// Between two frames, every pixel that changes lies in what the tick asked
// to repaint.
void TestFieldPixels::everyFrameRepaintsWhatItChanges()
{
    QFETCH(int, nSize);
    QFETCH(int, key);
    const auto field = showField(nSize, nSize == 4 ? 4 : 2, QSize(1000, 645));
    QVERIFY(QTest::qWaitForWindowExposed(field.get()));
    loadBoard(*field, pairedBoard(nSize, 1));
    const BoxCloser closer;
    QTest::keyClick(field.get(), Qt::Key(key));
    QCoreApplication::processEvents();

    struct RepaintLog : QObject
    {
        QRegion region;
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint)
                region += static_cast<QPaintEvent *>(event)->region();
            return false;
        }
    } log;
    field->installEventFilter(&log);

    // The board as the step left it, the swollen merged tiles, the board at
    // rest: frames that show nothing new repaint nothing.
    const QList<int> stillFrames = {1, 2, 20, 21, 22, 23, 24, 36, 40, 47};
    QImage before = paintedAsOnScreen(*field);
    for (int nFrame = 1; nFrame <= 47; ++nFrame) {
        log.region = QRegion();
        GameFieldProbe::tick(*field);
        QCoreApplication::processEvents();
        const QRegion repainted = log.region;
        if (stillFrames.contains(nFrame))
            QVERIFY2(repainted.isEmpty(), qPrintable(QStringLiteral("frame %1").arg(nFrame)));
        const QImage after = paintedAsOnScreen(*field);
        for (int y = 0; y < after.height(); ++y) {
            for (int x = 0; x < after.width(); ++x) {
                if (after.pixel(x, y) != before.pixel(x, y) && !repainted.contains(QPoint(x, y)))
                    QFAIL(qPrintable(QStringLiteral("frame %1 changes pixel (%2, %3) unrepainted")
                                         .arg(nFrame)
                                         .arg(x)
                                         .arg(y)));
            }
        }
        before = after;
    }
}

void TestFieldPixels::seededSteps_data()
{
    QTest::addColumn<int>("nSize");
    QTest::addColumn<QSize>("windowSize");
    QTest::addColumn<qreal>("ratio");
    QTest::newRow("4x4, 1917x1061") << 4 << QSize(1917, 1061) << 1.0;
    QTest::newRow("8x8, 1917x1061") << 8 << QSize(1917, 1061) << 1.0;
    QTest::newRow("16x16, 1917x1061") << 16 << QSize(1917, 1061) << 1.0;
    QTest::newRow("4x4, 1001x643, ratio 2") << 4 << QSize(1001, 643) << 2.0;
    QTest::newRow("16x16, 1001x643, ratio 1.5") << 16 << QSize(1001, 643) << 1.5;
}

// Step after step on one field, new tiles where the seed puts them: every
// picture the first steps left behind must still be right, or out of the
// way, for the next ones.
void TestFieldPixels::seededSteps()
{
    QFETCH(int, nSize);
    QFETCH(QSize, windowSize);
    QFETCH(qreal, ratio);
    const auto field = showField(nSize, nSize == 4 ? 4 : nSize == 8 ? 3 : 2, windowSize);
    GameFieldProbe::setSeededGame(*field, 20481);
    field->updateGame();
    const BoxCloser closer;
    const Qt::Key keys[] = {Qt::Key_Left, Qt::Key_Up, Qt::Key_Right, Qt::Key_Down};
    for (int nStep = 0; nStep < 4; ++nStep) {
        QTest::keyClick(field.get(), keys[nStep]);
        for (const int nFrame : {0, 7, 12, 13, 15, 20, 30, 47}) {
            runToFrame(*field, nFrame);
            const QString why =
                mismatch(paintedDirectly(*field, ratio), paintedAsOnScreen(*field, ratio),
                         QStringLiteral("step %1, frame %2").arg(nStep + 1).arg(nFrame));
            QVERIFY2(why.isEmpty(), qPrintable(why));
        }
    }
}

// A window moved to a screen of another pixel ratio, the logical size the
// same: no picture drawn for one ratio is found for the other.
void TestFieldPixels::ratioChangeAtTheSameSize()
{
    const auto field = showField(8, 3, QSize(1000, 640));
    loadBoard(*field, pairedBoard(8, 1), 4096);
    const BoxCloser closer;
    QTest::keyClick(field.get(), Qt::Key_Left);
    // Half-grown new tiles and swollen merged ones at ratio 2, then the
    // board at rest at 1, 2 and 1.5.
    for (const int nFrame : {20, 30}) {
        runToFrame(*field, nFrame);
        paintedAsOnScreen(*field, 2);
    }
    runToFrame(*field, 47);
    for (const qreal ratio : {1.0, 2.0, 1.5, 1.0}) {
        const QString why =
            mismatch(paintedDirectly(*field, ratio), paintedAsOnScreen(*field, ratio),
                     QStringLiteral("ratio %1").arg(ratio));
        QVERIFY2(why.isEmpty(), qPrintable(why));
    }
}

void TestFieldPixels::resizeBetweenPaints_data()
{
    QTest::addColumn<QSize>("newSize");
    QTest::newRow("wider, the same cells") << QSize(1100, 640);
    QTest::newRow("larger") << QSize(1200, 760);
    QTest::newRow("smaller") << QSize(900, 600);
    QTest::newRow("portrait") << QSize(640, 900);
}

// The background, the empty cells and the panels follow a new size; the
// tile pictures made for the old one must not show at the new places.
void TestFieldPixels::resizeBetweenPaints()
{
    QFETCH(QSize, newSize);
    const auto field = showField(4, 4, QSize(1000, 640));
    loadBoard(*field, pairedBoard(4, 2), 2048);
    const BoxCloser closer;
    runToFrame(*field, 47);
    paintedAsOnScreen(*field);

    field->resize(newSize);
    for (const int nFrame : {0, 47}) {
        runToFrame(*field, nFrame);
        QString why = mismatch(paintedDirectly(*field), paintedAsOnScreen(*field),
                               QStringLiteral("frame %1").arg(nFrame));
        QVERIFY2(why.isEmpty(), qPrintable(why));
        why = mismatch(paintedDirectly(*field), onScreen(*field),
                       QStringLiteral("on the screen, frame %1").arg(nFrame));
        QVERIFY2(why.isEmpty(), qPrintable(why));
    }
}

// A theme switch at rest: the field's own repaints bring the screen up to
// date, at once and again when the next tick refills the resting tiles;
// nothing else repaints it here.
void TestFieldPixels::themeSwitchAtRestRepaintsItself()
{
    const auto field = showField(8, 3, QSize(1200, 800), true);
    QVERIFY(QTest::qWaitForWindowExposed(field.get()));
    loadBoard(*field, pairedBoard(8, 3));
    const BoxCloser closer;
    runToFrame(*field, 48);
    QString why = mismatch(paintedDirectly(*field), onScreen(*field), QStringLiteral("at rest"));
    QVERIFY2(why.isEmpty(), qPrintable(why));

    field->setThemeGirls(false);
    why = mismatch(paintedDirectly(*field), onScreen(*field), QStringLiteral("switched"));
    QVERIFY2(why.isEmpty(), qPrintable(why));
    GameFieldProbe::tick(*field);
    why = mismatch(paintedDirectly(*field), onScreen(*field), QStringLiteral("next tick"));
    QVERIFY2(why.isEmpty(), qPrintable(why));
}

// The desktop's font changes while the game runs: the numbers take it at
// once, with no picture left in the old font.
void TestFieldPixels::fontChangeRepaintsItself()
{
    const QFont oldFont = QApplication::font();
    const auto field = showField(4, 4, QSize(1000, 640));
    QVERIFY(QTest::qWaitForWindowExposed(field.get()));
    loadBoard(*field, pairedBoard(4, 1));
    const BoxCloser closer;
    runToFrame(*field, 48);
    onScreen(*field);

    QFont newFont = oldFont;
    newFont.setBold(!oldFont.bold());
    newFont.setItalic(true);
    QApplication::setFont(newFont);
    const QString why =
        mismatch(paintedDirectly(*field), onScreen(*field), QStringLiteral("new font"));
    QApplication::setFont(oldFont);
    QVERIFY2(why.isEmpty(), qPrintable(why));
}

void TestFieldPixels::coversItsLastDevicePixels_data()
{
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<QPoint>("offset");
    QTest::addColumn<QSize>("size");
    for (const qreal ratio : {1.25, 1.5, 1.75}) {
        for (const QPoint &offset : {QPoint(0, 49), QPoint(1, 50), QPoint(3, 51)}) {
            for (const QSize &size : {QSize(1001, 641), QSize(603, 802)})
                QTest::addRow("ratio %g, at %d,%d, %dx%d", ratio, offset.x(), offset.y(),
                              size.width(), size.height())
                    << ratio << offset << size;
        }
    }
}

// A window places the field in whole logical pixels, which at a fractional
// ratio may begin and end inside a device pixel: every device pixel the
// field paints into, its first and last ones included, it covers whole, and
// its tiles show as if painted directly at that place.
void TestFieldPixels::coversItsLastDevicePixels()
{
    QFETCH(qreal, ratio);
    QFETCH(QPoint, offset);
    QFETCH(QSize, size);
    const auto field = showField(4, 4, size);
    loadBoard(*field, pairedBoard(4, 1), 4096);
    const BoxCloser closer;
    runToFrame(*field, 47);

    const QSize imageSize = size + QSize(offset.x() + 2, offset.y() + 2);
    const QRgb unpainted = qRgba(255, 0, 255, 255);
    QImage image = newImage(imageSize, ratio);
    image.fill(unpainted);
    field->render(&image, offset, QRegion(), QWidget::RenderFlags());
    // The device pixels the toolkit's clip gives the field: its logical
    // edges rounded to the nearest device pixel.
    const QRect owned(QPoint(qRound(offset.x() * ratio), qRound(offset.y() * ratio)),
                      QPoint(qRound((offset.x() + size.width()) * ratio) - 1,
                             qRound((offset.y() + size.height()) * ratio) - 1));
    for (int y = owned.top(); y <= owned.bottom(); ++y) {
        for (int x = owned.left(); x <= owned.right(); ++x) {
            if (image.pixel(x, y) == unpainted)
                QFAIL(qPrintable(QStringLiteral("device pixel (%1, %2) of %3 left unpainted")
                                     .arg(x)
                                     .arg(y)
                                     .arg(QStringLiteral("%1,%2 %3x%4")
                                              .arg(owned.x())
                                              .arg(owned.y())
                                              .arg(owned.width())
                                              .arg(owned.height()))));
        }
    }

    QImage direct = newImage(imageSize, ratio);
    direct.fill(unpainted);
    {
        QPainter painter(&direct);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(offset);
        painter.setClipRect(QRect(QPoint(), size));
        GameFieldProbe::paintDirect(*field, painter);
    }
    const QString why =
        mismatch(direct.copy(owned.adjusted(1, 1, -1, -1)),
                 image.copy(owned.adjusted(1, 1, -1, -1)), QStringLiteral("painted directly"));
    QVERIFY2(why.isEmpty(), qPrintable(why));
}

QTEST_MAIN(TestFieldPixels)
#include "tst_fieldpixels.moc"

#include "fieldfixture.h"

#include <QPaintEvent>
#include <QPainter>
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

QImage paintedDirectly(GameField &field)
{
    QImage image(field.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    GameFieldProbe::paintDirect(field, painter);
    return image;
}

QImage paintedAsOnScreen(GameField &field)
{
    QImage image(field.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    field.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image;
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

    QImage before = paintedAsOnScreen(*field);
    for (int nFrame = 1; nFrame <= 47; ++nFrame) {
        log.region = QRegion();
        GameFieldProbe::tick(*field);
        QCoreApplication::processEvents();
        const QRegion repainted = log.region;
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

QTEST_MAIN(TestFieldPixels)
#include "tst_fieldpixels.moc"

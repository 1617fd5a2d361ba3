// Cost of painting the game field and of its animation ticks: the program's
// hot path, 100 ticks a second and a repaint per frame while a step is
// animated. Boards halfway through a game, in 1920x1080 and 3840x2160
// widgets.
#include "gamefield.h"

#include <QCoreApplication>
#include <QImage>
#include <QResizeEvent>
#include <QTimerEvent>
#include <QtTest>

namespace {

void tick(GameField &field, int nTimes)
{
    for (int i = 0; i < nTimes; ++i) {
        QTimerEvent event(0);
        QCoreApplication::sendEvent(&field, &event);
    }
}

// Replays the last step from frame 0, as a resize does.
void restartStep(GameField &field)
{
    QResizeEvent restart(field.size(), field.size());
    QCoreApplication::sendEvent(&field, &restart);
}

// A field halfway through a game, its last step still to animate.
std::unique_ptr<GameField> busyField(int nSize, const QSize &size, bool bThemeGirls)
{
    auto field = std::make_unique<GameField>(nSize, bThemeGirls, nSize == 4 ? 4 : 20 / nSize);
    field->resize(size);
    GameAlgorithm *pGame = field->game();
    const Direction moves[] = {Direction::Left, Direction::Down, Direction::Right, Direction::Down};
    // Few enough steps that the smaller boards are nowhere near stuck.
    const int nSteps = nSize * nSize / 6;
    for (int i = 0; i < nSteps; ++i)
        pGame->step(moves[i % 4]);
    field->updateGame();
    QTest::keyClick(field.get(), Qt::Key_Up);
    return field;
}

} // namespace

class BenchField : public QObject
{
    Q_OBJECT

private slots:
    void paintFrame_data();
    void paintFrame();
    void wholeStep_data();
    void wholeStep();
    void slideTicks();
    void idleTick();
    void resizeAndPaint_data();
    void resizeAndPaint();
};

void BenchField::paintFrame_data()
{
    QTest::addColumn<int>("nSize");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("frame");
    QTest::addColumn<bool>("themeGirls");
    const QSize fullHd(1920, 1080);
    const QSize uhd(3840, 2160);
    QTest::newRow("16x16 1080p, slide, frame 7") << 16 << fullHd << 7 << true;
    QTest::newRow("16x16 1080p, sparkle, frame 15") << 16 << fullHd << 15 << true;
    QTest::newRow("16x16 1080p, pop, frame 20") << 16 << fullHd << 20 << true;
    QTest::newRow("16x16 1080p, grow, frame 30") << 16 << fullHd << 30 << true;
    QTest::newRow("16x16 1080p, at rest, frame 47") << 16 << fullHd << 47 << true;
    QTest::newRow("16x16 1080p, classic, pop, frame 20") << 16 << fullHd << 20 << false;
    QTest::newRow("16x16 4K, slide, frame 7") << 16 << uhd << 7 << true;
    QTest::newRow("16x16 4K, sparkle, frame 15") << 16 << uhd << 15 << true;
    QTest::newRow("16x16 4K, at rest, frame 47") << 16 << uhd << 47 << true;
    QTest::newRow("8x8 1080p, slide, frame 7") << 8 << fullHd << 7 << true;
    QTest::newRow("8x8 1080p, at rest, frame 47") << 8 << fullHd << 47 << true;
    QTest::newRow("4x4 1080p, slide, frame 7") << 4 << fullHd << 7 << true;
    QTest::newRow("4x4 1080p, at rest, frame 47") << 4 << fullHd << 47 << true;
}

void BenchField::paintFrame()
{
    QFETCH(int, nSize);
    QFETCH(QSize, size);
    QFETCH(int, frame);
    QFETCH(bool, themeGirls);
    auto field = busyField(nSize, size, themeGirls);
    tick(*field, frame);
    QImage image(field->size(), QImage::Format_ARGB32_Premultiplied);
    // The first paint fills the font, glyph and picture caches.
    field->render(&image);
    QBENCHMARK
    {
        field->render(&image);
    }
}

void BenchField::wholeStep_data()
{
    QTest::addColumn<int>("nSize");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("bCold");
    const QSize fullHd(1920, 1080);
    const QSize uhd(3840, 2160);
    // Warm: the step's pictures are all cached, as when the same tiles come
    // back. Cold: nothing is cached, as on the first step after the window
    // was hidden.
    QTest::newRow("16x16 1080p, warm") << 16 << fullHd << false;
    QTest::newRow("16x16 1080p, cold") << 16 << fullHd << true;
    QTest::newRow("16x16 4K, warm") << 16 << uhd << false;
    QTest::newRow("16x16 4K, cold") << 16 << uhd << true;
    QTest::newRow("8x8 1080p, cold") << 8 << fullHd << true;
    QTest::newRow("4x4 1080p, cold") << 4 << fullHd << true;
}

// A step's 47 ticks, each with a paint of the whole widget (the program
// repaints only the board's area between steps).
void BenchField::wholeStep()
{
    QFETCH(int, nSize);
    QFETCH(QSize, size);
    QFETCH(bool, bCold);
    auto field = busyField(nSize, size, true);
    QImage image(field->size(), QImage::Format_ARGB32_Premultiplied);
    field->render(&image);
    QBENCHMARK
    {
        if (bCold) {
            QHideEvent hide;
            QCoreApplication::sendEvent(field.get(), &hide);
        }
        restartStep(*field);
        field->render(&image);
        for (int i = 0; i < 47; ++i) {
            tick(*field, 1);
            field->render(&image);
        }
    }
}

// The first twelve ticks of a step, in which every tile finds its end cell.
void BenchField::slideTicks()
{
    auto field = busyField(16, QSize(1920, 1080), true);
    QBENCHMARK
    {
        restartStep(*field);
        tick(*field, 12);
    }
}

void BenchField::idleTick()
{
    auto field = busyField(16, QSize(1920, 1080), true);
    tick(*field, 60);
    QBENCHMARK
    {
        tick(*field, 1);
    }
}

void BenchField::resizeAndPaint_data()
{
    QTest::addColumn<int>("nSize");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QSize>("otherSize");
    // A landscape window dragged wider keeps the cells; a taller one does not.
    QTest::newRow("16x16, 1920 to 1880 wide") << 16 << QSize(1920, 1080) << QSize(1880, 1080);
    QTest::newRow("16x16, 1080 to 1040 high") << 16 << QSize(1920, 1080) << QSize(1920, 1040);
    QTest::newRow("4x4, 1920 to 1880 wide") << 4 << QSize(1920, 1080) << QSize(1880, 1080);
    QTest::newRow("4x4, 1080 to 1040 high") << 4 << QSize(1920, 1080) << QSize(1920, 1040);
}

// One resize event and the paint that follows it, twice per round: to the
// other size and back.
void BenchField::resizeAndPaint()
{
    QFETCH(int, nSize);
    QFETCH(QSize, size);
    QFETCH(QSize, otherSize);
    auto field = busyField(nSize, size, true);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    field->render(&image);
    const QSize sizes[] = {otherSize, size};
    QBENCHMARK
    {
        for (const QSize &next : sizes) {
            // The widget is hidden: rendering sends it the resize event.
            field->resize(next);
            field->render(&image);
        }
    }
}

QTEST_MAIN(BenchField)
#include "bench_field.moc"

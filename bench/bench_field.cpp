// Cost of painting the game field and of one animation tick, on a half-full
// 16x16 board in a 1920x1080 widget: the program's hot path, 100 ticks a
// second and a full repaint per frame while a step is animated.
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

// A 16x16 field halfway through a game, its last step still to animate.
std::unique_ptr<GameField> busyField(bool bThemeGirls)
{
    auto field = std::make_unique<GameField>(16, bThemeGirls, 2);
    field->resize(1920, 1080);
    GameAlgorithm *pGame = field->game();
    const Direction moves[] = {Direction::Left, Direction::Down, Direction::Right, Direction::Down};
    for (int i = 0; i < 40; ++i)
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
    void slideTicks();
    void idleTick();
};

void BenchField::paintFrame_data()
{
    QTest::addColumn<int>("frame");
    QTest::addColumn<bool>("themeGirls");
    QTest::newRow("slide, frame 7") << 7 << true;
    QTest::newRow("sparkle, frame 15") << 15 << true;
    QTest::newRow("pop, frame 20") << 20 << true;
    QTest::newRow("grow, frame 30") << 30 << true;
    QTest::newRow("at rest, frame 47") << 47 << true;
    QTest::newRow("classic, pop, frame 20") << 20 << false;
}

void BenchField::paintFrame()
{
    QFETCH(int, frame);
    QFETCH(bool, themeGirls);
    auto field = busyField(themeGirls);
    tick(*field, frame);
    QImage image(field->size(), QImage::Format_ARGB32_Premultiplied);
    // The first paint fills the font and glyph caches.
    field->render(&image);
    QBENCHMARK
    {
        field->render(&image);
    }
}

// The first twelve ticks of a step, in which every tile finds its end cell.
void BenchField::slideTicks()
{
    auto field = busyField(true);
    QBENCHMARK
    {
        QResizeEvent restart(field->size(), field->size());
        QCoreApplication::sendEvent(field.get(), &restart);
        tick(*field, 12);
    }
}

void BenchField::idleTick()
{
    auto field = busyField(true);
    tick(*field, 60);
    QBENCHMARK
    {
        tick(*field, 1);
    }
}

QTEST_MAIN(BenchField)
#include "bench_field.moc"

#include "fieldfixture.h"
#include "paintcounter.h"

#include <QtTest>

#include <QRadialGradient>

#include <cmath>

namespace {

QColor named(const char *name)
{
    return QColor(QLatin1String(name));
}

QRectF scaledAbout(const QRectF &rect, double scale)
{
    QRectF scaled(0, 0, rect.width() * scale, rect.height() * scale);
    scaled.moveCenter(rect.center());
    return scaled;
}

// Everything that makes a radial gradient brush look the way it does, as
// text, so that a mismatch shows what differs.
QString describe(const QBrush &brush)
{
    if (brush.style() != Qt::RadialGradientPattern)
        return QStringLiteral("style %1").arg(int(brush.style()));
    const auto *pGradient = static_cast<const QRadialGradient *>(brush.gradient());
    QString text = QStringLiteral("centre %1,%2 focal %3,%4 radius %5 mode %6 spread %7 stops")
                       .arg(pGradient->center().x())
                       .arg(pGradient->center().y())
                       .arg(pGradient->focalPoint().x())
                       .arg(pGradient->focalPoint().y())
                       .arg(pGradient->radius())
                       .arg(int(pGradient->coordinateMode()))
                       .arg(int(pGradient->spread()));
    for (const QGradientStop &stop : pGradient->stops())
        text += QStringLiteral(" %1:%2").arg(stop.first).arg(stop.second.name(QColor::HexArgb));
    return text;
}

// The step used throughout: row 0 holds 2 2 . . and row 1 holds . . . 8;
// stepping Left merges the 2s into a 4 in cell (0, 0) and slides the 8 from
// (1, 3) to (1, 0). One new tile appears on one of the other cells.
struct Step
{
    std::unique_ptr<GameField> field = showField(4, 4, QSize(1000, 500));
    QPoint newCell{-1, -1};

    Step()
    {
        loadBoard(*field, {2, 2, 0, 0, 0, 0, 0, 8});
        QTest::keyClick(field.get(), Qt::Key_Left);
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 4; ++c) {
                if (GameFieldProbe::cell(*field, r, c).isNew)
                    newCell = QPoint(c, r);
            }
        }
    }
};

} // namespace

// The three layers frame by frame: sliding, sparkle and pop of merged tiles,
// growth of new tiles; and what restarts the animation.
class TestFieldAnimation : public QObject
{
    Q_OBJECT

private slots:
    void stepFixture();
    void layersAtBoundaryFrames_data();
    void layersAtBoundaryFrames();
    void sparkleDrawsAndStops();
    void restingBrushes_data();
    void restingBrushes();
    void tileWithoutDestinationNotDrawnWhileSliding();
    void stepThatMovesNothing();
    void newGameGrowsIn();
    void restoredGameStandsStill();
    void updateAfterMergeLeavesMergedTileOutOfMovingLayer();
    void newStepMidAnimationRestarts();
    void resizeReplays();
    void repaintsOnlyFramesThatChangeSomething();
    void frameCounterHeldAt48();
};

void TestFieldAnimation::stepFixture()
{
    const Step step;
    const GameField &field = *step.field;
    QCOMPARE(GameFieldProbe::frame(field), 0);
    QCOMPARE(GameFieldProbe::cell(field, 0, 0).value, 4);
    QVERIFY(GameFieldProbe::cell(field, 0, 0).isMerged);
    QCOMPARE(GameFieldProbe::cell(field, 0, 0).sources, (std::vector<int>{0, 1}));
    QCOMPARE(GameFieldProbe::cell(field, 1, 0).value, 8);
    QCOMPARE(GameFieldProbe::cell(field, 1, 0).sources, std::vector<int>{7});
    QCOMPARE(GameFieldProbe::prevCell(field, 1, 3).value, 8);
    QVERIFY(step.newCell.x() >= 0);
}

void TestFieldAnimation::layersAtBoundaryFrames_data()
{
    QTest::addColumn<int>("frame");
    QTest::addColumn<double>("slide");
    QTest::addColumn<QString>("resting");
    QTest::addColumn<double>("growth");

    // slide: share of the way the moving layer has gone, -1 for an empty
    // layer; resting: "none", "rest" or "pop"; growth: scale of new tiles.
    QTest::newRow("0: before any tick") << 0 << 0.0 << "none" << 0.0;
    QTest::newRow("1") << 1 << 0.0 << "none" << 0.0;
    QTest::newRow("2: slide starts") << 2 << 0.0 << "none" << 0.0;
    QTest::newRow("7: halfway") << 7 << 0.5 << "none" << 0.0;
    QTest::newRow("12: arrived, merging tiles overlap") << 12 << 1.0 << "none" << 0.0;
    QTest::newRow("13: sparkle") << 13 << -1.0 << "rest" << 0.0;
    QTest::newRow("18: last sparkle") << 18 << -1.0 << "rest" << 0.0;
    QTest::newRow("19: pop") << 19 << -1.0 << "pop" << 0.0;
    QTest::newRow("24: last pop") << 24 << -1.0 << "pop" << 0.0;
    QTest::newRow("25: growth starts from nothing") << 25 << -1.0 << "rest" << 0.0;
    QTest::newRow("30: half grown") << 30 << -1.0 << "rest" << 0.5;
    QTest::newRow("35: full size") << 35 << -1.0 << "rest" << 1.0;
    QTest::newRow("36") << 36 << -1.0 << "rest" << 1.0;
    QTest::newRow("47") << 47 << -1.0 << "rest" << 1.0;
    QTest::newRow("48") << 48 << -1.0 << "rest" << 1.0;
}

void TestFieldAnimation::layersAtBoundaryFrames()
{
    QFETCH(int, frame);
    QFETCH(double, slide);
    QFETCH(QString, resting);
    QFETCH(double, growth);

    const Step step;
    GameField &field = *step.field;
    runToFrame(field, frame);
    QCOMPARE(GameFieldProbe::frame(field), frame);

    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            const QByteArray where = QStringLiteral("cell %1,%2").arg(r).arg(c).toLatin1();
            const bool isNewCell = QPoint(c, r) == step.newCell;

            // Start-of-step tiles: (0,0) stays, (0,1) and (1,3) slide left.
            QRectF moving;
            if (slide >= 0) {
                if (r == 0 && c == 0)
                    moving = cell120(0, 0);
                else if (r == 0 && c == 1)
                    moving = QRectF(124 - 124 * slide, 0, 120, 120);
                else if (r == 1 && c == 3)
                    moving = QRectF(372 - 372 * slide, 124, 120, 120);
            }
            QVERIFY2(GameFieldProbe::moveRect(field, r, c) == moving, where);

            // Every cell not placed by the step, empty or not, rests in place.
            QRectF rest;
            if (resting != QLatin1String("none") && !isNewCell)
                rest = cell120(r, c);
            if (resting == QLatin1String("pop") && r == 0 && c == 0)
                rest = QRectF(-15, -15, 150, 150);
            QVERIFY2(GameFieldProbe::mergeRect(field, r, c) == rest, where);

            const QRectF grown = isNewCell ? scaledAbout(cell120(r, c), growth) : QRectF();
            QVERIFY2(GameFieldProbe::newRect(field, r, c) == grown, where);
            // A rectangle of no size about the centre is not the null one.
            QVERIFY2(!isNewCell ||
                         GameFieldProbe::newRect(field, r, c).center() == cell120(r, c).center(),
                     where);
        }
    }
}

void TestFieldAnimation::sparkleDrawsAndStops()
{
    // Two merges: 2 2 -> 4 in (0, 0) and 8 8 -> 16 in (2, 0).
    const auto field = showField(4, 4, QSize(1000, 500));
    loadBoard(*field, {2, 2, 0, 0, 0, 0, 0, 0, 8, 8});
    QTest::keyClick(field.get(), Qt::Key_Left);
    runToFrame(*field, 12);

    struct Merged
    {
        int row;
        QColor a, b, c;
    };
    const Merged merged[] = {
        {0, named("LemonChiffon"), named("Ivory"), named("PapayaWhip")},
        {2, named("Moccasin"), named("PapayaWhip"), named("LightPink")},
    };
    for (int frame = 13; frame <= 19; ++frame) {
        std::mt19937 expected = GameFieldProbe::random(*field);
        GameFieldProbe::tick(*field);
        if (frame == 19) {
            // The pop draws nothing.
            QVERIFY(GameFieldProbe::random(*field) == expected);
            break;
        }
        // Per merged tile, row-major: the third colour, then per stop the
        // colour to show and whether to show it.
        for (const Merged &tile : merged) {
            const QColor third = expected() % 2 == 0 ? tile.c : named("White");
            QRadialGradient gradient(cell120(tile.row, 0).center(), 60);
            gradient.setCoordinateMode(QGradient::LogicalMode);
            gradient.setSpread(QGradient::PadSpread);
            for (int k = 0; k <= 9; ++k) {
                const QColor x = expected() % 2 == 0 ? tile.b : third;
                gradient.setColorAt(k / 10.0, expected() % unsigned(frame - 12) == 0 ? x : tile.a);
            }
            const QBrush brush = GameFieldProbe::brush(*field, tile.row, 0);
            QCOMPARE(describe(brush), describe(QBrush(gradient)));
            // At frame 13 every stop shows a neighbouring colour, never the
            // tile's own.
            if (frame == 13) {
                for (const QGradientStop &stop : brush.gradient()->stops())
                    QVERIFY(stop.second != tile.a);
            }
        }
        // Exactly 21 draws per merged tile and frame.
        QVERIFY(GameFieldProbe::random(*field) == expected);
    }
}

void TestFieldAnimation::restingBrushes_data()
{
    QTest::addColumn<int>("frame");
    QTest::addColumn<double>("mergedScale");

    QTest::newRow("13: ordinary tiles plain during the sparkle") << 13 << 0.0;
    QTest::newRow("19: merged tile filled as its enlarged self") << 19 << 1.25;
    QTest::newRow("24") << 24 << 1.25;
    QTest::newRow("25: all plain") << 25 << 1.0;
    QTest::newRow("48") << 48 << 1.0;
}

void TestFieldAnimation::restingBrushes()
{
    QFETCH(int, frame);
    QFETCH(double, mergedScale);

    const Step step;
    GameField &field = *step.field;
    runToFrame(field, frame);
    // The slid 8 and the empty cells are filled plainly in their cells.
    QCOMPARE(describe(GameFieldProbe::brush(field, 1, 0)),
             describe(GameFieldProbe::tileBrush(field, 8, cell120(1, 0))));
    QCOMPARE(describe(GameFieldProbe::brush(field, 3, 3 - step.newCell.x())),
             describe(GameFieldProbe::tileBrush(field, 0, cell120(3, 3 - step.newCell.x()))));
    if (mergedScale > 0) {
        const QRectF rect = scaledAbout(cell120(0, 0), mergedScale);
        QCOMPARE(describe(GameFieldProbe::brush(field, 0, 0)),
                 describe(GameFieldProbe::tileBrush(field, 4, rect)));
        QCOMPARE(GameFieldProbe::mergeRect(field, 0, 0), rect);
    }
}

void TestFieldAnimation::tileWithoutDestinationNotDrawnWhileSliding()
{
    const auto field = showField(4, 4, QSize(1000, 500));
    loadBoard(*field, {});
    // Tile 5 ends in cell (1, 0); tile 6 ends nowhere.
    StepResult result{field->game()->snapshot(), field->game()->snapshot()};
    result.before[5].cell.value = 2;
    result.before[5].cell.sources = {5};
    result.before[6].cell.value = 2;
    result.before[6].cell.sources = {6};
    result.after[4].cell.value = 2;
    result.after[4].cell.sources = {5};
    GameFieldProbe::applyStep(*field, result);

    QCOMPARE(GameFieldProbe::moveRect(*field, 1, 2), cell120(1, 2));
    runToFrame(*field, 2);
    QCOMPARE(GameFieldProbe::moveRect(*field, 1, 1), cell120(1, 1));
    QCOMPARE(GameFieldProbe::moveRect(*field, 1, 2), QRectF());
    runToFrame(*field, 12);
    QCOMPARE(GameFieldProbe::moveRect(*field, 1, 1), cell120(1, 0));
    QCOMPARE(GameFieldProbe::moveRect(*field, 1, 2), QRectF());
}

void TestFieldAnimation::stepThatMovesNothing()
{
    // A full board with no equal neighbours: nothing moves, nothing is added.
    const auto field = showField(4, 4, QSize(1000, 500));
    loadBoard(*field, checkerboard(4));
    QTest::keyClick(field.get(), Qt::Key_Up);
    for (const int frame : {0, 2, 7, 12}) {
        runToFrame(*field, frame);
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 4; ++c) {
                QCOMPARE(GameFieldProbe::moveRect(*field, r, c), cell120(r, c));
                QCOMPARE(GameFieldProbe::mergeRect(*field, r, c), QRectF());
            }
        }
    }
    runToFrame(*field, 19);
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            QCOMPARE(GameFieldProbe::moveRect(*field, r, c), QRectF());
            QCOMPARE(GameFieldProbe::mergeRect(*field, r, c), cell120(r, c));
            QCOMPARE(GameFieldProbe::newRect(*field, r, c), QRectF());
        }
    }
}

void TestFieldAnimation::newGameGrowsIn()
{
    // A fresh board's tiles are all new and have no start cell.
    const auto field = showField(4, 4, QSize(1000, 500));
    field->updateGame();
    QList<QPoint> tiles;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            if (field->game()->cell(r, c).value != 0)
                tiles.append(QPoint(c, r));
        }
    }
    QCOMPARE(tiles.size(), 2);

    const QList<QPair<int, double>> frames{{0, 0.0},  {12, 0.0}, {24, 0.0}, {25, 0.0},
                                           {26, 0.1}, {30, 0.5}, {35, 1.0}, {40, 1.0}};
    for (const auto &[frame, scale] : frames) {
        runToFrame(*field, frame);
        for (int r = 0; r < 4; ++r) {
            for (int c = 0; c < 4; ++c) {
                const bool isTile = tiles.contains(QPoint(c, r));
                QCOMPARE(GameFieldProbe::moveRect(*field, r, c), QRectF());
                QCOMPARE(GameFieldProbe::mergeRect(*field, r, c),
                         frame >= 13 && !isTile ? cell120(r, c) : QRectF());
                QCOMPARE(GameFieldProbe::newRect(*field, r, c),
                         isTile ? scaledAbout(cell120(r, c), scale) : QRectF());
            }
        }
    }
}

void TestFieldAnimation::restoredGameStandsStill()
{
    const auto field = showField(4, 4, QSize(1000, 500));
    loadBoard(*field, {2, 0, 0, 0, 0, 8});
    const std::mt19937 random = GameFieldProbe::random(*field);
    for (const int frame : {0, 2, 12}) {
        runToFrame(*field, frame);
        QCOMPARE(GameFieldProbe::moveRect(*field, 0, 0), cell120(0, 0));
        QCOMPARE(GameFieldProbe::moveRect(*field, 1, 1), cell120(1, 1));
        QCOMPARE(GameFieldProbe::mergeRect(*field, 1, 1), QRectF());
    }
    for (const int frame : {13, 19, 25}) {
        runToFrame(*field, frame);
        QCOMPARE(GameFieldProbe::moveRect(*field, 1, 1), QRectF());
        QCOMPARE(GameFieldProbe::mergeRect(*field, 1, 1), cell120(1, 1));
        QCOMPARE(describe(GameFieldProbe::brush(*field, 1, 1)),
                 describe(GameFieldProbe::tileBrush(*field, 8, cell120(1, 1))));
    }
    // No sparkle: nothing was drawn from the random source.
    QVERIFY(GameFieldProbe::random(*field) == random);
}

void TestFieldAnimation::updateAfterMergeLeavesMergedTileOutOfMovingLayer()
{
    // Shown as it is right after the step, the merged 4 holds two sources:
    // only tiles with exactly one take part in the moving layer.
    const Step step;
    GameField &field = *step.field;
    field.updateGame();
    QCOMPARE(GameFieldProbe::prevCell(field, 0, 0).sources.size(), std::size_t(2));
    for (const int frame : {0, 2, 12}) {
        runToFrame(field, frame);
        QCOMPARE(GameFieldProbe::moveRect(field, 0, 0), QRectF());
        QCOMPARE(GameFieldProbe::moveRect(field, 1, 0), cell120(1, 0));
    }
    runToFrame(field, 13);
    QCOMPARE(GameFieldProbe::mergeRect(field, 0, 0), cell120(0, 0));
}

void TestFieldAnimation::newStepMidAnimationRestarts()
{
    const Step step;
    GameField &field = *step.field;
    runToFrame(field, 20);
    QCOMPARE(GameFieldProbe::mergeRect(field, 0, 0), QRectF(-15, -15, 150, 150));
    const std::vector<int> firstResult = valuesOf(*field.game());

    QTest::keyClick(&field, Qt::Key_Right);
    QCOMPARE(GameFieldProbe::frame(field), 0);
    // The new start is the board the first step ended with, every tile with
    // its own index as its one source, the new tile of the first step too.
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            const Cell &prev = GameFieldProbe::prevCell(field, r, c);
            QCOMPARE(prev.value, firstResult[std::size_t(r * 4 + c)]);
            QVERIFY(!prev.isNew && !prev.isMerged);
            QCOMPARE(prev.sources,
                     prev.value != 0 ? std::vector<int>{r * 4 + c} : std::vector<int>());
            // The pop is gone at once; tiles stand at their start cells.
            QCOMPARE(GameFieldProbe::mergeRect(field, r, c), QRectF());
            QCOMPARE(GameFieldProbe::moveRect(field, r, c),
                     prev.value != 0 ? cell120(r, c) : QRectF());
        }
    }
    // The first step's new tile slides like any other.
    const QPoint former = step.newCell;
    const int nId = former.y() * 4 + former.x();
    QPoint destination;
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            const std::vector<int> &sources = GameFieldProbe::cell(field, r, c).sources;
            if (std::find(sources.begin(), sources.end(), nId) != sources.end())
                destination = QPoint(c, r);
        }
    }
    runToFrame(field, 7);
    const QRectF from = cell120(former.y(), former.x());
    const QRectF to = cell120(destination.y(), destination.x());
    QCOMPARE(GameFieldProbe::moveRect(field, former.y(), former.x()).center(),
             (from.center() + to.center()) / 2);
}

void TestFieldAnimation::resizeReplays()
{
    const Step step;
    GameField &field = *step.field;
    runToFrame(field, 40);
    field.resize(1000, 600);
    // Cells of 145 px now, pitch 149, and the step replays from the start.
    QCOMPARE(GameFieldProbe::frame(field), 0);
    QCOMPARE(GameFieldProbe::offset(field), QPointF(200, 0));
    QCOMPARE(GameFieldProbe::moveRect(field, 1, 3), QRectF(447, 149, 145, 145));
    QCOMPARE(GameFieldProbe::moveRect(field, 0, 1), QRectF(149, 0, 145, 145));
    QCOMPARE(GameFieldProbe::mergeRect(field, 0, 0), QRectF());
    QCOMPARE(GameFieldProbe::newRect(field, step.newCell.y(), step.newCell.x()).size(),
             QSizeF(0, 0));
    runToFrame(field, 7);
    QCOMPARE(GameFieldProbe::moveRect(field, 1, 3), QRectF(447 - 223.5, 149, 145, 145));
    runToFrame(field, 19);
    QCOMPARE(GameFieldProbe::mergeRect(field, 0, 0), scaledAbout(QRectF(0, 0, 145, 145), 1.25));
}

// The step slides an 8 and merges two 2s, then a new tile grows: frames 1
// and 2 show the board as the step left it, 20 to 24 hold the swollen tile,
// 36 and later show the board at rest. Those repaint nothing.
void TestFieldAnimation::repaintsOnlyFramesThatChangeSomething()
{
    const Step step;
    GameField &field = *step.field;
    QVERIFY(QTest::qWaitForWindowExposed(&field));
    // Waiting for the window let no tick through: the clock is held.
    QCOMPARE(GameFieldProbe::frame(field), 0);

    PaintCounter counter;
    field.installEventFilter(&counter);
    QCoreApplication::processEvents();

    QList<int> paintedFrames;
    for (int i = 0; i < 60; ++i) {
        counter.nPaints = 0;
        GameFieldProbe::tick(field);
        QCoreApplication::processEvents();
        if (counter.nPaints > 0)
            paintedFrames.append(GameFieldProbe::frame(field));
    }
    QList<int> expected;
    for (int frame = 3; frame <= 19; ++frame)
        expected.append(frame);
    for (int frame = 25; frame <= 35; ++frame)
        expected.append(frame);
    QCOMPARE(paintedFrames, expected);

    // The widget still repaints when asked: the count above is real.
    counter.nPaints = 0;
    field.update();
    QCoreApplication::processEvents();
    QVERIFY(counter.nPaints > 0);
}

void TestFieldAnimation::frameCounterHeldAt48()
{
    const Step step;
    GameField &field = *step.field;
    GameFieldProbe::tick(field, 47);
    QCOMPARE(GameFieldProbe::frame(field), 47);
    GameFieldProbe::tick(field, 1000);
    QCOMPARE(GameFieldProbe::frame(field), 48);
    // Nothing changed past frame 47 but the counter standing still.
    QCOMPARE(GameFieldProbe::newRect(field, step.newCell.y(), step.newCell.x()),
             cell120(step.newCell.y(), step.newCell.x()));
    QCOMPARE(GameFieldProbe::mergeRect(field, 0, 0), cell120(0, 0));
}

QTEST_MAIN(TestFieldAnimation)
#include "tst_fieldanimation.moc"

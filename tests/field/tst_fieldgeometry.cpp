/*
 * Checks where the board, its cells and the two side panels lie for a given widget size, and when
 * the widget stays blank. Layout tests read the rectangles straight from GameFieldProbe, while
 * painting tests record the drawing calls or render the field to an image and compare pixels. Cell
 * rectangles are relative to the board and leave out both the offset and the leading gap, which
 * are added in painting. The recorded shapes come in a fixed order of empty cells, tiles and panel
 * frames, and the tests pick them by index.
 */
#include "fieldfixture.h"
#include "paintrecorder.h"

#include <QtTest>

#include <cmath>

// Where the board and the side panels sit for a given widget size, and when
// the widget is too small to paint at all.
class TestFieldGeometry : public QObject
{
    Q_OBJECT

private slots:
    void layout_data();
    void layout();
    void nothingPaintedBeforeFirstResize();
    void blankBelowTwelvePixelCells_data();
    void blankBelowTwelvePixelCells();
    void emptyCellsDrawnAtTheirRects();
    void sidePanels_data();
    void sidePanels();
    void panelLayoutAtScoreZero();
    void pictureGrowsWithScore_data();
    void pictureGrowsWithScore();
    void panelPictureFollowsTileValue();
};

// The pitch is the smaller side less one gap, divided by the cells per side, and a cell is the
// pitch less one gap. For 500 pixels, 4 cells and a gap of 4 this gives 496 / 4 = 124 and 120. The
// offset is half of what the longer side has left over, so 801 x 500 gives 150.5.
void TestFieldGeometry::layout_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("gap");
    QTest::addColumn<QSize>("widget");
    QTest::addColumn<QPointF>("offset");
    QTest::addColumn<double>("cell");
    QTest::addColumn<double>("pitch");

    QTest::newRow("1000x500") << 4 << 4 << QSize(1000, 500) << QPointF(250, 0) << 120.0 << 124.0;
    QTest::newRow("800x500") << 4 << 4 << QSize(800, 500) << QPointF(150, 0) << 120.0 << 124.0;
    QTest::newRow("801x500 keeps the half pixel")
        << 4 << 4 << QSize(801, 500) << QPointF(150.5, 0) << 120.0 << 124.0;
    QTest::newRow("portrait centres vertically")
        << 4 << 4 << QSize(500, 801) << QPointF(0, 150.5) << 120.0 << 124.0;
    QTest::newRow("square") << 4 << 4 << QSize(500, 500) << QPointF(0, 0) << 120.0 << 124.0;
    // (700 - 3) / 8 is 87.125, and a gap of 3 less is 84.125. Fractions are kept, so the gaps do
    // not drift apart over the row.
    QTest::newRow("8x8 cells not rounded")
        << 8 << 3 << QSize(1000, 700) << QPointF(150, 0) << 84.125 << 87.125;
    QTest::newRow("16x16 at 226") << 16 << 2 << QSize(226, 226) << QPointF(0, 0) << 12.0 << 14.0;
    QTest::newRow("16x16 at 225") << 16 << 2 << QSize(225, 225) << QPointF(0, 0) << 11.9375
                                  << 13.9375;
}

void TestFieldGeometry::layout()
{
    QFETCH(int, size);
    QFETCH(int, gap);
    QFETCH(QSize, widget);
    QFETCH(QPointF, offset);
    QFETCH(double, cell);
    QFETCH(double, pitch);

    const auto field = showField(size, gap, widget);
    field->updateGame();
    QCOMPARE(field->size(), widget);
    QCOMPARE(GameFieldProbe::offset(*field), offset);
    for (int r = 0; r < size; ++r) {
        for (int c = 0; c < size; ++c)
            QCOMPARE(GameFieldProbe::rect(*field, r, c), QRectF(c * pitch, r * pitch, cell, cell));
    }
    // The last cell and the gap after it end exactly at the smaller side.
    const QRectF last = GameFieldProbe::rect(*field, size - 1, size - 1);
    // Two gaps are added because the rectangles start at 0, without the gap before the first cell.
    // For 500 pixels this is 3 * 124 + 120 + 8 = 500.
    QCOMPARE(last.right() + 2 * gap, double(qMin(widget.width(), widget.height())));
}

void TestFieldGeometry::nothingPaintedBeforeFirstResize()
{
    // Never shown, never resized: no geometry yet.
    GameField field(4, true, 4);
    GameFieldProbe::holdClock(field);
    QCOMPARE(GameFieldProbe::rect(field, 0, 0), QRectF());
    QCOMPARE(GameFieldProbe::offset(field), QPointF(0, 0));
    QCOMPARE(GameFieldProbe::frame(field), 0);
}

// The limit is a cell of 12 pixels, with 12 itself still painted. At 67 pixels a 4 x 4 board gets
// (67 - 4) / 4 - 4 = 11.75 and stays blank; at 68 it gets exactly 12.
void TestFieldGeometry::blankBelowTwelvePixelCells_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("gap");
    QTest::addColumn<QSize>("widget");
    QTest::addColumn<bool>("painted");

    QTest::newRow("16x16 at 225: cells of 11.9375") << 16 << 2 << QSize(225, 225) << false;
    QTest::newRow("16x16 at 226: cells of 12") << 16 << 2 << QSize(226, 226) << true;
    QTest::newRow("4x4 at 67: cells of 11.75") << 4 << 4 << QSize(67, 67) << false;
    QTest::newRow("4x4 at 68: cells of 12") << 4 << 4 << QSize(68, 68) << true;
    // The smaller side decides; the room for the panels does not help.
    QTest::newRow("wide but 67 high") << 4 << 4 << QSize(2000, 67) << false;
}

void TestFieldGeometry::blankBelowTwelvePixelCells()
{
    QFETCH(int, size);
    QFETCH(int, gap);
    QFETCH(QSize, widget);
    QFETCH(bool, painted);

    const auto field = showField(size, gap, widget);
    field->updateGame();
    runToFrame(*field, RestFrame);

    const QImage image = renderField(*field);
    int nPainted = 0;
    for (int y = 0; y < image.height(); ++y) {
        // A pixel with alpha 0 was not touched by the painting.
        for (int x = 0; x < image.width(); ++x)
            nPainted += qAlpha(image.pixel(x, y)) != 0 ? 1 : 0;
    }
    // Painted means every pixel: the background covers the whole widget.
    QCOMPARE(nPainted, painted ? image.width() * image.height() : 0);
}

void TestFieldGeometry::emptyCellsDrawnAtTheirRects()
{
    const auto field = showField(4, 4, QSize(1000, 500));
    // The sixth value is index 5, which is row 1, column 1. That tile is expected at cell (1, 1)
    // below.
    loadBoard(*field, {2, 0, 0, 0, 0, 4});
    runToFrame(*field, RestFrame);

    PaintRecorder recorder(field->size());
    recordWidget(*field, recorder);
    // The background covers the whole widget first: a radial gradient about
    // the centre with the radius of the smaller side.
    QCOMPARE(recorder.fills.size(), 1);
    QCOMPARE(recorder.fills.first().bounds, QRectF(0, 0, 1000, 500));
    QCOMPARE(recorder.fills.first().brush.style(), Qt::RadialGradientPattern);
    QVERIFY(recorder.backgrounds.isEmpty());
    // The image starts uninitialized, but the fill covers all of it. The inner scope destroys the
    // painter before any pixel is read.
    QImage expected(field->size(), QImage::Format_ARGB32_Premultiplied);
    {
        QPainter painter(&expected);
        // The centre is the middle of the 1000 x 500 widget and the radius is its height, the
        // smaller side.
        QRadialGradient gradient(500, 250, 500);
        gradient.setColorAt(0, QColor(QLatin1String("#555")));
        gradient.setColorAt(0.5, QColor(QLatin1String("#444")));
        gradient.setColorAt(0.75, QColor(QLatin1String("#333")));
        gradient.setColorAt(1, QColor(QLatin1String("#111")));
        painter.fillRect(0, 0, 1000, 500, gradient);
    }
    const QImage image = renderField(*field);
    // Corners, the gaps around the board and the panel strips away from the
    // pictures show nothing but the background.
    for (const QPoint &point :
         {QPoint(0, 0), QPoint(999, 499), QPoint(0, 499), QPoint(999, 0), QPoint(251, 250),
          QPoint(500, 2), QPoint(125, 20), QPoint(30, 250), QPoint(875, 480), QPoint(980, 250)})
        QCOMPARE(image.pixel(point), expected.pixel(point));

    // Sixteen empty cells first, occupied or not, at offset + gap + the cell
    // rectangle, in the empty-cell colour; then the two tiles; then the two
    // panel frames.
    QCOMPARE(recorder.shapes.size(), 16 + 2 + 2);
    // Empty cells are painted row by row, so cell (r, c) is shape r * 4 + c. The shift of 254 is
    // the offset of 250 plus one gap, and vertically only the gap of 4 remains.
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            const RecordedShape &shape = recorder.shapes.at(r * 4 + c);
            QCOMPARE(shape.bounds, cell120(r, c).translated(254, 4));
            QCOMPARE(shape.brush.style(), Qt::SolidPattern);
            QCOMPARE(shape.brush.color(), QColor(QLatin1String("#999")));
        }
    }
    QCOMPARE(recorder.shapes.at(16).bounds, cell120(0, 0).translated(254, 4));
    QCOMPARE(recorder.shapes.at(17).bounds, cell120(1, 1).translated(254, 4));
    QCOMPARE(recorder.shapes.at(16).brush.style(), Qt::RadialGradientPattern);
}

// The free width is the horizontal offset less two gaps, and the panels need at least 150. At 815
// pixels it is 157.5 - 8 = 149.5 and they are left out; at 816 it is 158 - 8 = 150 and they
// appear.
void TestFieldGeometry::sidePanels_data()
{
    QTest::addColumn<QSize>("widget");
    QTest::addColumn<bool>("panels");

    QTest::newRow("1000x500: free width 242") << QSize(1000, 500) << true;
    QTest::newRow("800x500: free width 142") << QSize(800, 500) << false;
    QTest::newRow("801x500: free width 142.5") << QSize(801, 500) << false;
    QTest::newRow("815x500: free width 149.5") << QSize(815, 500) << false;
    QTest::newRow("816x500: free width 150") << QSize(816, 500) << true;
    QTest::newRow("portrait") << QSize(500, 1000) << false;
    QTest::newRow("square") << QSize(500, 500) << false;
}

void TestFieldGeometry::sidePanels()
{
    QFETCH(QSize, widget);
    QFETCH(bool, panels);

    const auto field = showField(4, 4, widget);
    // Each of these pictures has its own plain colour, so one pixel is enough to tell which
    // picture was drawn.
    GameFieldProbe::setPictures(*field, standInPictures());
    loadBoard(*field, {2}, 0);
    runToFrame(*field, RestFrame);

    PaintRecorder recorder(widget);
    recordWidget(*field, recorder);
    QCOMPARE(recorder.pixmaps.size(), panels ? 2 : 0);
    // Score and tile texts of both panels, besides the one number on the board.
    QCOMPARE(recorder.texts.size(), panels ? 5 : 1);

    // The left picture's centre shows the stand-in picture, or the background.
    const QImage image = renderField(*field);
    // The middle of the left strip is half the offset, for instance 125 at a width of 1000. In the
    // square and portrait widgets the offset is 0, so the point lies on the left edge and shows
    // the background.
    const QColor left =
        pixelAt(image, {int(GameFieldProbe::offset(*field).x() / 2), widget.height() / 2});
    if (panels)
        QCOMPARE(left, standInColor(0));
    else
        QVERIFY(left != standInColor(0));
}

void TestFieldGeometry::panelLayoutAtScoreZero()
{
#ifdef Q_OS_WIN
    QSKIP("how a text is drawn in runs depends on the fonts, and Wine has none of Windows' own");
#endif
    const auto field = showField(4, 4, QSize(1000, 500));
    const QList<QPixmap> pictures = standInPictures();
    GameFieldProbe::setPictures(*field, pictures);
    loadBoard(*field, {128, 2}, 0);
    field->setBestScore(777);
    field->setBestTile(2048);
    runToFrame(*field, RestFrame);

    PaintRecorder recorder(field->size());
    recordWidget(*field, recorder);

    // At score 0 a frame of 72 px around a picture of 64 px, centred in the
    // free strip; the best score of 777 has grown the right one a little.
    const QRectF leftFrame(125 - 36, 250 - 36, 72, 72);
    // The picture grows from 64 towards the free width of 242 by tanh(score / 10000). A best score
    // of 777 gives about 64 + 13.8, so the picture is near 77.8 pixels and its frame, 4 more on
    // each side, near 85.8.
    const double rightPicture = 64 + 178 * std::tanh(0.0777);
    const QRectF rightFrame(875 - rightPicture / 2 - 4, 250 - rightPicture / 2 - 4,
                            rightPicture + 8, rightPicture + 8);
    // The panel frames are painted after the cells and tiles, so they are the last two shapes,
    // left before right.
    const int nShapes = recorder.shapes.size();
    QCOMPARE(recorder.shapes.at(nShapes - 2).bounds, leftFrame);
    QCOMPARE(recorder.shapes.at(nShapes - 1).bounds, rightFrame);
    for (int i = nShapes - 2; i < nShapes; ++i) {
        QCOMPARE(recorder.shapes.at(i).brush.style(), Qt::SolidPattern);
        QCOMPARE(recorder.shapes.at(i).brush.color(), QColor(QLatin1String("#999")));
    }

    QCOMPARE(recorder.pixmaps.size(), 2);
    QCOMPARE(recorder.pixmaps.at(0).target, QRectF(125 - 32, 250 - 32, 64, 64));
    QCOMPARE(recorder.pixmaps.at(1).target, rightFrame.adjusted(4, 4, -4, -4));
    // Largest tile 128 on a 4x4 board: picture 2; best tile 2048: picture 6.
    QCOMPARE(recorder.pixmaps.at(0).cacheKey, pictures.at(1).cacheKey());
    QCOMPARE(recorder.pixmaps.at(1).cacheKey, pictures.at(5).cacheKey());

    // Scores above the frames, tiles below, each in a 32 px high box.
    const QList<RecordedText> leftTexts = recorder.textsInside(QRectF(0, 0, 250, 500));
    QCOMPARE(leftTexts.size(), 2);
    QCOMPARE(leftTexts.at(0).text, QStringLiteral("0"));
    QCOMPARE(leftTexts.at(0).pen, QColor(QLatin1String("Lime")));
    QCOMPARE(leftTexts.at(0).font.pixelSize(), 30);
    // The baseline has to fall within the 32 pixels directly above the frame. Only the range is
    // checked, since the exact place depends on the font.
    QVERIFY(leftTexts.at(0).baseline.y() > leftFrame.top() - 32);
    QVERIFY(leftTexts.at(0).baseline.y() <= leftFrame.top());
    QCOMPARE(leftTexts.at(1).text, QStringLiteral("128"));
    QCOMPARE(leftTexts.at(1).pen, QColor(QLatin1String("White")));
    QCOMPARE(leftTexts.at(1).font.pixelSize(), 20);
    for (const RecordedText &text : leftTexts)
        QVERIFY(text.font.styleStrategy() & QFont::PreferAntialias);
    QVERIFY(leftTexts.at(1).baseline.y() > leftFrame.bottom());
    QVERIFY(leftTexts.at(1).baseline.y() <= leftFrame.bottom() + 32);

    const QList<RecordedText> rightTexts = recorder.textsInside(QRectF(750, 0, 250, 500));
    QCOMPARE(rightTexts.size(), 2);
    QCOMPARE(rightTexts.at(0).text, QStringLiteral("777"));
    QCOMPARE(rightTexts.at(0).pen, QColor(QLatin1String("DeepPink")));
    QCOMPARE(rightTexts.at(0).font.pixelSize(), 30);
    QCOMPARE(rightTexts.at(1).text, QStringLiteral("2048"));
    QCOMPARE(rightTexts.at(1).pen, QColor(QLatin1String("White")));
    QCOMPARE(rightTexts.at(1).font.pixelSize(), 20);

    // In pixels: the frame shows as a 4 px border around the picture.
    const QImage image = renderField(*field);
    // The left frame spans 89 to 161 and the picture 93 to 157, so x 91 is in the border, while 94
    // and 155 are inside the picture.
    QCOMPARE(pixelAt(image, {125 - 34, 250}), QColor(QLatin1String("#999")));
    QCOMPARE(pixelAt(image, {125 - 31, 250}), standInColor(1));
    QCOMPARE(pixelAt(image, {125 + 30, 250}), standInColor(1));
    // Two pixels past the picture's lower edge is the middle of the 4 pixel border.
    QCOMPARE(pixelAt(image, {875, int(250 + rightPicture / 2 + 2)}), QColor(QLatin1String("#999")));
    QCOMPARE(pixelAt(image, {875, 250}), standInColor(5));
}

void TestFieldGeometry::pictureGrowsWithScore_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("gap");
    QTest::addColumn<QSize>("widget");
    QTest::addColumn<int>("score");
    QTest::addColumn<double>("picture");

    const double tanh1 = std::tanh(1.0);
    QTest::newRow("4x4, score 0") << 4 << 4 << QSize(1000, 500) << 0 << 64.0;
    // tanh(1) is about 0.76, so the picture reaches about 64 + 135.6 = 199.6 of the possible 242
    // pixels.
    QTest::newRow("4x4, score 10000: 76 % of the way")
        << 4 << 4 << QSize(1000, 500) << 10000 << 64 + 178 * tanh1;
    QTest::newRow("4x4, score 5000")
        << 4 << 4 << QSize(1000, 500) << 5000 << 64 + 178 * std::tanh(0.5);
    // The free width would be 750 - 8 = 742, but it counts as 256 at most, which leaves 192 pixels
    // to grow.
    QTest::newRow("free width capped at 256")
        << 4 << 4 << QSize(2000, 500) << 10000 << 64 + 192 * tanh1;
    // The score scale rises with the fourth power of the board side: twice the side needs 2^4 = 16
    // times the score. Thus 160000 on 8 x 8 stands as far along as 10000 on 4 x 4.
    QTest::newRow("8x8 needs 16 times the score")
        << 8 << 3 << QSize(1000, 500) << 160000 << 64 + (250 - 6 - 64) * tanh1;
    // Four times the side means a factor of 4^4 = 256. A score of 10000 adds less than one pixel
    // to the 64.
    QTest::newRow("16x16 needs 256 times the score")
        << 16 << 2 << QSize(1000, 500) << 10000 << 64 + (250 - 4 - 64) * std::tanh(1.0 / 256);
}

void TestFieldGeometry::pictureGrowsWithScore()
{
    QFETCH(int, size);
    QFETCH(int, gap);
    QFETCH(QSize, widget);
    QFETCH(int, score);
    QFETCH(double, picture);

    const auto field = showField(size, gap, widget);
    GameFieldProbe::setPictures(*field, standInPictures());
    loadBoard(*field, {2}, score);
    // The left picture follows the current score and the right one the best score. Giving both the
    // same value lets one expected size serve for the two.
    field->setBestScore(score);
    runToFrame(*field, RestFrame);

    PaintRecorder recorder(widget);
    recordWidget(*field, recorder);
    QCOMPARE(recorder.pixmaps.size(), 2);
    // The height is halved as an integer, which is exact for the even heights in the table. An odd
    // height would lose half a pixel here.
    const QPointF leftCentre(GameFieldProbe::offset(*field).x() / 2, widget.height() / 2);
    const QPointF rightCentre(widget.width() - GameFieldProbe::offset(*field).x() / 2,
                              widget.height() / 2);
    const QRectF square(0, 0, picture, picture);
    // Moves the square so that its middle lies on the strip's centre; its own middle is at half
    // the picture size and not at 0.
    QCOMPARE(recorder.pixmaps.at(0).target, square.translated(leftCentre - square.center()));
    QCOMPARE(recorder.pixmaps.at(1).target, square.translated(rightCentre - square.center()));
}

void TestFieldGeometry::panelPictureFollowsTileValue()
{
    // Picture 1 below 128, one picture further per doubling, 16 from 2097152.
    const auto field = showField(4, 4, QSize(1000, 500));
    const QList<QPixmap> pictures = standInPictures();
    GameFieldProbe::setPictures(*field, pictures);
    loadBoard(*field, {});
    // The second number is an index from 0. It is the tile's power of two less 6, held between 0
    // and 15: 2048 is 2^11 and gives 5, 2097152 is 2^21 and gives 15, and 2^30 stays at 15.
    const QList<QPair<int, int>> tilesAndPictures{
        {0, 0}, {127, 0}, {128, 1}, {2048, 5}, {1048576, 14}, {2097152, 15}, {1 << 30, 15}};
    for (const auto &[nTile, nPicture] : tilesAndPictures) {
        // Setting the best tile does not repaint by itself. The recording below is what paints the
        // field with the new value, with a fresh recorder each time so that the counts start at
        // zero.
        field->setBestTile(nTile);
        PaintRecorder recorder(field->size());
        recordWidget(*field, recorder);
        QCOMPARE(recorder.pixmaps.size(), 2);
        QCOMPARE(recorder.pixmaps.at(1).cacheKey, pictures.at(nPicture).cacheKey());
    }
}

QTEST_MAIN(TestFieldGeometry)
#include "tst_fieldgeometry.moc"

/*
 * Checks the field's colours, fonts and pixels for both themes at three depths. Some tests ask
 * GameFieldProbe for a colour, brush or index directly, others render the widget to an image and
 * sample pixels, and others replay its painting into a PaintRecorder to read text, pens, fonts and
 * shapes. The painting tests first show a field at a size that gives known cell geometry, then
 * load a board or start a game; those that depend on animation also advance to a chosen frame
 * before they paint. Qt Test feeds each test the rows of its namesake ending in _data.
 */
#include "fieldfixture.h"
#include "paintrecorder.h"

#include <QtTest>

#include <cmath>

namespace {

// Accepts both colour keywords and hex forms, so #999 stands for #999999. A misspelt name still
// compiles and yields an invalid QColor, which then shows up as a failed comparison.
QColor named(const char *name)
{
    return QColor(QLatin1String(name));
}

// Widget coordinates of the top-left corner of cell (r, c) on a 4 x 4 board
// with a gap of 4 in a 1000 x 500 widget.
QPoint cellCorner(int r, int c)
{
    // The board is a centred 500 px square, which leaves 250 px on the left. Five gaps of 4 px
    // leave 480 px, so cells are 120 px wide and repeat every 124 px. Cell (1, 2) starts at x =
    // 250 + 4 + 248 = 502 and y = 4 + 124 = 128. Tests that use this helper must keep the 1000 x
    // 500 size and the gap of 4.
    return QPoint(250 + 4 + c * 124, 4 + r * 124);
}

} // namespace

// Colours, numbers and the pixels that show them, in both themes.
class TestFieldPainting : public QObject
{
    Q_OBJECT

private slots:
    void tileColors_data();
    void tileColors();
    void textColors_data();
    void textColors();
    void tileBrushGradient();
    void pictureIndex_data();
    void pictureIndex();
    void backgroundPixels();
    void emptyCellPixels_data();
    void emptyCellPixels();
    void tilePixels_data();
    void tilePixels();
    void numberSizes_data();
    void numberSizes();
    void numberOnGrowingTile_data();
    void numberOnGrowingTile();
    void numberColorsInPaint_data();
    void numberColorsInPaint();
    void themeSwitchReachesRestingTilesOnNextTick();
};

void TestFieldPainting::tileColors_data()
{
    // True selects the theme that the row names call Professional, false the one they call
    // Classic; the other tests here use the flag the same way.
    QTest::addColumn<bool>("themeGirls");
    QTest::addColumn<int>("value");
    QTest::addColumn<QColor>("color");

    // Value 0 is the empty cell. emptyCellPixels expects the same #999 on the screen, so a change
    // of palette has to be made in both places.
    const QList<QPair<int, const char *>> professional{
        {0, "#999"},         {2, "Ivory"},
        {4, "LemonChiffon"}, {8, "PapayaWhip"},
        {16, "Moccasin"},    {32, "LightPink"},
        {64, "SandyBrown"},  {128, "Goldenrod"},
        {256, "Chocolate"},  {512, "Sienna"},
        {1024, "Brown"},     {2048, "DeepPink"},
        {4096, "LimeGreen"}, {8192, "MediumSeaGreen"},
        {16384, "Teal"},     {32768, "SteelBlue"},
        {65536, "RoyalBlue"}};
    const QList<QPair<int, const char *>> classic{
        {2, "#eee4da"},      {4, "#ede0c8"},    {8, "#f2b179"},
        {16, "#f59563"},     {32, "#f67c5f"},   {64, "#f65e3b"},
        {128, "#edcf72"},    {256, "#edcc61"},  {512, "#edc850"},
        {1024, "#edc53f"},   {2048, "#edc22e"}, {4096, "RoyalBlue"},
        {8192, "SteelBlue"}, {16384, "Teal"},   {32768, "MediumSeaGreen"},
        {65536, "LimeGreen"}};
    for (const auto &[value, name] : professional)
        QTest::addRow("Professional %d", value) << true << value << named(name);
    // Kept out of the list below because this colour is derived with darker() and has no plain
    // name.
    QTest::newRow("Classic 0") << false << 0 << named("#bbada0").darker(115);
    for (const auto &[value, name] : classic)
        QTest::addRow("Classic %d", value) << false << value << named(name);

    // Beyond the table: the theme's last colour, darker by 10 ln(v - 65536).
    const QList<QPair<int, int>> darkened{{131072, 110},  {262144, 121},  {524288, 130},
                                          {1048576, 137}, {2097152, 145}, {4194304, 152},
                                          {8388608, 159}, {16777216, 166}};
    // The factor is cut to a whole number. 131072 lies 65536 above the table's end, and 10
    // ln(65536) = 110.9 gives 110; 262144 gives 10 ln(196608) = 121.9, so 121. The growth is
    // logarithmic, so each further doubling darkens only a little more.
    for (const auto &[value, factor] : darkened) {
        QTest::addRow("Professional %d", value)
            << true << value << named("BlueViolet").darker(factor);
        QTest::addRow("Classic %d", value) << false << value << named("Magenta").darker(factor);
    }
    // Values play never makes: a factor of 0 or less leaves the colour alone.
    QTest::newRow("Professional 65537") << true << 65537 << named("BlueViolet");
    // 10 ln(2) = 6.93 is cut to 6. The factor is above 0, so unlike the row before it this one
    // does go through darker().
    QTest::newRow("Classic 65538: factor 6") << false << 65538 << named("Magenta").darker(6);
    // 3 and 1 lie below 65536 but have no entry in the table, so they too fall through to the
    // theme's last colour.
    QTest::newRow("Professional 3") << true << 3 << named("BlueViolet");
    QTest::newRow("Classic 1") << false << 1 << named("Magenta");
}

void TestFieldPainting::tileColors()
{
    QFETCH(bool, themeGirls);
    QFETCH(int, value);
    QFETCH(QColor, color);

    GameField field(4, themeGirls, 4);
    GameFieldProbe::holdClock(field);
    QCOMPARE(GameFieldProbe::tileColor(field, value), color);
}

void TestFieldPainting::textColors_data()
{
    QTest::addColumn<bool>("themeGirls");
    QTest::addColumn<int>("value");
    QTest::addColumn<bool>("isNew");
    QTest::addColumn<QColor>("color");

    struct Row
    {
        int value;
        const char *professional;
        const char *professionalNew;
        const char *classic;
        const char *classicNew;
    };
    // The rows sit on both sides of each switch. Professional turns from black to white between 32
    // and 64, and its new-tile colour changes there and again between 1024 and 2048. Classic is
    // light only in the middle of the range: dark at 4, light from 8 to 64, dark again at 128. The
    // last row shows that values beyond the tile palette keep the final text colours.
    const Row rows[] = {
        {2, "Black", "ForestGreen", "#000", "#060"},
        {4, "Black", "ForestGreen", "#000", "#060"},
        {8, "Black", "ForestGreen", "#fff", "#cfc"},
        {32, "Black", "ForestGreen", "#fff", "#cfc"},
        {64, "White", "SpringGreen", "#fff", "#cfc"},
        {128, "White", "SpringGreen", "#000", "#060"},
        {1024, "White", "SpringGreen", "#000", "#060"},
        {2048, "White", "LightCyan", "#000", "#060"},
        {131072, "White", "LightCyan", "#000", "#060"},
    };
    for (const Row &row : rows) {
        QTest::addRow("Professional %d", row.value)
            << true << row.value << false << named(row.professional);
        QTest::addRow("Professional new %d", row.value)
            << true << row.value << true << named(row.professionalNew);
        QTest::addRow("Classic %d", row.value) << false << row.value << false << named(row.classic);
        QTest::addRow("Classic new %d", row.value)
            << false << row.value << true << named(row.classicNew);
    }
}

void TestFieldPainting::textColors()
{
    QFETCH(bool, themeGirls);
    QFETCH(int, value);
    QFETCH(bool, isNew);
    QFETCH(QColor, color);

    GameField field(4, themeGirls, 4);
    GameFieldProbe::holdClock(field);
    QCOMPARE(GameFieldProbe::textColor(field, value, isNew), color);
}

void TestFieldPainting::tileBrushGradient()
{
    GameField field(4, true, 4);
    GameFieldProbe::holdClock(field);
    const QRectF rect(10, 20, 100, 100);
    const QBrush brush = GameFieldProbe::tileBrush(field, 8, rect);

    QCOMPARE(brush.style(), Qt::RadialGradientPattern);
    // The cast is valid only for a radial gradient. The style comparison above guards it, since a
    // failed QCOMPARE returns from the test before this line is reached.
    const auto *pGradient = static_cast<const QRadialGradient *>(brush.gradient());
    // The rectangle starts at (10, 20) and is 100 px wide and high, so its middle is (10 + 50, 20
    // + 50). The offset origin shows that the gradient follows the tile's position and not just
    // its size.
    QCOMPARE(pGradient->center(), QPointF(60, 70));
    QCOMPARE(pGradient->focalPoint(), QPointF(60, 70));
    // The outermost stop reaches the corners.
    QCOMPARE(pGradient->radius(), 50 * std::sqrt(2.0));
    QCOMPARE(pGradient->coordinateMode(), QGradient::LogicalMode);
    QCOMPARE(pGradient->spread(), QGradient::PadSpread);
    const QColor base = named("PapayaWhip");
    // The colour is flat between 0.4 and 0.9 of the radius. tilePixels samples inside that band to
    // find the unmodified tile colour, so moving these stops also affects the points it picks.
    const QGradientStops expected{
        {0, base.darker(110)}, {0.4, base}, {0.9, base}, {1.0, base.darker(125)}};
    QCOMPARE(pGradient->stops(), expected);
}

void TestFieldPainting::pictureIndex_data()
{
    // The expected index is the whole part of log2(tile) less 6, 8 or 10 for sizes 4, 8 and 16,
    // held between 0 and 15. On 4 x 4, 2048 = 2^11 gives 5, and 255 still counts as 2^7 and gives
    // 1. Each doubling of the size multiplies the first value with index 1 by four, as it does the
    // number of cells: 128, 512, 2048.
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("tile");
    QTest::addColumn<int>("index");

    QTest::newRow("4x4 empty board") << 4 << 0 << 0;
    QTest::newRow("4x4 127") << 4 << 127 << 0;
    QTest::newRow("4x4 128") << 4 << 128 << 1;
    QTest::newRow("4x4 255") << 4 << 255 << 1;
    QTest::newRow("4x4 256") << 4 << 256 << 2;
    QTest::newRow("4x4 2048") << 4 << 2048 << 5;
    QTest::newRow("4x4 1048576") << 4 << 1048576 << 14;
    QTest::newRow("4x4 2097152") << 4 << 2097152 << 15;
    // Uncapped this would be 30 - 6 = 24; the index stops at 15, which 2097152 = 2^21 already
    // reaches.
    QTest::newRow("4x4 2^30") << 4 << (1 << 30) << 15;
    QTest::newRow("4x4 negative") << 4 << -5 << 0;
    QTest::newRow("8x8 511") << 8 << 511 << 0;
    QTest::newRow("8x8 512") << 8 << 512 << 1;
    QTest::newRow("8x8 1024") << 8 << 1024 << 2;
    QTest::newRow("8x8 8388608") << 8 << 8388608 << 15;
    QTest::newRow("16x16 2047") << 16 << 2047 << 0;
    QTest::newRow("16x16 2048") << 16 << 2048 << 1;
    QTest::newRow("16x16 4096") << 16 << 4096 << 2;
    QTest::newRow("16x16 16777216") << 16 << 16777216 << 14;
    QTest::newRow("16x16 33554432") << 16 << 33554432 << 15;
}

void TestFieldPainting::pictureIndex()
{
    QFETCH(int, size);
    QFETCH(int, tile);
    QFETCH(int, index);

    GameField field(size, true, 4);
    GameFieldProbe::holdClock(field);
    QCOMPARE(GameFieldProbe::pictureIndex(field, tile), index);
}

void TestFieldPainting::backgroundPixels()
{
    const auto field = showField(4, 4, QSize(1000, 500));
    loadBoard(*field, {});
    // Cells are painted over the background even on an empty board, so the points below avoid
    // them. x = 500 lies in the gap between columns 1 and 2, which runs from 498 to 502, and the
    // two corner points lie in the side margins.
    const QImage image = renderField(*field);
    // Radial gradient about the widget's centre with the radius of the
    // smaller side: #555 at the centre, #111 from 500 px out.
    QCOMPARE(pixelAt(image, {500, 250}), rgb8(named("#555")));
    // The corner is about 559 px from the centre, beyond the radius of 500, so it shows the
    // outermost colour unblended.
    QCOMPARE(pixelAt(image, {0, 0}), rgb8(named("#111")));
    QCOMPARE(pixelAt(image, {999, 499}), rgb8(named("#111")));
    // In the gap between two cells, 250 px from the centre: #444.
    QCOMPARE(pixelAt(image, {500, 2}), rgb8(named("#444")));
    // Halfway between: a blend darker than the centre.
    QVERIFY(qGray(image.pixel(500, 125)) < qGray(image.pixel(500, 250)));
}

void TestFieldPainting::emptyCellPixels_data()
{
    QTest::addColumn<bool>("themeGirls");
    QTest::addColumn<QColor>("color");

    QTest::newRow("Professional") << true << named("#999");
    QTest::newRow("Classic") << false << named("#bbada0").darker(115);
}

void TestFieldPainting::emptyCellPixels()
{
    QFETCH(bool, themeGirls);
    QFETCH(QColor, color);

    const auto field = showField(4, 4, QSize(1000, 500), themeGirls);
    loadBoard(*field, {2});
    runToFrame(*field, RestFrame);
    const QImage image = renderField(*field);
    // Every empty cell, and the cell under a tile where the tile leaves it.
    QCOMPARE(pixelAt(image, cellCorner(3, 3) + QPoint(60, 60)), rgb8(color));
    // The tile sits in cell (0, 0), so cell (1, 2) is empty too. Two pixels in from its left edge
    // proves that the fill reaches the edge, and the check two pixels outside it proves that the
    // fill stops there.
    QCOMPARE(pixelAt(image, cellCorner(1, 2) + QPoint(2, 60)), rgb8(color));
    // The gaps stay background.
    QVERIFY(pixelAt(image, cellCorner(1, 2) + QPoint(-2, 60)) != rgb8(color));
}

void TestFieldPainting::tilePixels_data()
{
    QTest::addColumn<bool>("themeGirls");
    QTest::addColumn<int>("value");
    QTest::addColumn<QColor>("color");

    QTest::newRow("Professional 2") << true << 2 << named("Ivory");
    QTest::newRow("Professional 2048") << true << 2048 << named("DeepPink");
    QTest::newRow("Professional 131072") << true << 131072 << named("BlueViolet").darker(110);
    QTest::newRow("Classic 2") << false << 2 << named("#eee4da");
    QTest::newRow("Classic 4096") << false << 4096 << named("RoyalBlue");
    QTest::newRow("Classic 131072") << false << 131072 << named("Magenta").darker(110);
}

void TestFieldPainting::tilePixels()
{
    QFETCH(bool, themeGirls);
    QFETCH(int, value);
    QFETCH(QColor, color);

    const auto field = showField(4, 4, QSize(1000, 500), themeGirls);
    // Boards are listed row by row, so index 6 is row 1, column 2: 1 * 4 + 2. That is the cell
    // whose corner is sampled below.
    loadBoard(*field, {0, 0, 0, 0, 0, 0, value});
    runToFrame(*field, RestFrame);
    const QImage image = renderField(*field);
    // 15 px in from the corner: 0.75 of the gradient's radius out, in its
    // flat band, and far from the number.
    const QPoint corner = cellCorner(1, 2);
    // The tile's centre is 60 px in, so this point is 45 px from it each way, or 63.6 px in all,
    // against a radius of 84.9. The opposite point at (105, 105) is just as far out.
    QCOMPARE(pixelAt(image, corner + QPoint(15, 15)), rgb8(color));
    QCOMPARE(pixelAt(image, corner + QPoint(105, 105)), rgb8(color));
    // Toward the corners the rim darkens.
    QVERIFY(qGray(image.pixel(corner + QPoint(3, 3))) < qGray(color.rgb()));
}

void TestFieldPainting::numberSizes_data()
{
    // On a 100 px cell the font size is the width divided by 2 for one or two digits, then by 2.5,
    // 3 and 3.5 for three, four and five, and by 4 from six digits on. Fractions are dropped: 100
    // / 3.5 = 28.6 gives 28. The rows take values from both ends of most digit counts.
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("pixelSize");

    QTest::newRow("2") << 2 << 50;
    QTest::newRow("64") << 64 << 50;
    QTest::newRow("128") << 128 << 40;
    QTest::newRow("512") << 512 << 40;
    QTest::newRow("1024") << 1024 << 33;
    QTest::newRow("8192") << 8192 << 33;
    QTest::newRow("16384") << 16384 << 28;
    QTest::newRow("65536") << 65536 << 28;
    QTest::newRow("131072") << 131072 << 25;
    QTest::newRow("2^30") << (1 << 30) << 25;
}

void TestFieldPainting::numberSizes()
{
    QFETCH(int, value);
    QFETCH(int, pixelSize);

    // 420 px: cells of exactly 100 px.
    const auto field = showField(4, 4, QSize(420, 420));
    loadBoard(*field, {0, 0, 0, 0, 0, value});
    // Makes sure the layout gives the width on which every expected size rests: (420 - 5 * 4) / 4
    // = 100.
    QCOMPARE(GameFieldProbe::rect(*field, 1, 1).width(), 100.0);
    runToFrame(*field, RestFrame);

    PaintRecorder recorder(field->size());
    recordWidget(*field, recorder);
    QCOMPARE(recorder.texts.size(), 1);
    QCOMPARE(recorder.texts.at(0).text, QString::number(value));
    QCOMPARE(recorder.texts.at(0).font.pixelSize(), pixelSize);
    // Centred in its tile; the longest numbers overflow it sideways.
    const RecordedText &text = recorder.texts.at(0);
    // Cell (1, 1) spans y = 108 to 208 with its middle at 158. Text centred there has its baseline
    // in the lower half, and the loose range leaves room for differences between fonts.
    QVERIFY(text.baseline.y() > 158 && text.baseline.y() < 208);
}

void TestFieldPainting::numberOnGrowingTile_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<int>("gap");
    QTest::addColumn<int>("side");
    QTest::addColumn<int>("frame");
    QTest::addColumn<double>("width");
    QTest::addColumn<bool>("number");

    // A new tile's width is the cell's times (frame - 25) / 10, up to full size at frame 35. A
    // side of 180 gives cells of (180 - 20) / 4 = 40 px, so frame 26 shows 4 px; a side of 179
    // gives 39.75 px cells and 3.975 px. These two rows close in on the limit of 4 px below which
    // no number is drawn.
    QTest::newRow("frame 25: no size") << 4 << 4 << 180 << 25 << 0.0 << false;
    QTest::newRow("4 px: number") << 4 << 4 << 180 << 26 << 4.0 << true;
    QTest::newRow("3.975 px: no number") << 4 << 4 << 179 << 26 << 3.975 << false;
    // Here cells are (226 - 17 * 2) / 16 = 12 px, so frame 28 gives 3.6 px and frame 29 gives 4.8
    // px. The limit is in pixels, not in frames or in shares of a cell.
    QTest::newRow("16x16, 3.6 px: no number") << 16 << 2 << 226 << 28 << 3.6 << false;
    QTest::newRow("16x16, 4.8 px: number") << 16 << 2 << 226 << 29 << 4.8 << true;
    QTest::newRow("full size") << 4 << 4 << 180 << 35 << 40.0 << true;
}

void TestFieldPainting::numberOnGrowingTile()
{
    QFETCH(int, size);
    QFETCH(int, gap);
    QFETCH(int, side);
    QFETCH(int, frame);
    QFETCH(double, width);
    QFETCH(bool, number);

    // A fresh game: every tile is new and grows from nothing.
    const auto field = showField(size, gap, QSize(side, side));
    field->updateGame();
    runToFrame(*field, frame);

    PaintRecorder recorder(field->size());
    recordWidget(*field, recorder);
    // A fresh game starts with two tiles for every 4 x 4 block of cells: 2 on the small board, 32
    // on 16 x 16.
    const int nTiles = 2 * (size / 4) * (size / 4);
    int nFilled = 0;
    for (const RecordedShape &shape : recorder.shapes) {
        // The tiles are told from other shapes by their radial brush and by having an area. At
        // frame 25 a tile may still be recorded with empty bounds, and that must not count as
        // filled.
        if (shape.brush.style() == Qt::RadialGradientPattern && !shape.bounds.isEmpty()) {
            ++nFilled;
            QVERIFY(qAbs(shape.bounds.width() - width) < 1e-9);
        }
    }
    // A tile of no size covers nothing; a small one is filled all the same.
    QCOMPARE(nFilled, width > 0 ? nTiles : 0);
    QCOMPARE(recorder.texts.size(), number ? nTiles : 0);
    // A fresh game's tiles have short numbers, so the font is half the tile's current width, not
    // the cell's: 2 px on a 4 px tile, 20 px at full size.
    for (const RecordedText &text : recorder.texts)
        QCOMPARE(text.font.pixelSize(), int(width / 2));
}

void TestFieldPainting::numberColorsInPaint_data()
{
    QTest::addColumn<bool>("themeGirls");
    QTest::addColumn<QColor>("oldTile");
    QTest::addColumn<QColor>("newTile");

    QTest::newRow("Professional") << true << named("Black") << named("ForestGreen");
    QTest::newRow("Classic") << false << named("#000") << named("#060");
}

void TestFieldPainting::numberColorsInPaint()
{
    QFETCH(bool, themeGirls);
    QFETCH(QColor, oldTile);
    QFETCH(QColor, newTile);

    // One 4 slides left; the step places one new 2 or 4 elsewhere.
    const auto field = showField(4, 4, QSize(1000, 500), themeGirls);
    loadBoard(*field, {0, 0, 0, 4});
    QTest::keyClick(field.get(), Qt::Key_Left);
    // The checks below look for this 4 at the left end of the top row, so make sure that the step
    // moved it there unmerged.
    QCOMPARE(field->game()->cell(0, 0).value, 4);

    // Paints the field afresh at its current frame and returns the pen of the text in the area.
    // Unless there is exactly one text there and it is the expected one, the result is an invalid
    // colour, which matches no expected pen.
    const auto penOf = [&](const QString &text, const QRectF &area) {
        PaintRecorder recorder(field->size());
        recordWidget(*field, recorder);
        const QList<RecordedText> texts = recorder.textsInside(area);
        return texts.size() == 1 && texts.at(0).text == text ? texts.at(0).pen : QColor();
    };
    // The sliding tile and the resting one carry the ordinary colour; the
    // tile placed by the step the colour of a new tile.
    runToFrame(*field, 7);
    // The area is the whole top row, because the tile is still under way between columns 3 and 0.
    // The tile placed by the step may also be in this row, but it has no size before frame 26 and
    // so adds no second text.
    QCOMPARE(penOf(QStringLiteral("4"), QRectF(254, 4, 496, 124)), oldTile);
    // New tiles reach full size at frame 35, so from here the placed tile's number can be read
    // inside its own cell.
    runToFrame(*field, 36);
    QCOMPARE(penOf(QStringLiteral("4"), QRectF(254, 4, 120, 120)), oldTile);
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 4; ++c) {
            const Cell &cell = field->game()->cell(r, c);
            if (cell.isNew)
                QCOMPARE(
                    penOf(QString::number(cell.value), QRectF(cellCorner(r, c), QSizeF(120, 120))),
                    newTile);
        }
    }
}

void TestFieldPainting::themeSwitchReachesRestingTilesOnNextTick()
{
    const auto field = showField(4, 4, QSize(1000, 500), true);
    loadBoard(*field, {0, 0, 0, 0, 0, 0, 2});
    runToFrame(*field, 48);
    const QPoint tile = cellCorner(1, 2) + QPoint(15, 15);
    const QPoint empty = cellCorner(3, 3) + QPoint(60, 60);

    // The flag takes effect at once for colour queries and for empty cells, but a tile's brush is
    // built by a tick. The first image must therefore be taken before the tick below, or the old
    // brush would already be gone.
    field->setThemeGirls(false);
    QCOMPARE(GameFieldProbe::tileColor(*field, 2), named("#eee4da"));
    QImage image = renderField(*field);
    // The empty cells are painted from the flag; the resting tile keeps the
    // brush its last tick built.
    QCOMPARE(pixelAt(image, empty), rgb8(named("#bbada0").darker(115)));
    QCOMPARE(pixelAt(image, tile), rgb8(named("Ivory")));

    // Long after the animation, every tick still rebuilds the brushes.
    GameFieldProbe::tick(*field);
    // The frame counter stays where it is once the animation is over, so the new colour comes from
    // the tick itself and not from a restarted animation.
    QCOMPARE(GameFieldProbe::frame(*field), 48);
    image = renderField(*field);
    QCOMPARE(pixelAt(image, tile), rgb8(named("#eee4da")));
}

QTEST_MAIN(TestFieldPainting)
#include "tst_fieldpainting.moc"

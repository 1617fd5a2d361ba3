/*
 * Reads pictures, an icon file and a style sheet from the Qt resources under
 * :/MainWindow/Resources and compares them with fixed expectations. Some tests decode the pictures
 * with Qt's image classes; others look at the raw bytes for what decoding hides, such as the PNG
 * colour type, the JPEG frame kind and the layout of the icon file. Qt Test runs the private slots
 * in declaration order and feeds each test the rows of its _data slot. The slots share no members,
 * but the last one changes the application's style sheet while it runs.
 */
#include <QtTest>

#include <QApplication>
#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>

#include "windowicon.h"

class TestResources : public QObject
{
    Q_OBJECT

private slots:
    // Stays first: it requires that no top-level widget exists yet, which a test that leaves a
    // window behind would break.
    void imageReadersBeforeAnyWindow();
    void pictures_data();
    void pictures();
    void catPicturesAreProgressive();
    void doubledPictures_data();
    void doubledPictures();
    void iconFileHoldsSevenBitmaps();
    void windowIconEntries();
    void styleSheetIsExact();
    void styleSheetStylesScoreBar();
};

void TestResources::imageReadersBeforeAnyWindow()
{
    QVERIFY(QApplication::topLevelWidgets().isEmpty());
    const QList<QByteArray> formats = QImageReader::supportedImageFormats();
    QVERIFY(formats.contains("jpg"));
    QVERIFY(formats.contains("jpeg"));
    QVERIFY(formats.contains("ico"));
}

void TestResources::pictures_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<QSize>("size");
    // PNG colour type from the file header: 6 RGB with alpha, 4 grey with alpha.
    QTest::addColumn<int>("colourType");

    for (int i = 1; i <= 16; ++i) {
        for (const char *suffix : {"", "@2x"}) {
            const QString path =
                QStringLiteral(":/MainWindow/Resources/kitties/%1%2.jpg").arg(i).arg(suffix);
            const int nSize = *suffix ? 512 : 256;
            // The format is "jpeg" although the files end in .jpg, because that is the name Qt's
            // JPEG handler reports. The colour type -1 is a filler: pictures() looks at that
            // column for PNG rows only.
            QTest::newRow(qPrintable(path))
                << path << QByteArray("jpeg") << QSize(nSize, nSize) << -1;
        }
    }
    const struct
    {
        const char *file;
        int nSize;
        int nColourType;
    } pngs[] = {
        {"favicon_16.png", 16, 6},   {"favicon_24.png", 24, 6},    {"favicon_32.png", 32, 6},
        {"favicon_48.png", 48, 6},   {"favicon_48@2x.png", 96, 6}, {"favicon_64.png", 64, 6},
        {"favicon_128.png", 128, 6}, {"T2048_pink.png", 120, 6},   {"T2048_pink@2x.png", 240, 6},
        {"win_300.png", 300, 6},     {"win_300@2x.png", 600, 6},   {"lose_300.png", 300, 4},
        {"lose_300@2x.png", 600, 4}, {"error.png", 100, 6},        {"error@2x.png", 200, 6},
        {"help_128.png", 128, 4},    {"help_128@2x.png", 256, 4},
    };
    for (const auto &png : pngs) {
        const QString path = QStringLiteral(":/MainWindow/Resources/") + QLatin1String(png.file);
        QTest::newRow(png.file) << path << QByteArray("png") << QSize(png.nSize, png.nSize)
                                << png.nColourType;
    }
}

void TestResources::pictures()
{
    QFETCH(QString, path);
    QFETCH(QByteArray, format);
    QFETCH(QSize, size);
    QFETCH(int, colourType);

    QImageReader reader(path);
    // Format and size are asked for before read(), which decodes the pixels, so a wrong kind or
    // size of file shows up under its own check.
    QCOMPARE(reader.format(), format);
    QCOMPARE(reader.size(), size);
    const QImage image = reader.read();
    QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
    if (format == "png") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // A PNG starts with 8 signature bytes, then 8 for the length and name of the first chunk,
        // 4 each for width and height, and 1 for the bit depth, which puts the colour type at
        // offset 25. It is read raw because a decoded grey picture with alpha may come back as
        // ordinary ARGB.
        QCOMPARE(int(file.read(26).at(25)), colourType);
        // See-through corners: the pictures sit on any background.
        QVERIFY(image.hasAlphaChannel());
        QVERIFY(qAlpha(image.pixel(0, 0)) < 32);
    }
}

void TestResources::catPicturesAreProgressive()
{
    for (int i = 1; i <= 16; ++i) {
        for (const char *suffix : {"", "@2x"}) {
            QFile file(
                QStringLiteral(":/MainWindow/Resources/kitties/%1%2.jpg").arg(i).arg(suffix));
            QVERIFY(file.open(QIODevice::ReadOnly));
            // Compressed JPEG data follows a literal 0xFF with a zero byte, so neither marker
            // turns up there by chance. The search does cover metadata, though: an embedded
            // baseline thumbnail would fail the second check.
            const QByteArray data = file.readAll();
            // SOF2 starts a progressive frame; SOF0 a baseline one.
            QVERIFY2(data.contains("\xFF\xC2"), qPrintable(file.fileName()));
            QVERIFY2(!data.contains("\xFF\xC0"), qPrintable(file.fileName()));
        }
    }
}

void TestResources::doubledPictures_data()
{
    QTest::addColumn<QString>("picture");
    for (int i = 1; i <= 16; ++i)
        QTest::newRow(qPrintable(QString::number(i))) << QStringLiteral("kitties/%1.jpg").arg(i);
    // These are the PNGs that have an @2x partner in pictures_data(); a new pair needs an entry in
    // both places.
    for (const char *file : {"favicon_48.png", "T2048_pink.png", "win_300.png", "lose_300.png",
                             "error.png", "help_128.png"})
        QTest::newRow(file) << QString::fromLatin1(file);
}

// Each @2x file is its picture at twice the pixels, which Qt reads with the
// ratio 2: made smaller, it is the picture of its own file, not another.
void TestResources::doubledPictures()
{
    QFETCH(QString, picture);
    const QString folder = QStringLiteral(":/MainWindow/Resources/");
    // Splits at the last dot: "kitties/3.jpg" gives "kitties/3" and ".jpg", with "@2x" put between
    // them.
    const int nDot = picture.lastIndexOf(QLatin1Char('.'));
    const QImage single = QImage(folder + picture).convertToFormat(QImage::Format_ARGB32);
    const QImage doubled =
        QImage(folder + picture.left(nDot) + QStringLiteral("@2x") + picture.mid(nDot))
            .convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(doubled.size(), single.size() * 2);
    QCOMPARE(doubled.devicePixelRatio(), 2.0);

    // Smooth scaling may return premultiplied alpha, so the result is converted back before its
    // channels are compared with those of the single picture.
    const QImage halved =
        doubled.scaled(single.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
            .convertToFormat(QImage::Format_ARGB32);
    qint64 nSum = 0;
    for (int y = 0; y < single.height(); ++y) {
        for (int x = 0; x < single.width(); ++x) {
            const QRgb a = single.pixel(x, y);
            const QRgb b = halved.pixel(x, y);
            nSum += qAbs(qRed(a) - qRed(b)) + qAbs(qGreen(a) - qGreen(b)) +
                qAbs(qBlue(a) - qBlue(b)) + qAbs(qAlpha(a) - qAlpha(b));
        }
    }
    // Levels of 255 a channel differs by on average: the antialiased edges
    // and the JPEG's artefacts, no more.
    const double difference = double(nSum) / (4.0 * single.width() * single.height());
    // A 256 x 256 picture has 262144 channel values, so nSum must stay below 1048576. Alpha counts
    // as a channel too: in a JPEG it is opaque on both sides and adds nothing to the sum.
    QVERIFY2(difference < 4, qPrintable(QString::number(difference)));
}

void TestResources::iconFileHoldsSevenBitmaps()
{
    QFile file(QStringLiteral(":/MainWindow/Resources/favicon.ico"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray data = file.readAll();
    // The total follows from the layout: 6 header bytes, 7 entries of 16, and for each bitmap 40
    // header bytes, 4 bytes a pixel and a one-bit mask with rows padded to 4 bytes. The 16 pixel
    // bitmap takes 40 + 1024 + 64 = 1128.
    QCOMPARE(data.size(), 140206);

    // Numbers are little-endian. Without the uchar cast, a byte such as the 128 of the last entry
    // could be read as negative where char is signed.
    auto u16 = [&data](int nAt) { return int(uchar(data[nAt])) | int(uchar(data[nAt + 1])) << 8; };
    auto u32 = [&](int nAt) { return u16(nAt) | u16(nAt + 2) << 16; };
    QCOMPARE(u16(0), 0); // reserved
    QCOMPARE(u16(2), 1); // icon, not cursor
    QCOMPARE(u16(4), 7);
    // In file order, which is also the order in which the reader below must deliver the images.
    const int sizes[] = {96, 64, 48, 32, 24, 16, 128};
    for (int i = 0; i < 7; ++i) {
        const int nEntry = 6 + 16 * i;
        QCOMPARE(int(uchar(data[nEntry])), sizes[i]);
        QCOMPARE(int(uchar(data[nEntry + 1])), sizes[i]);
        QCOMPARE(u16(nEntry + 6), 32);
        const int nOffset = u32(nEntry + 12);
        // A bitmap entry starts with its 40-byte header, not a PNG signature.
        QCOMPARE(u32(nOffset), 40);
        QCOMPARE(u32(nOffset + 4), sizes[i]);
        // The header's height counts the colour rows and the mask rows together, so the 96 pixel
        // bitmap states 192.
        QCOMPARE(u32(nOffset + 8), 2 * sizes[i]);
        QCOMPARE(u16(nOffset + 14), 32);
        QCOMPARE(u32(nOffset + 16), 0); // uncompressed
    }

    QImageReader reader(&file);
    // readAll() left the file at its end, and the reader starts from the device's current
    // position.
    file.seek(0);
    QCOMPARE(reader.imageCount(), 7);
    QList<int> read;
    for (int i = 0; i < 7; ++i) {
        QVERIFY(reader.jumpToImage(i));
        const QImage image = reader.read();
        QVERIFY(!image.isNull());
        read << image.width();
    }
    QCOMPARE(read, (QList<int>{96, 64, 48, 32, 24, 16, 128}));
}

void TestResources::windowIconEntries()
{
    const QIcon icon = productWindowIcon();
    // At ratio 1, without the 96 px picture that only a screen of a higher
    // ratio takes.
    QCOMPARE(icon.availableSizes(),
             (QList<QSize>{QSize(16, 16), QSize(24, 24), QSize(32, 32), QSize(48, 48),
                           QSize(64, 64), QSize(128, 128)}));
    // Every size is its own drawing, shown as it is: Qt never scales an icon
    // picture up.
    for (const int nSize : {16, 24, 32, 48, 64, 128}) {
        const QImage file(QStringLiteral(":/MainWindow/Resources/favicon_%1.png").arg(nSize));
        const QImage shown = icon.pixmap(QSize(nSize, nSize)).toImage();
        // Images of different formats can compare unequal despite equal pixels, so the file's
        // image takes on the format the pixmap gave.
        QCOMPARE(shown, file.convertToFormat(shown.format()));
    }
}

void TestResources::styleSheetIsExact()
{
    QFile file(QStringLiteral(":/MainWindow/Resources/client.css"));
    // Opened without QIODevice::Text, which would turn each "\r\n" into "\n" and upset the size
    // and line end checks.
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray css = file.readAll();
    QCOMPARE(css.size(), 1721);
    QVERIFY(css.startsWith("*\r\n{\r\n    font-size: 16px;\r\n}\r\n\r\nQMainWindow\r\n"));
    QVERIFY(css.endsWith("    color: #000;\r\n}\r\n"));
    QCOMPARE(css.count("\r\n\r\n"), 23);
    // Each "\r\n" holds one '\n', so equal counts mean that no line ends in a bare '\n'.
    QCOMPARE(css.count('\n'), css.count("\r\n"));
    QVERIFY(!css.startsWith("\xEF\xBB\xBF"));
}

void TestResources::styleSheetStylesScoreBar()
{
    QFile file(QStringLiteral(":/MainWindow/Resources/client.css"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    qApp->setStyleSheet(QString::fromLatin1(file.readAll()));

    QWidget bar;
    auto *pLabelScore = new QLabel(QStringLiteral("Score "), &bar);
    pLabelScore->setObjectName(QStringLiteral("score"));
    auto *pScore = new QLineEdit(QStringLiteral("0"), &bar);
    pScore->setObjectName(QStringLiteral("score"));
    auto *pBest = new QLineEdit(QStringLiteral("0"), &bar);
    pBest->setObjectName(QStringLiteral("best"));
    // The widgets are never shown, so they are polished by hand; until then their palettes and
    // fonts need not reflect the style sheet.
    bar.ensurePolished();
    for (QWidget *pWidget : {static_cast<QWidget *>(pLabelScore), static_cast<QWidget *>(pScore),
                             static_cast<QWidget *>(pBest)})
        pWidget->ensurePolished();

    QCOMPARE(pScore->palette().color(QPalette::Text), QColor(QStringLiteral("Lime")));
    QCOMPARE(pBest->palette().color(QPalette::Text), QColor(QStringLiteral("DeepPink")));
    QCOMPARE(pScore->palette().color(QPalette::Base), QColor(QStringLiteral("#444")));
    QCOMPARE(pBest->palette().color(QPalette::Base), QColor(QStringLiteral("#444")));
    QVERIFY(pScore->font().bold());
    QVERIFY(pBest->font().bold());

    // Same object name, other class: the label keeps its own rule.
    QCOMPARE(pLabelScore->palette().color(QPalette::WindowText), QColor(Qt::white));
    QVERIFY(pLabelScore->font().italic());
    QCOMPARE(pLabelScore->font().pixelSize(), 14);
    QVERIFY(!pLabelScore->font().bold());

    // The sheet belongs to the application and would outlive bar, restyling the widgets of any
    // test that runs later.
    qApp->setStyleSheet(QString());
}

// The widgets and the style sheet need a QApplication, which this macro creates when Qt Widgets is
// in use.
QTEST_MAIN(TestResources)
#include "tst_resources.moc"

/*
 * Checks the pictures, icon file and style sheet compiled into the program, reading them through
 * ":/" resource paths, and the icon that productWindowIcon() builds. Some tests compare raw bytes
 * against file format rules, while others let Qt decode or apply the same data. Qt Test runs the
 * slots in declared order and feeds pictures() one row at a time from pictures_data(). The tests
 * share no members; only the last one changes application-wide state, and it clears the style
 * sheet at its end.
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
    // Stays first, because slots run in declared order and this one requires that no top-level
    // widget exists yet.
    void imageReadersBeforeAnyWindow();
    void pictures_data();
    void pictures();
    void catPicturesAreProgressive();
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

// Gives 24 rows, 16 JPEG and 8 PNG, so one bad picture fails under its own name and the rest still
// run.
void TestResources::pictures_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QByteArray>("format");
    QTest::addColumn<QSize>("size");
    // PNG colour type from the file header: 6 RGB with alpha, 4 grey with alpha.
    QTest::addColumn<int>("colourType");

    for (int i = 1; i <= 16; ++i) {
        const QString path = QStringLiteral(":/MainWindow/Resources/kitties/%1.jpg").arg(i);
        // The -1 is a filler: pictures() looks at the colour type for PNG rows only.
        QTest::newRow(qPrintable(path)) << path << QByteArray("jpeg") << QSize(256, 256) << -1;
    }
    const struct
    {
        const char *file;
        int nSize;
        int nColourType;
    } pngs[] = {
        {"favicon_16.png", 16, 6},  {"favicon_24.png", 24, 6}, {"favicon_32.png", 32, 6},
        {"T2048_pink.png", 120, 6}, {"win_300.png", 300, 6},   {"lose_300.png", 300, 4},
        {"error.png", 100, 6},      {"help_128.png", 128, 4},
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
    // Format and size are asked for before decoding; a file with a good header but unreadable
    // pixels gets past both and fails at read().
    QCOMPARE(reader.format(), format);
    QCOMPARE(reader.size(), size);
    const QImage image = reader.read();
    QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
    if (format == "png") {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Offset 25 is 8 signature bytes, 4 length, 4 chunk type, 4 width, 4 height and 1 bit
        // depth, so 26 bytes are just enough.
        QCOMPARE(int(file.read(26).at(25)), colourType);
        // See-through corners: the pictures sit on any background.
        QVERIFY(image.hasAlphaChannel());
        QVERIFY(qAlpha(image.pixel(0, 0)) < 32);
    }
}

void TestResources::catPicturesAreProgressive()
{
    for (int i = 1; i <= 16; ++i) {
        QFile file(QStringLiteral(":/MainWindow/Resources/kitties/%1.jpg").arg(i));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray data = file.readAll();
        // SOF2 starts a progressive frame; SOF0 a baseline one.
        QVERIFY2(data.contains("\xFF\xC2"), qPrintable(file.fileName()));
        // Compressed scan data cannot fake either marker: JPEG follows an FF there with 00 or a
        // restart marker.
        QVERIFY2(!data.contains("\xFF\xC0"), qPrintable(file.fileName()));
    }
}

void TestResources::iconFileHoldsSevenBitmaps()
{
    QFile file(QStringLiteral(":/MainWindow/Resources/favicon.ico"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray data = file.readAll();
    // The 118 bytes of header and directory, plus for each bitmap 40 header bytes, 4 per pixel and
    // a 1-bit mask with rows padded to 4 bytes. The 16 px one takes 40 + 1024 + 64 = 1128.
    QCOMPARE(data.size(), 140206);

    // Little-endian reads. Without the uchar casts, a byte of 128 or more could be sign-extended
    // and spoil the result.
    auto u16 = [&data](int nAt) { return int(uchar(data[nAt])) | int(uchar(data[nAt + 1])) << 8; };
    auto u32 = [&](int nAt) { return u16(nAt) | u16(nAt + 2) << 16; };
    QCOMPARE(u16(0), 0); // reserved
    QCOMPARE(u16(2), 1); // icon, not cursor
    QCOMPARE(u16(4), 7);
    const int sizes[] = {96, 64, 48, 32, 24, 16, 128};
    for (int i = 0; i < 7; ++i) {
        // Directory entries of 16 bytes follow the 6-byte header, so entry 2 starts at 38.
        const int nEntry = 6 + 16 * i;
        QCOMPARE(int(uchar(data[nEntry])), sizes[i]);
        QCOMPARE(int(uchar(data[nEntry + 1])), sizes[i]);
        QCOMPARE(u16(nEntry + 6), 32);
        const int nOffset = u32(nEntry + 12);
        // A bitmap entry starts with its 40-byte header, not a PNG signature.
        QCOMPARE(u32(nOffset), 40);
        QCOMPARE(u32(nOffset + 4), sizes[i]);
        // An icon bitmap's height counts the colour rows and the mask rows together: 192 for the
        // 96 px picture.
        QCOMPARE(u32(nOffset + 8), 2 * sizes[i]);
        QCOMPARE(u16(nOffset + 14), 32);
        QCOMPARE(u32(nOffset + 16), 0); // uncompressed
    }

    QImageReader reader(&file);
    // readAll() left the position at the end, where the reader would find no picture.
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
    QCOMPARE(icon.availableSizes(),
             (QList<QSize>{QSize(16, 16), QSize(24, 24), QSize(32, 32), QSize(48, 48),
                           QSize(64, 64), QSize(96, 96), QSize(128, 128), QSize(256, 256)}));
    // Qt never scales an icon picture up: the large entries all show the one
    // 120 px tile.
    QCOMPARE(icon.pixmap(QSize(256, 256)).size(), QSize(120, 120));
    QCOMPARE(icon.pixmap(QSize(48, 48)).size(), QSize(48, 48));
    QCOMPARE(icon.pixmap(QSize(16, 16)).size(), QSize(16, 16));
}

void TestResources::styleSheetIsExact()
{
    QFile file(QStringLiteral(":/MainWindow/Resources/client.css"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray css = file.readAll();
    QCOMPARE(css.size(), 1721);
    QVERIFY(css.startsWith("*\r\n{\r\n    font-size: 16px;\r\n}\r\n\r\nQMainWindow\r\n"));
    QVERIFY(css.endsWith("    color: #000;\r\n}\r\n"));
    QCOMPARE(css.count("\r\n\r\n"), 23);
    // A bare line feed would raise only the left count, so equality means every line ends in CR
    // LF.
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
    // These widgets are never shown, so polishing must be forced before their palettes and fonts
    // reflect the sheet.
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
    // The sheet's opening rule sets 16px for every widget, so 14 shows that a more specific rule
    // won.
    QCOMPARE(pLabelScore->font().pixelSize(), 14);
    QVERIFY(!pLabelScore->font().bold());

    qApp->setStyleSheet(QString());
}

QTEST_MAIN(TestResources)
#include "tst_resources.moc"

#include "field/gamefieldprobe.h"
#include "messagebox.h"
#include "window/windowfixture.h"
#include "windowicon.h"

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QTimer>
#include <QtTest>

#include <functional>

// The program's pictures as a screen of the ratio the test runs at
// (QT_SCREEN_SCALE_FACTORS) shows them: in the boxes, the About and Help boxes
// among them, and in the side panels. A picture is drawn from its @2x
// version, scaled down smoothly to the screen's pixels between ratios 1 and
// 2, one for one at 2; from its own file at 1.

namespace {

const QString resources = QStringLiteral(":/MainWindow/Resources/");

// How a row's picture comes on the screen.
enum Shown { ByAction, AsBoxIcon, InBoxText, InSidePanel };

// What the screen showed: its device pixels, the device area the picture
// lies in, and the colour behind the picture's see-through parts.
struct Seen
{
    QImage pixels;
    QRect area;
    QColor background;
};

qreal ratio()
{
    return qApp->devicePixelRatio();
}

// The device pixels of the box and its label's area, where the picture is.
Seen seenInBox(QMessageBox &box, const char *label)
{
    const auto *pLabel = box.findChild<QLabel *>(QLatin1String(label));
    Seen seen;
    if (!pLabel)
        return seen;
    seen.pixels = box.grab().toImage().convertToFormat(QImage::Format_RGB32);
    seen.pixels.setDevicePixelRatio(1);
    const QRectF logical(pLabel->mapTo(&box, QPoint()), pLabel->size());
    seen.area = QRectF(logical.topLeft() * ratio(), logical.size() * ratio()).toAlignedRect();
    seen.background = box.palette().color(QPalette::Window);
    return seen;
}

// Chooses a Help menu item of a fresh window and looks at the box it shows.
Seen seenAfterAction(const QString &action)
{
    SettingsSandbox sandbox;
    MainWindow window;
    Seen seen;
    QTimer look;
    look.setInterval(5);
    QObject::connect(&look, &QTimer::timeout, [&] {
        auto *pBox = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!pBox || !pBox->isVisible())
            return;
        seen = seenInBox(*pBox, "qt_msgboxex_icon_label");
        pBox->button(QMessageBox::Close)->click();
    });
    look.start();
    findAction(window, action)->trigger();
    return seen;
}

Seen seenInMadeBox(const MessageBoxContent &content, const char *label)
{
    const auto box = makeMessageBox(nullptr, content);
    box->setModal(false);
    box->show();
    if (!QTest::qWaitForWindowExposed(box.get()))
        return Seen();
    return seenInBox(*box, label);
}

// The right panel of a field that shows its best game at the panel's
// largest, 256 px, with the picture of that best tile.
Seen seenInSidePanel(int nBestTile)
{
    GameField field(4, true, 4);
    field.resize(1400, 700);
    field.setBestScore(1000000);
    field.setBestTile(nBestTile);
    field.updateGame();
    QResizeEvent resize(field.size(), QSize());
    QCoreApplication::sendEvent(&field, &resize);
    Seen seen;
    seen.pixels = field.grab().toImage().convertToFormat(QImage::Format_RGB32);
    seen.pixels.setDevicePixelRatio(1);
    const QPointF centre(field.width() - GameFieldProbe::offset(field).x() / 2,
                         field.height() / 2.0);
    const QRectF logical(centre - QPointF(128, 128), QSizeF(256, 256));
    seen.area = QRectF(logical.topLeft() * ratio(), logical.size() * ratio()).toAlignedRect();
    return seen;
}

// A picture as it shows over the background, pixel for pixel.
QImage over(QImage picture, const QColor &background)
{
    picture.setDevicePixelRatio(1);
    QImage result(picture.size(), QImage::Format_RGB32);
    result.fill(background);
    QPainter painter(&result);
    painter.drawImage(0, 0, picture);
    return result;
}

// The corner of the pixels that differ from the background.
QPoint markedCorner(const QImage &image, const QRect &area, const QColor &background)
{
    int nLeft = area.right();
    int nTop = area.bottom();
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (qAbs(pixel.red() - background.red()) + qAbs(pixel.green() - background.green()) +
                    qAbs(pixel.blue() - background.blue()) >
                24) {
                nLeft = qMin(nLeft, x);
                nTop = qMin(nTop, y);
            }
        }
    }
    return QPoint(nLeft, nTop);
}

// The mean difference of a channel, in levels of 255, between the expected
// picture and the pixels it was drawn to at that corner.
double difference(const QImage &pixels, const QPoint &corner, const QImage &expected)
{
    if (!pixels.rect().contains(QRect(corner, expected.size())))
        return 255;
    qint64 nSum = 0;
    for (int y = 0; y < expected.height(); ++y) {
        const auto *pSeen = reinterpret_cast<const QRgb *>(pixels.constScanLine(corner.y() + y));
        const auto *pWanted = reinterpret_cast<const QRgb *>(expected.constScanLine(y));
        for (int x = 0; x < expected.width(); ++x) {
            const QRgb seen = pSeen[corner.x() + x];
            const QRgb wanted = pWanted[x];
            nSum += qAbs(qRed(seen) - qRed(wanted)) + qAbs(qGreen(seen) - qGreen(wanted)) +
                qAbs(qBlue(seen) - qBlue(wanted));
        }
    }
    return double(nSum) / (3.0 * expected.width() * expected.height());
}

// How close the expected picture comes to what was seen, at the best place
// within a few device pixels of the corner guessed.
double bestDifference(const Seen &seen, const QImage &expected, const QPoint &guess)
{
    double best = 255;
    for (int dy = -3; dy <= 3; ++dy) {
        for (int dx = -3; dx <= 3; ++dx)
            best = qMin(best, difference(seen.pixels, guess + QPoint(dx, dy), expected));
    }
    return best;
}

double closeness(const Seen &seen, const QImage &picture, Shown shown)
{
    const QImage expected = over(picture, seen.background);
    // A see-through picture is found by what differs from the background;
    // a side panel's by the panel's own place.
    const QPoint guess = shown == InSidePanel
        ? seen.area.topLeft()
        : markedCorner(seen.pixels, seen.area, seen.background) -
            markedCorner(expected, expected.rect(), seen.background);
    return bestDifference(seen, expected, guess);
}

} // namespace

class TestPictureRatio : public QObject
{
    Q_OBJECT

private slots:
    void ratioIsTheOneAskedFor();
    void drawnForTheRatio_data();
    void drawnForTheRatio();
    void windowIconForTheRatio_data();
    void windowIconForTheRatio();
};

void TestPictureRatio::ratioIsTheOneAskedFor()
{
    const qreal asked =
        qEnvironmentVariable("QT_SCREEN_SCALE_FACTORS", QStringLiteral("1")).toDouble();
    QCOMPARE(ratio(), asked);
}

void TestPictureRatio::drawnForTheRatio_data()
{
    QTest::addColumn<int>("shown");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QString>("how"); // the action, or the box's text

    QTest::newRow("About box") << int(ByAction) << QStringLiteral("T2048_pink.png")
                               << QStringLiteral("About");
    QTest::newRow("Help box") << int(ByAction) << QStringLiteral("help_128.png")
                              << QStringLiteral("Game rules");
    QTest::newRow("error box") << int(AsBoxIcon) << QStringLiteral("error.png")
                               << QStringLiteral("The saved games cannot be read.");
    QTest::newRow("win box") << int(InBoxText) << QStringLiteral("win_300.png")
                             << QStringLiteral("<img src=':/MainWindow/Resources/win_300.png'/>");
    QTest::newRow("lose box") << int(InBoxText) << QStringLiteral("lose_300.png")
                              << QStringLiteral("<img src=':/MainWindow/Resources/lose_300.png'/>");
    QTest::newRow("side panel, first picture")
        << int(InSidePanel) << QStringLiteral("kitties/1.jpg") << QStringLiteral("2");
    QTest::newRow("side panel, last picture")
        << int(InSidePanel) << QStringLiteral("kitties/16.jpg") << QStringLiteral("4194304");
}

void TestPictureRatio::drawnForTheRatio()
{
    QFETCH(int, shown);
    QFETCH(QString, picture);
    QFETCH(QString, how);

    Seen seen;
    if (shown == ByAction) {
        seen = seenAfterAction(how);
    } else if (shown == InSidePanel) {
        seen = seenInSidePanel(how.toInt());
    } else {
        MessageBoxContent content;
        content.title = QStringLiteral("Numbrava");
        content.text = how;
        if (shown == AsBoxIcon) {
            content.icon = QMessageBox::Critical;
            content.iconPicture = resources + picture;
        }
        seen = seenInMadeBox(content,
                             shown == AsBoxIcon ? "qt_msgboxex_icon_label" : "qt_msgbox_label");
    }
    QVERIFY2(!seen.pixels.isNull(), "nothing was shown");

    const QImage single(resources + picture);
    const int nDot = picture.lastIndexOf(QLatin1Char('.'));
    const QImage doubled(resources + picture.left(nDot) + QStringLiteral("@2x") +
                         picture.mid(nDot));
    QVERIFY(!single.isNull());
    QVERIFY(!doubled.isNull());
    const QSize device = (QSizeF(single.size()) * ratio()).toSize();

    if (ratio() <= 1) {
        const double fromSingle = closeness(seen, single, Shown(shown));
        QVERIFY2(fromSingle <= 0.75, qPrintable(QString::number(fromSingle)));
        return;
    }
    const QImage scaledDown =
        doubled.scaled(device, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage scaledUp = single.scaled(device, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    const double fromDoubled = closeness(seen, scaledDown, Shown(shown));
    const double fromSingle = closeness(seen, scaledUp, Shown(shown));
    const QString figures = QStringLiteral("ratio %1: %2 from the @2x picture, %3 from the other")
                                .arg(ratio())
                                .arg(fromDoubled)
                                .arg(fromSingle);
    // At ratio 2 the @2x picture itself, whose edges have none of the 2 px
    // steps of the smaller picture scaled up.
    QVERIFY2(fromDoubled <= 0.75, qPrintable(figures));
    QVERIFY2(fromDoubled < fromSingle, qPrintable(figures));
}

void TestPictureRatio::windowIconForTheRatio_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<QString>("doubled"); // the picture of twice the size
    for (const int nSize : {16, 24, 32, 64}) {
        QTest::newRow(qPrintable(QString::number(nSize)))
            << nSize << QStringLiteral("favicon_%1.png").arg(2 * nSize);
    }
    QTest::newRow("48") << 48 << QStringLiteral("favicon_48@2x.png");
}

// Each size of the window icon that desktops show in title bars, task bars
// and window switchers comes with the screen's pixels, made from a larger
// picture, never with fewer that the desktop then scales up; at 2, from the
// picture drawn for twice the size.
void TestPictureRatio::windowIconForTheRatio()
{
    QFETCH(int, size);
    QFETCH(QString, doubled);
    const QPixmap shown = productWindowIcon().pixmap(QSize(size, size));
    QCOMPARE(shown.size(), (QSizeF(size, size) * ratio()).toSize());
    if (ratio() == 2) {
        QImage pixels = shown.toImage();
        pixels.setDevicePixelRatio(1);
        QImage file = QImage(resources + doubled).convertToFormat(pixels.format());
        file.setDevicePixelRatio(1);
        QCOMPARE(pixels, file);
    }
}

int main(int argc, char *argv[])
{
    // As the program starts.
    QApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
        Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
    QApplication app(argc, argv);
    TestPictureRatio test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_pictureratio.moc"

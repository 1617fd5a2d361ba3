#include "gamefield.h"
#include "panelpictures.h"

#include <QImage>
#include <QtTest>

// The side-panel pictures in a process of their own: which of them the
// program has read is the program's state, kept from the first field on.
class TestPanelPictures : public QObject
{
    Q_OBJECT

private slots:
    void readWhenFirstShown();
    void sameAsThePictureFiles();
};

// A field reads no picture until it paints its panels; then the one it shows,
// and the next one ahead.
void TestPanelPictures::readWhenFirstShown()
{
    GameField field(4, true, 4);
    field.resize(1000, 500);
    for (int i = 0; i < PanelPictures::Count; ++i)
        QVERIFY2(!PanelPictures::isRead(i), qPrintable(QString::number(i)));

    // A new game of 4x4 shows picture 1 on both sides: it is being read from
    // the first resize on, before the first paint.
    field.updateGame();
    QResizeEvent resize(field.size(), QSize());
    QCoreApplication::sendEvent(&field, &resize);
    QVERIFY(PanelPictures::isRead(0));
    QVERIFY(!PanelPictures::isRead(1));
    field.grab();
    QVERIFY(PanelPictures::isRead(0));
    QVERIFY(PanelPictures::isRead(1));
    for (int i = 2; i < PanelPictures::Count; ++i)
        QVERIFY2(!PanelPictures::isRead(i), qPrintable(QString::number(i)));

    // A narrow field shows no panels and reads nothing more.
    GameField narrow(4, true, 4);
    narrow.resize(600, 500);
    narrow.setBestTile(1 << 16);
    narrow.updateGame();
    narrow.grab();
    for (int i = 2; i < PanelPictures::Count; ++i)
        QVERIFY2(!PanelPictures::isRead(i), qPrintable(QString::number(i)));
}

void TestPanelPictures::sameAsThePictureFiles()
{
    const PanelPictures pictures;
    for (int i : {0, 7, 15}) {
        const QImage file(QStringLiteral(":/MainWindow/Resources/kitties/%1.jpg").arg(i + 1));
        QVERIFY(!file.isNull());
        QCOMPARE(pictures.at(i).toImage(), file.convertToFormat(QImage::Format_RGB32));
    }
    // The last picture has none after it to read ahead.
    QVERIFY(PanelPictures::isRead(15));
}

QTEST_MAIN(TestPanelPictures)
#include "tst_panelpictures.moc"

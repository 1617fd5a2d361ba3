#include "gamefield.h"
#include "panelpictures.h"

#include <QApplication>
#include <QImage>
#include <QProcess>
#include <QtTest>

#include <memory>

// Run again as a child with this variable set, the test program starts
// reading a picture ahead, slowly, ends its application at once, and tells
// by its exit code whether the picture was still being read then.
static const char endChildVariable[] = "NUMBRAVA_TEST_END_WHILE_READING";

// The tests' hand on how the pictures are read.
class PanelPicturesProbe
{
public:
    // Reading that takes a while, as on a loaded machine.
    static void readSlowly()
    {
        PanelPictures::reader() = [](int nIndex) {
            QThread::msleep(300);
            return QImage(QStringLiteral(":/MainWindow/Resources/kitties/%1.jpg").arg(nIndex + 1));
        };
    }
};

// The side-panel pictures in a process of their own: which of them the
// program has read is the program's state, kept from the first field on.
class TestPanelPictures : public QObject
{
    Q_OBJECT

private slots:
    void readWhenFirstShown();
    void sameAsThePictureFiles();
    void readingEndsWithTheApplication();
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

// A picture read ahead is finished before the application has gone, so the
// reading never uses the toolkit's image readers after their end.
void TestPanelPictures::readingEndsWithTheApplication()
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(endChildVariable), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), QStringList());
    QVERIFY(child.waitForFinished(30000));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
}

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsSet(endChildVariable)) {
        auto app = std::make_unique<QApplication>(argc, argv);
        PanelPicturesProbe::readSlowly();
        // Picture 16 is read ahead once picture 15 has been shown.
        PanelPictures().at(14);
        const bool bStarted = PanelPictures::isRead(15);
        app.reset();
        return bStarted && !PanelPictures::isBeingRead(15) ? 0 : 1;
    }
    QApplication app(argc, argv);
    TestPanelPictures test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_panelpictures.moc"

#include "gamefield.h"
#include "panelpictures.h"

#include <QApplication>
#include <QImage>
#include <QProcess>
#include <QResizeEvent>
#include <QtTest>

#include <memory>
#include <system_error>
#include <thread>

#ifdef Q_OS_UNIX
#include <grp.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

// Run again as a child with this variable set, the test program starts
// reading a picture ahead, slowly, ends its application at once, and tells
// by its exit code whether the picture was still being read then.
static const char endChildVariable[] = "NUMBRAVA_TEST_END_WHILE_READING";
// With this one, the child can make no thread, and tells by its exit code
// whether its field showed the pictures all the same.
static const char noThreadsChildVariable[] = "NUMBRAVA_TEST_READ_WITHOUT_THREADS";

// From here on the process can make no thread, as when its user has reached
// the limit of processes: the limit is set below what the user runs. Root
// is exempt from that limit, so a process of root first becomes a user of
// its own. False when a thread can still be made.
static bool refuseNewThreads()
{
#ifdef Q_OS_UNIX
    const uid_t nUser = 65533;
    if (::geteuid() == 0 &&
        (::setgroups(0, nullptr) != 0 || ::setresgid(nUser, nUser, nUser) != 0 ||
         ::setresuid(nUser, nUser, nUser) != 0)) {
        return false;
    }
    const rlimit none = {0, 0};
    if (::setrlimit(RLIMIT_NPROC, &none) != 0)
        return false;
    try {
        std::thread([] {}).join();
        return false;
    } catch (const std::system_error &) {
        return true;
    }
#else
    return false;
#endif
}

// The child's part: a field shows its panels, whose pictures are read on
// this thread, and a picture asked for later is read when it is asked for.
static int showPicturesWithoutThreads()
{
    if (!refuseNewThreads())
        return 3;
    GameField field(4, true, 4);
    field.resize(1000, 500);
    field.updateGame();
    QResizeEvent resize(field.size(), QSize());
    QCoreApplication::sendEvent(&field, &resize);
    field.grab();
    // Picture 1 is shown; picture 2 could not be read ahead.
    if (!PanelPictures::isRead(0) || PanelPictures::isRead(1))
        return 4;
    const PanelPictures pictures;
    for (int i : {0, 1, 7}) {
        const QImage file(QStringLiteral(":/MainWindow/Resources/kitties/%1.jpg").arg(i + 1));
        if (file.isNull() ||
            pictures.at(i, 1).toImage() != file.convertToFormat(QImage::Format_RGB32))
            return 5;
    }
    return 0;
}

// The tests' hand on how the pictures are read.
class PanelPicturesProbe
{
public:
    // Reading that takes a while, as on a loaded machine.
    static void readSlowly()
    {
        PanelPictures::reader() = [](int nIndex, qreal) {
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
    void readOnTheGuiThreadWhenNoThreadCanBeMade();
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
        QCOMPARE(pictures.at(i, 1).toImage(), file.convertToFormat(QImage::Format_RGB32));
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

// Without a thread to read ahead on, the pictures are read as they are
// shown: the program neither ends nor waits for good.
void TestPanelPictures::readOnTheGuiThreadWhenNoThreadCanBeMade()
{
#ifndef Q_OS_UNIX
    QSKIP("The user's limit of processes is a Unix limit");
#endif
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(noThreadsChildVariable), QStringLiteral("1"));
    // At a ratio between 1 and 2 the pictures are made smaller from their @2x
    // versions, on the GUI thread too.
    environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("1.5"));
    // LeakSanitizer's check at the end needs a thread of its own.
    environment.insert(QStringLiteral("ASAN_OPTIONS"),
                       environment.value(QStringLiteral("ASAN_OPTIONS")) +
                           QStringLiteral(":detect_leaks=0"));
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), QStringList());
    const bool bEnded = child.waitForFinished(60000);
    if (!bEnded)
        child.kill();
    QVERIFY2(bEnded, "the child still runs after a minute");
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QVERIFY2(child.exitCode() != 3, "threads could still be made");
    QCOMPARE(child.exitCode(), 0);
}

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsSet(noThreadsChildVariable)) {
        const QApplication app(argc, argv);
        return showPicturesWithoutThreads();
    }
    if (qEnvironmentVariableIsSet(endChildVariable)) {
        auto app = std::make_unique<QApplication>(argc, argv);
        PanelPicturesProbe::readSlowly();
        // Picture 16 is read ahead once picture 15 has been shown.
        PanelPictures().at(14, 1);
        const bool bStarted = PanelPictures::isRead(15);
        app.reset();
        return bStarted && !PanelPictures::isBeingRead(15) ? 0 : 1;
    }
    QApplication app(argc, argv);
    TestPanelPictures test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_panelpictures.moc"

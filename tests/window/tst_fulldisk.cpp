#include "windowfixture.h"

#include <QDir>
#include <QProcess>
#include <QStatusBar>
#include <QtTest>

#include <unistd.h>

namespace {

QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Tries the arrows until one of them moves the board.
void step(MainWindow &window)
{
    const QString before = fieldOf(window)->game()->toText();
    for (Qt::Key key : {Qt::Key_Left, Qt::Key_Up, Qt::Key_Right, Qt::Key_Down}) {
        QTest::keyClick(fieldOf(window), key);
        if (fieldOf(window)->game()->toText() != before)
            return;
    }
}

void switchTo(MainWindow &window, int nSize)
{
    const QString texts[] = {QStringLiteral("Game 4x4, target 2048"),
                             QStringLiteral("Game 8x8, target 8192"),
                             QStringLiteral("Game 16x16, target 32768")};
    findAction(window, texts[nSize == 4 ? 0 : nSize == 8 ? 1 : 2])->trigger();
}

} // namespace

// The settings folder on a small file system of its own that fills up, as a
// nearly full disk does. Mounting one needs root; elsewhere the test skips.
class TestFullDisk : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void fullDiskKeepsTheLastGoodFile();

private:
    // Fills the file system to the last page.
    void fillDisk();
    void freeSpace() { QFile::remove(m_filler); }
    QString iniPath() const { return m_mount + QStringLiteral("/NumbravaApp/NumbravaApp.ini"); }

    QTemporaryDir m_dir;
    QString m_mount;
    QString m_filler;
    bool m_bMounted = false;
};

void TestFullDisk::initTestCase()
{
    if (geteuid() != 0)
        QSKIP("mounting a small file system for the settings needs root");
    m_mount = m_dir.filePath(QStringLiteral("settings"));
    m_filler = m_mount + QStringLiteral("/filler");
    QVERIFY(QDir().mkpath(m_mount));
    const int nResult =
        QProcess::execute(QStringLiteral("mount"),
                          {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                           QStringLiteral("size=512k"), QStringLiteral("numbrava-test"), m_mount});
    if (nResult != 0)
        QSKIP("this machine does not let the test mount a tmpfs");
    m_bMounted = true;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, m_mount);
}

void TestFullDisk::cleanupTestCase()
{
    if (m_bMounted)
        QProcess::execute(QStringLiteral("umount"), {m_mount});
}

void TestFullDisk::fillDisk()
{
    QFile filler(m_filler);
    QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    const QByteArray page(4096, 'x');
    while (filler.write(page) == page.size()) {}
    QVERIFY(filler.size() >= page.size());
}

void TestFullDisk::fullDiskKeepsTheLastGoodFile()
{
    // Saved games of all three sizes.
    {
        MainWindow window;
        for (int nSize : {8, 16, 4}) {
            step(window);
            switchTo(window, nSize);
        }
        window.close();
    }
    const QByteArray good = contentOf(iniPath());
    for (int nSize : {4, 8, 16})
        QVERIFY(good.contains(QStringLiteral("GameAlgorithm%1x%1=").arg(nSize).toLatin1()));

    // Steps, size switches and closing on a full disk leave the file alone;
    // the player is told.
    fillDisk();
    {
        MainWindow window;
        QStringList messages;
        connect(window.statusBar(), &QStatusBar::messageChanged,
                [&messages](const QString &message) { messages << message; });
        for (int nSize : {8, 16, 4}) {
            step(window);
            switchTo(window, nSize);
            waitForSaves();
            QCOMPARE(contentOf(iniPath()), good);
        }
        window.close();
        // The writer's results reach the window as events.
        waitForSaves();
        QVERIFY(messages.contains(
            QStringLiteral("Game not saved (auto-save failed: %1 cannot be written)")
                .arg(iniPath())));
        QVERIFY(messages.contains(
            QStringLiteral("Switch to game 8x8 (auto-save failed: %1 cannot be written)")
                .arg(iniPath())));
    }
    QCOMPARE(contentOf(iniPath()), good);
    QVERIFY(!QFile::exists(iniPath() + QStringLiteral(".lock")));

    // Once space returns, the next save writes everything, including the
    // games played while the disk was full.
    MainWindow window;
    step(window);
    switchTo(window, 16);
    step(window);
    const QString board16 = fieldOf(window)->game()->toText();
    switchTo(window, 4);
    step(window);
    QCOMPARE(contentOf(iniPath()), good);
    freeSpace();
    step(window);
    window.close();

    {
        QTemporaryDir copyDir;
        const QString copy = copyDir.filePath(QStringLiteral("copy.ini"));
        QVERIFY(QFile::copy(iniPath(), copy));
        QSettings stored(copy, QSettings::IniFormat);
        QCOMPARE(stored.value(QStringLiteral("GameAlgorithm/GameAlgorithm4x4")).toString(),
                 fieldOf(window)->game()->toText());
        QCOMPARE(stored.value(QStringLiteral("GameAlgorithm/GameAlgorithm16x16")).toString(),
                 board16);
        QVERIFY(stored.contains(QStringLiteral("GameAlgorithm/GameAlgorithm8x8")));
        QCOMPARE(stored.value(QStringLiteral("MainWindow/pAction4x4Checked")).toBool(), true);
    }
}

QTEST_MAIN(TestFullDisk)
#include "tst_fulldisk.moc"

#include "gamefield.h"
#include "mainwindow.h"
#include "testfiles.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QtTest>

#include <climits>
#include <cstdio>

#include <sys/stat.h>

// Run again as a child with this variable set, the test program starts the
// main window on the settings folder its environment names, plays a few
// steps and closes it. It prints what the start said and the boards.
static const char windowChildVariable[] = "NUMBRAVA_TEST_START_WINDOW";

namespace {

void print(const char *what, const QString &text)
{
    std::printf("%s %s\n", what, text.toUtf8().constData());
}

int startWindow(int argc, char *argv[])
{
    QApplication app(argc, argv);
    MainWindow window;
    print("message", window.statusBar()->currentMessage());
    auto *pField = window.findChild<GameField *>();
    print("start", pField->game()->toText());
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 2;
    QTest::keyClick(pField, Qt::Key_End);
    for (Qt::Key key : {Qt::Key_Left, Qt::Key_Up, Qt::Key_Right, Qt::Key_Down})
        QTest::keyClick(pField, key);
    print("board", pField->game()->toText());
    window.close();
    return 0;
}

// What the child printed after the word.
QString printed(const QByteArray &output, const char *what)
{
    const QByteArray mark = QByteArray(what) + ' ';
    for (const QByteArray &line : output.split('\n')) {
        if (line.startsWith(mark))
            return QString::fromUtf8(line.mid(mark.size()));
    }
    return QString();
}

bool existsAt(const QByteArray &path)
{
    struct stat status = {};
    return ::lstat(path.constData(), &status) == 0;
}

// Makes the folder and those above it, named by their bytes.
bool makeFolders(const QByteArray &path)
{
    for (int nAt = path.indexOf('/', 1);; nAt = path.indexOf('/', nAt + 1)) {
        const QByteArray folder = nAt < 0 ? path : path.left(nAt);
        if (!existsAt(folder) && ::mkdir(folder.constData(), 0700) != 0)
            return false;
        if (nAt < 0)
            return true;
    }
}

// Sets the variable to the bytes, or removes it for none, and puts it back
// as it was when it goes.
class VariableAs
{
public:
    VariableAs(const char *name, const QByteArray &bytes)
        : m_name(name)
        , m_bWasSet(qEnvironmentVariableIsSet(name))
        , m_old(qgetenv(name))
    {
        if (bytes.isNull())
            qunsetenv(name);
        else
            qputenv(name, bytes);
    }
    ~VariableAs()
    {
        if (m_bWasSet)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char *m_name;
    const bool m_bWasSet;
    const QByteArray m_old;
};

const QByteArray savedGamesFile = "/NumbravaApp/NumbravaApp.ini";

// A folder below base whose saved games' file has a path of nBytes.
QByteArray folderForPathOf(const QByteArray &base, int nBytes)
{
    QByteArray folder = base;
    const int nFolder = nBytes - savedGamesFile.size();
    while (folder.size() < nFolder) {
        const int nLeft = nFolder - folder.size() - 1;
        // No part of one byte left over at the end.
        const int nPart = nLeft > 201 ? 200 : nLeft;
        folder += '/' + QByteArray(nPart, 'd');
    }
    return folder;
}

} // namespace

// The folder of the saved games, where the game cannot name it or reach it
// exactly, is said at start to keep saves off, with the reason; nothing is
// read from another folder, nor saved there. Where it can, saves work.
class TestSettingsFolder : public QObject
{
    Q_OBJECT

private slots:
    void startSaysWhetherSavesReachTheFolder_data();
    void startSaysWhetherSavesReachTheFolder();
};

void TestSettingsFolder::startSaysWhetherSavesReachTheFolder_data()
{
    QTest::addColumn<QString>("place");
    QTest::addColumn<QString>("reason");
    QTest::newRow("XDG_CONFIG_HOME in bytes the locale cannot read")
        << QStringLiteral("config home not UTF-8")
        << QStringLiteral("XDG_CONFIG_HOME is not valid in this locale's encoding");
    QTest::newRow("HOME in bytes the locale cannot read")
        << QStringLiteral("home not UTF-8")
        << QStringLiteral("HOME is not valid in this locale's encoding");
    QTest::newRow("replacement characters spelled in UTF-8")
        << QStringLiteral("replacement characters") << QString();
    QTest::newRow("a path too long for the temporary file")
        << QStringLiteral("too long")
        << QStringLiteral("the settings file's path, %1 bytes, is too long").arg(PATH_MAX - 4);
    QTest::newRow("the longest path that saves") << QStringLiteral("longest") << QString();
}

void TestSettingsFolder::startSaysWhetherSavesReachTheFolder()
{
    QFETCH(QString, place);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QByteArray base = QFile::encodeName(dir.path());
    // What the toolkit makes of bytes that are no UTF-8: each one a
    // replacement character, spelled in UTF-8.
    const QByteArray replaced = base + "/cfg\xEF\xBF\xBD\xEF\xBF\xBD";
    QByteArray configHome;
    QByteArray home = qgetenv("HOME");
    QByteArray exact; // the folder the saves belong in
    if (place == QLatin1String("config home not UTF-8")) {
        configHome = base + "/cfg\xff\xfe";
        exact = configHome;
    } else if (place == QLatin1String("home not UTF-8")) {
        home = base + "/cfg\xff\xfe";
        exact = home + "/.config";
    } else if (place == QLatin1String("replacement characters")) {
        configHome = replaced;
        exact = configHome;
    } else {
        configHome =
            folderForPathOf(base, place == QLatin1String("too long") ? PATH_MAX - 4 : PATH_MAX - 8);
        exact = configHome;
    }
    QVERIFY(makeFolders(exact));

    // A game in the folder the toolkit's name stands for.
    const QString other = QFile::decodeName(place == QLatin1String("home not UTF-8")
                                                ? replaced + "/.config" + savedGamesFile
                                                : replaced + savedGamesFile);
    const QString otherBoard = QStringLiteral("4 2 4 8 16 0 0 0 0 0 0 0 0 0 0 0 2");
    {
        QSettings file(other, QSettings::IniFormat);
        file.setValue(QStringLiteral("GameAlgorithm/GameAlgorithm4x4"), otherBoard);
    }
    const QByteArray otherBytes = fileBytes(other);
    QVERIFY(!otherBytes.isEmpty());

    QProcess child;
    {
        const VariableAs locale("LC_ALL", "C.UTF-8");
        const VariableAs variable(windowChildVariable, "1");
        const VariableAs configVariable("XDG_CONFIG_HOME", configHome);
        const VariableAs homeVariable("HOME", home);
        child.start(QCoreApplication::applicationFilePath(), QStringList());
        QVERIFY(child.waitForStarted(10000));
    }
    const bool bEnded = child.waitForFinished(60000);
    if (!bEnded)
        child.kill();
    QVERIFY2(bEnded, "the window still runs after a minute");
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 0);
    const QByteArray output = child.readAllStandardOutput();
    const QString board = printed(output, "board");
    QVERIFY2(!board.isEmpty(), output.constData());

    const QByteArray saved = exact + savedGamesFile;
    if (reason.isEmpty()) {
        QCOMPARE(printed(output, "message"), QStringLiteral("Switch to game 4x4 (auto-save ok)"));
        if (exact == replaced)
            QCOMPARE(printed(output, "start"), otherBoard);
        const QSettings file(QFile::decodeName(saved), QSettings::IniFormat);
        QCOMPARE(file.value(QStringLiteral("GameAlgorithm/GameAlgorithm4x4")).toString(), board);
        return;
    }
    QCOMPARE(printed(output, "message"),
             QStringLiteral("Switch to game 4x4 (auto-save off: %1)").arg(reason));
    // Nothing saved in the folder itself, nor in the other one; nothing
    // read from the other one.
    QVERIFY(!existsAt(saved));
    QCOMPARE(fileBytes(other), otherBytes);
    QVERIFY(printed(output, "start") != otherBoard);
}

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsSet(windowChildVariable))
        return startWindow(argc, argv);
    QCoreApplication app(argc, argv);
    TestSettingsFolder test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_settingsfolder.moc"

#include "processend.h"

#include <QProcess>
#include <QtTest>

#include <cstdio>
#include <cstdlib>

// Run again as a child with this variable set, the test program registers
// end tasks that print their names, removes one, and ends as it names.
static const char childVariable[] = "NUMBRAVA_TEST_PROCESS_END";

namespace {

void print(const char *line)
{
    std::puts(line);
    std::fflush(stdout);
}

int runChild(const QByteArray &how)
{
    ProcessEnd::addTask([] { print("first"); });
    const int nRemoved = ProcessEnd::addTask([] { print("removed"); });
    ProcessEnd::addTask([] { print("last"); });
    ProcessEnd::removeTask(nRemoved);
    if (how == "exit")
        std::exit(3);
    // Whoever ends the process without exit handlers runs the tasks first;
    // a second run finds none.
    ProcessEnd::finish();
    ProcessEnd::finish();
    std::_Exit(4);
}

} // namespace

class TestProcessEnd : public QObject
{
    Q_OBJECT

private slots:
    void tasksRunNewestFirstOnce_data();
    void tasksRunNewestFirstOnce();
};

void TestProcessEnd::tasksRunNewestFirstOnce_data()
{
    QTest::addColumn<QByteArray>("how");
    QTest::addColumn<int>("nExitCode");
    QTest::newRow("exit()") << QByteArray("exit") << 3;
    QTest::newRow("_Exit() after finish()") << QByteArray("finish") << 4;
}

void TestProcessEnd::tasksRunNewestFirstOnce()
{
    QFETCH(QByteArray, how);
    QFETCH(int, nExitCode);
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(childVariable), QString::fromLatin1(how));
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), QStringList());
    QVERIFY(child.waitForFinished(30000));
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), nExitCode);
    // Windows ends a text line with CR LF.
    QCOMPARE(child.readAllStandardOutput().replace("\r\n", "\n"), QByteArray("last\nfirst\n"));
}

int main(int argc, char *argv[])
{
    const QByteArray how = qgetenv(childVariable);
    if (!how.isEmpty())
        return runChild(how);
    QCoreApplication app(argc, argv);
    TestProcessEnd test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_processend.moc"

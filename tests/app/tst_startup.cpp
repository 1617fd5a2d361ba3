/*
 * Checks the application's setup inside this process and the silent message handler in a second
 * one, since a fatal message ends the process that raises it. The program therefore has two roles,
 * chosen in main by an environment variable: raise messages and die, or run the tests. The fatal
 * test starts the same executable in the first role and judges it by its exit and its output.
 */
#include "messagehandler.h"
#include "startup.h"

#include <QApplication>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QtTest>

// Run again as a child with this variable set, the test program only raises
// messages under the silent handler.
static const char fatalChildVariable[] = "NUMBRAVA_TEST_FATAL_CHILD";

class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void identityLocaleAndLook();
    void fatalMessageEndsProcessSilently();
};

void TestStartup::identityLocaleAndLook()
{
    // Owned by the test; configureApplication opens it and leaves it open, as checked below.
    QFile styleSheet;
    configureApplication(*qApp, styleSheet);

    QCOMPARE(QApplication::applicationName(), QStringLiteral("Numbrava"));
    QCOMPARE(QApplication::applicationVersion(), QStringLiteral("1.0.0.0"));
    QCOMPARE(QApplication::organizationName(), QStringLiteral("NumbravaApp"));
    QVERIFY(QApplication::organizationDomain().isEmpty());
    QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("org.example.Numbrava"));
    QCOMPARE(QLocale().name(), QStringLiteral("en_US"));
    QCOMPARE(QLocale().toString(1234567.5, 'f', 1), QStringLiteral("1,234,567.5"));
    QVERIFY(styleSheet.isOpen());
    QCOMPARE(qApp->styleSheet().size(), 1721);
    // The carriage return shows that the sheet is read without translating line ends; each CR LF
    // counts as two characters in the size above.
    QVERIFY(qApp->styleSheet().startsWith(QStringLiteral("*\r\n{")));
}

void TestStartup::fatalMessageEndsProcessSilently()
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Goes into a copy of the environment, so this process keeps its role as the tester.
    environment.insert(QLatin1String(fatalChildVariable), QStringLiteral("1"));
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), QStringList());
    QVERIFY(child.waitForFinished(10000));
    // Qt's usual end for a fatal message is an abort, which would show here as CrashExit.
    QCOMPARE(child.exitStatus(), QProcess::NormalExit);
    QCOMPARE(child.exitCode(), 1);
    QCOMPARE(child.readAllStandardOutput(), QByteArray());
    QCOMPARE(child.readAllStandardError(), QByteArray());
}

int main(int argc, char *argv[])
{
    // Decided before QApplication exists, so the child runs no tests and starts no further child.
    if (qEnvironmentVariableIsSet(fatalChildVariable)) {
        qInstallMessageHandler(silentMessageHandler);
        qDebug("dropped debug");
        qWarning("dropped warning");
        qCritical("dropped critical");
        qFatal("fatal");
        return 0; // not reached: a fatal message ends the process with 1
    }
    QApplication app(argc, argv);
    TestStartup test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_startup.moc"

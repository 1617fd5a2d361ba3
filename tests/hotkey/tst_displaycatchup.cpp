#include "displaycatchup.h"
#include "xdotool.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QProcess>
#include <QWindow>
#include <QtTest>
#include <qpa/qwindowsysteminterface.h>

namespace {

// A window that counts the keys pressed in it.
class KeyWindow : public QWindow
{
public:
    int m_nPresses = 0;

protected:
    void keyPressEvent(QKeyEvent *) override { ++m_nPresses; }
};

} // namespace

// The display's catch-up on a real X server: keys the server sent before
// start() are in the toolkit's queue when caughtUp() comes, also when the
// GUI thread had not yet taken them from the connection.
class TestDisplayCatchUp : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void keysSentBeforeAreQueued();
    void startsOnTheWayShareOneCaughtUp();
    void withoutADisplayStreamAtOnce();

private:
    KeyWindow m_window;
};

void TestDisplayCatchUp::initTestCase()
{
    QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb"));
    m_window.resize(200, 200);
    m_window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&m_window));
    QProcess::execute(QStringLiteral("xdotool"),
                      {QStringLiteral("windowfocus"), QStringLiteral("--sync"),
                       QString::number(m_window.winId())});
    QTRY_VERIFY(m_window.isActive());
}

void TestDisplayCatchUp::keysSentBeforeAreQueued()
{
    std::unique_ptr<DisplayCatchUp> pCatchUp(createDisplayCatchUp(nullptr));
    int nPressesAtCatchUp = -1;
    connect(pCatchUp.get(), &DisplayCatchUp::caughtUp, this, [&] {
        QWindowSystemInterface::flushWindowSystemEvents();
        nPressesAtCatchUp = m_window.m_nPresses;
    });
    m_window.m_nPresses = 0;
    // The GUI thread waits for xdotool and takes no event meanwhile: once
    // xdotool has ended, the server has sent the keys, and they wait on the
    // connection or in the toolkit's reader thread.
    QVERIFY(
        xdotoolKeys({QStringLiteral("Left"), QStringLiteral("Up"), QStringLiteral("Right")}, 1));
    QCOMPARE(m_window.m_nPresses, 0);

    pCatchUp->start();
    QTRY_VERIFY(nPressesAtCatchUp >= 0);
    QCOMPARE(nPressesAtCatchUp, 3);
}

void TestDisplayCatchUp::startsOnTheWayShareOneCaughtUp()
{
    std::unique_ptr<DisplayCatchUp> pCatchUp(createDisplayCatchUp(nullptr));
    QSignalSpy caughtUp(pCatchUp.get(), &DisplayCatchUp::caughtUp);
    pCatchUp->start();
    pCatchUp->start();
    QVERIFY(caughtUp.wait());
    // A later start is answered on its own.
    pCatchUp->start();
    QVERIFY(caughtUp.wait());
    // Whatever the first sent through the server has come back once a
    // second one's has.
    std::unique_ptr<DisplayCatchUp> pLater(createDisplayCatchUp(nullptr));
    QSignalSpy laterCaughtUp(pLater.get(), &DisplayCatchUp::caughtUp);
    pLater->start();
    QVERIFY(laterCaughtUp.wait());
    QCOMPARE(caughtUp.count(), 2);
}

// Offscreen and on any other platform there is nothing to wait for.
void TestDisplayCatchUp::withoutADisplayStreamAtOnce()
{
    DisplayCatchUp catchUp;
    QSignalSpy caughtUp(&catchUp, &DisplayCatchUp::caughtUp);
    catchUp.start();
    QCOMPARE(caughtUp.count(), 1);
}

QTEST_MAIN(TestDisplayCatchUp)
#include "tst_displaycatchup.moc"

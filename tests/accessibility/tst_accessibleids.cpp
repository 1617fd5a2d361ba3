#include "accessibilityrecorder.h"
#include "accessibleids.h"
#include "messagebox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QSet>
#include <QTimer>
#include <QtTest>

namespace {

QAccessible::Id idOf(QObject *pObject)
{
    return QAccessible::uniqueId(QAccessible::queryAccessibleInterface(pObject));
}

// The ids of a widget and everything in it, as a screen reader meets them.
QSet<QAccessible::Id> idsOf(QWidget *pWidget)
{
    QSet<QAccessible::Id> ids{idOf(pWidget)};
    for (QWidget *pChild : pWidget->findChildren<QWidget *>())
        ids.insert(idOf(pChild));
    return ids;
}

} // namespace

// A screen reader knows an object by its accessibility id: an id that Qt hands
// to a new object once its old one is gone makes the reader take the new one
// for the old.
class TestAccessibleIds : public QObject
{
    Q_OBJECT

private slots:
    void goneObjectsLendNoId_data();
    void goneObjectsLendNoId();
    void closedBoxLendsNoIdToTheNext();
};

void TestAccessibleIds::goneObjectsLendNoId_data()
{
    QTest::addColumn<bool>("bRetired");
    // Without the placeholder, Qt gives the new object the id of the object
    // made last, which has gone.
    QTest::newRow("as Qt hands out ids") << false;
    QTest::newRow("retired before they go") << true;
}

void TestAccessibleIds::goneObjectsLendNoId()
{
    QFETCH(bool, bRetired);
    AccessibilityRecorder recorder;
    auto *pGone = new QPushButton(QStringLiteral("Close"));
    const QAccessible::Id nGone = idOf(pGone);
    if (bRetired)
        retireAccessibleIds();
    delete pGone;

    QPushButton next(QStringLiteral("Next"));
    QCOMPARE(idOf(&next) == nGone, !bRetired);
}

// What happens between the Help box and the About box: the second box, and
// every object made after the first closed, has ids of its own.
void TestAccessibleIds::closedBoxLendsNoIdToTheNext()
{
    AccessibilityRecorder recorder;
    QWidget parent;
    parent.show();
    QSet<QAccessible::Id> firstIds;
    QTimer::singleShot(0, [&] {
        auto *pBox = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(pBox);
        firstIds = idsOf(pBox);
        pBox->button(QMessageBox::Close)->click();
    });
    MessageBoxContent content;
    content.title = QStringLiteral("Help - Numbrava");
    content.text = QStringLiteral("Help on Numbrava.");
    execMessageBox(&parent, content);
    QVERIFY(firstIds.size() > 2);

    content.title = QStringLiteral("About - Numbrava");
    const auto next = makeMessageBox(&parent, content);
    next->show();
    const QSet<QAccessible::Id> nextIds = idsOf(next.get());
    QVERIFY(nextIds.size() > 2);
    QVERIFY(!nextIds.intersects(firstIds));
}

QTEST_MAIN(TestAccessibleIds)
#include "tst_accessibleids.moc"

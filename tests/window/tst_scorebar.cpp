/*
 * Checks a ScoreBar's starting texts, its read-only number fields, its fixed widths and margins,
 * and what assistive tools read from it. Each test builds its own bar, so no state passes between
 * tests. Caption and number field share one object name, "score" or "best", so a lookup by name
 * must also ask for QLabel to get the caption.
 */
#include "scorebar.h"

#include <QAccessible>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

class TestScoreBar : public QObject
{
    Q_OBJECT

private slots:
    void startsAtZero();
    void readOnlyFieldsKeepWhatTheyAreGiven();
    void onlyTheMiddleGapGrows();
    void numbersAreNamedByTheirCaptions();
};

void TestScoreBar::startsAtZero()
{
    ScoreBar bar;
    QCOMPARE(bar.lineEditScore()->text(), QStringLiteral("0"));
    QCOMPARE(bar.lineEditBest()->text(), QStringLiteral("0"));
    QCOMPARE(bar.lineEditScore()->objectName(), QStringLiteral("score"));
    QCOMPARE(bar.lineEditBest()->objectName(), QStringLiteral("best"));
    QStringList captions;
    for (const QLabel *pLabel : bar.findChildren<QLabel *>())
        captions << pLabel->objectName() + QLatin1Char('=') + pLabel->text();
    // Sorted, the list no longer depends on the order of the child widgets; a third label in the
    // bar would fail the comparison.
    captions.sort();
    QCOMPARE(captions,
             (QStringList{QStringLiteral("best= Best "), QStringLiteral("score=Score ")}));
}

void TestScoreBar::readOnlyFieldsKeepWhatTheyAreGiven()
{
    ScoreBar bar;
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    QLineEdit *pScore = bar.lineEditScore();
    pScore->setText(QString::number(123456));
    QCOMPARE(pScore->text(), QStringLiteral("123456"));

    QVERIFY(pScore->isReadOnly());
    QVERIFY(bar.lineEditBest()->isReadOnly());
    pScore->setFocus();
    QTest::keyClicks(pScore, QStringLiteral("99"));
    QTest::keyClick(pScore, Qt::Key_Backspace);
    QCOMPARE(pScore->text(), QStringLiteral("123456"));
    // Read-only still lets the user select the number, so it can be copied.
    pScore->selectAll();
    QCOMPARE(pScore->selectedText(), QStringLiteral("123456"));
}

void TestScoreBar::onlyTheMiddleGapGrows()
{
    ScoreBar bar;
    for (int nWidth : {600, 1400}) {
        bar.resize(nWidth, 40);
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        // The window system may apply the resize late, so the width is awaited before the parts
        // are measured.
        QTRY_COMPARE(bar.width(), nWidth);
        QCOMPARE(bar.lineEditScore()->width(), 150);
        QCOMPARE(bar.lineEditBest()->width(), 150);
        QCOMPARE(bar.lineEditScore()->height(), 25);
        // QRect::right() is x + width - 1, hence the + 1. In a bar 600 wide the best field spans
        // 440 to 590, in one 1400 wide 1240 to 1390: it moves by the full 800 pixels added.
        QCOMPARE(bar.lineEditBest()->geometry().right() + 1, nWidth - 10);
        // The score group stays at the left edge.
        QCOMPARE(bar.findChild<QLabel *>(QStringLiteral("score"))->x(), 0);
    }
}

// A screen reader says "Score" and "Best", without the captions' spaces, and
// finds each caption tied to its number.
void TestScoreBar::numbersAreNamedByTheirCaptions()
{
    ScoreBar bar;
    bar.lineEditScore()->setText(QStringLiteral("1204"));
    const struct
    {
        QLineEdit *pField;
        const char *caption;
        QString name;
        QString text;
    } numbers[] = {{bar.lineEditScore(), "score", QStringLiteral("Score"), QStringLiteral("1204")},
                   {bar.lineEditBest(), "best", QStringLiteral("Best"), QStringLiteral("0")}};
    for (const auto &number : numbers) {
        auto *pLabel = bar.findChild<QLabel *>(QLatin1String(number.caption));
        QCOMPARE(pLabel->buddy(), number.pField);
        QAccessibleInterface *pInterface = QAccessible::queryAccessibleInterface(number.pField);
        QCOMPARE(pInterface->text(QAccessible::Name), number.name);
        QVERIFY(pInterface->textInterface());
        QCOMPARE(
            pInterface->textInterface()->text(0, pInterface->textInterface()->characterCount()),
            number.text);
        // The relation must lead to the same label whose buddy was checked above, and to no second
        // one.
        const auto labels = pInterface->relations(QAccessible::Label);
        QCOMPARE(labels.size(), 1);
        QCOMPARE(labels.first().first->object(), pLabel);
    }
}

QTEST_MAIN(TestScoreBar)
#include "tst_scorebar.moc"

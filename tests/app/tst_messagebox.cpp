/*
 * Checks how a message box is built from a MessageBoxContent and how it is run. Most tests fill in
 * a content, pass it to makeMessageBox and inspect the returned box without showing it. The last
 * one goes through execMessageBox, which blocks, so its checks are split between a timer that
 * fires while the box is open and the lines after the call. The tests share no state, so they can
 * run in any order.
 */
#include <QtTest>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>

#include "messagebox.h"

class TestMessageBox : public QObject
{
    Q_OBJECT

private slots:
    void recipe();
    void picture();
    void plainFormatLeftToDetection();
    void pictureInTheTextIsToldInWords_data();
    void pictureInTheTextIsToldInWords();
    void execWaitsUntilClosed();
};

void TestMessageBox::recipe()
{
    QWidget parent;
    MessageBoxContent content;
    content.title = QStringLiteral("Help - Numbrava");
    content.text = QStringLiteral("<b>Hello</b>");
    content.informativeText = QStringLiteral("<small>more</small>");
    const auto box = makeMessageBox(&parent, content);

    QCOMPARE(box->parentWidget(), &parent);
    QVERIFY(box->isModal());
    // buttons() also counts custom buttons, which standardButtons() leaves out, so the two checks
    // together prove that Close is the only button.
    QCOMPARE(box->buttons().size(), 1);
    QCOMPARE(box->standardButtons(), QMessageBox::StandardButtons(QMessageBox::Close));
    QCOMPARE(box->windowTitle(), QStringLiteral("Help - Numbrava"));
    QCOMPARE(box->textFormat(), Qt::RichText);
    QCOMPARE(box->text(), content.text);
    QCOMPARE(box->informativeText(), content.informativeText);
    QCOMPARE(box->windowIcon().availableSizes().size(), 6);
    // QIcon does not enlarge its pictures: asked for 256×256 it hands back its largest, so 128×128
    // must be the top size.
    QCOMPARE(box->windowIcon().pixmap(QSize(256, 256)).size(), QSize(128, 128));
    QCOMPARE(box->icon(), QMessageBox::NoIcon);
}

void TestMessageBox::picture()
{
    MessageBoxContent content;
    content.title = QStringLiteral("Error - Numbrava");
    content.text = QStringLiteral("broken");
    content.icon = QMessageBox::Critical;
    content.iconPicture = QStringLiteral(":/MainWindow/Resources/error.png");
    const auto box = makeMessageBox(nullptr, content);

    // The picture takes the place of the standard icon.
    QCOMPARE(box->iconPixmap().size(), QSize(100, 100));
    // Two pixmaps that failed to load would also compare equal here; the size check before rules
    // that out. The comparison goes through QImage, which compares pixels.
    QCOMPARE(box->iconPixmap().toImage(), QPixmap(content.iconPicture).toImage());
}

void TestMessageBox::plainFormatLeftToDetection()
{
    MessageBoxContent content;
    content.title = QStringLiteral("You lose - Numbrava");
    content.text = QStringLiteral("<font color='Gainsboro'>Numbrava</font>");
    // The recipe test leaves this field alone and gets Qt::RichText, so only an explicit false
    // leaves the format to Qt.
    content.bRichText = false;
    const auto box = makeMessageBox(nullptr, content);
    QCOMPARE(box->textFormat(), Qt::AutoText);
}

void TestMessageBox::pictureInTheTextIsToldInWords_data()
{
    QTest::addColumn<bool>("bRichText");
    QTest::addColumn<QString>("pictureText");
    QTest::addColumn<QString>("told");
    // The first <br/> reads as the newline after the name, the two before the picture as the
    // closing pair, and the font, b and big tags add nothing. The picture comes last, so each row
    // just appends what it reads as.
    const QString read = QStringLiteral("Numbrava\ncongratulates! You win 1234 !\n\n");
    QTest::newRow("rich text") << true << QStringLiteral("Picture: a cat")
                               << read + QStringLiteral("Picture: a cat");
    QTest::newRow("detected") << false << QStringLiteral("Picture: a cat")
                              << read + QStringLiteral("Picture: a cat");
    // Without words for it the box reads as Qt reads it, placeholder and all.
    QTest::newRow("no words") << true << QString()
                              << read + QChar(QChar::ObjectReplacementCharacter);
}

// A screen reader reads the whole text of a win or lose box, its picture by
// the words given for it.
void TestMessageBox::pictureInTheTextIsToldInWords()
{
    QFETCH(bool, bRichText);
    QFETCH(QString, pictureText);
    QFETCH(QString, told);
    MessageBoxContent content;
    content.title = QStringLiteral("You win - Numbrava");
    content.text = QStringLiteral(
        "<font color='HotPink'><b>Numbrava</b></font><br/><font color='Lime'>congratulates! "
        "<big>You win</font> <font color='#fd97a2'><big><b>1234</b></big></font> <font "
        "color='Lime'>!</font></big><br/><br/><img src=':/MainWindow/Resources/win_300.png'/>");
    content.bRichText = bRichText;
    content.pictureText = pictureText;
    const auto box = makeMessageBox(nullptr, content);
    // The words for the picture must not leak into the text the box shows.
    QCOMPARE(box->text(), content.text);
    // Qt's own object name for the label that holds the main text.
    auto *pLabel = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    QVERIFY(pLabel);
    QCOMPARE(QAccessible::queryAccessibleInterface(pLabel)->text(QAccessible::Name), told);
}

void TestMessageBox::execWaitsUntilClosed()
{
    QWidget window;
    window.show();
    QString seenTitle;
    bool bSeenModal = false;
    // The box runs its own event loop; the timer fires inside it and closes it
    // the way a player would, with its one button.
    QTimer::singleShot(0, this, [&] {
        auto *pBox = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        QVERIFY(pBox);
        // Noted while the box is open, since it is gone once execMessageBox returns.
        seenTitle = pBox->windowTitle();
        bSeenModal = pBox->isModal() && pBox->isVisible();
        pBox->button(QMessageBox::Close)->click();
    });
    MessageBoxContent content;
    content.title = QStringLiteral("You win - Numbrava");
    content.text = QStringLiteral("<b>win</b>");
    execMessageBox(&window, content);

    QCOMPARE(seenTitle, content.title);
    QVERIFY(bSeenModal);
    QVERIFY(!QApplication::activeModalWidget());
    // A box left behind as a hidden child would live as long as the window, one more for each
    // call.
    QVERIFY(window.findChildren<QMessageBox *>().isEmpty());
}

// Widgets need a QApplication, which the guiless main does not create.
QTEST_MAIN(TestMessageBox)
#include "tst_messagebox.moc"

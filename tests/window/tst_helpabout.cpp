/*
 * Opens the two boxes of the Help menu in a real window and compares their titles, icon sizes and
 * texts with the expected ones. showBox() does the clicking and hands back a copy of the recorded
 * box, which the tests then compare. The link and the build stamp enter the expected texts through
 * the same constants and functions the program uses, so linkTexts() and buildStampFormat() check
 * their form separately.
 */
#include "buildstamp.h"
#include "constanttexts.h"
#include "windowfixture.h"

#include <QRegularExpression>
#include <QtTest>

namespace {

// Chooses a Help menu item of a fresh window and records the box it shows,
// which must be the only box and offer one button.
void showBox(const QString &action, SeenBox &box)
{
    // Locals are destroyed in reverse order, so the window is gone before the sandbox its settings
    // live in.
    SettingsSandbox sandbox;
    MainWindow window;
    // Must exist before the action is triggered, to see the box appear.
    BoxCloser closer;
    findAction(window, action)->trigger();
    // A failed comparison returns from this helper only, not from the test, so callers have to ask
    // currentTestFailed(). It also keeps first() from being called on an empty list.
    QCOMPARE(closer.boxes.size(), 1);
    QCOMPARE(closer.boxes.first().nButtons, 1);
    box = closer.boxes.first();
}

} // namespace

class TestHelpAbout : public QObject
{
    Q_OBJECT

private slots:
    void linkTexts();
    void gameRules();
    void about();
    void buildStampFormat();
};

void TestHelpAbout::linkTexts()
{
    QCOMPARE(
        linkStyle,
        QStringLiteral("<style>a:link { color: DeepSkyBlue; text-decoration: none; }</style>"));
    // The first group takes the address, the second the visible text. The anchors at both ends
    // allow nothing around the link.
    const QRegularExpression anchor(QStringLiteral("^<a href='([^']+)'><b>([^<]+)</b></a>$"));
    const QRegularExpressionMatch match = anchor.match(siteLink);
    // Has to come before the comparison of the groups: without a match both are empty and would
    // count as equal.
    QVERIFY2(match.hasMatch(), qPrintable(siteLink));
    QCOMPARE(match.captured(1), match.captured(2));
    QVERIFY(match.captured(1).endsWith(QStringLiteral("/Numbrava/")));
    QCOMPARE(productName, QStringLiteral("Numbrava"));
}

void TestHelpAbout::gameRules()
{
    SeenBox box;
    showBox(QStringLiteral("Game rules"), box);
    // Without this return an unfilled box would be compared and bury the real failure under
    // others.
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(box.title, QStringLiteral("Help - Numbrava"));
    QCOMPARE(box.iconPixmap.size(), QSize(128, 128));
    QCOMPARE(box.text,
             QStringLiteral(
                 "Help on <font color='#fd97a2'><b>Numbrava</b></font>.<br/><br/><b>Keyboard hot "
                 "keys</b>:<small><table cellpadding='0' cellspacing='0' border='0'><tr><td>Game "
                 "step</td><td>'<b>Left</b>', '<b>Right</b>',<br/>'<b>Up</b>',<br/>'<b>Down</b>' "
                 "arrows<br/>(or corresponding '<b>Mouse click-moves</b>')</td></tr><tr><td "
                 "colspan='2'>Switch to another game</td></tr><tr><td>- game "
                 "4x4</td><td>'<b>4</b>'</td></tr><tr><td>- game "
                 "8x8</td><td>'<b>8</b>'</td></tr><tr><td>- game "
                 "16x16</td><td>'<b>6</b>'</td></tr><tr><td>New "
                 "game</td><td>'<b>End</b>'</td></tr><tr><td>Exit</td><td>'<b>Esc</b>'</td></tr></"
                 "table></small><br/><br/>Game state is saved automatically each time you change "
                 "something (excepts starting new game). Game goal is to reach score 2048 or more, "
                 "making tiles merged, while you can still do next step."));
    // The numbers agree with each other: 2 of 16 cells, 8 of 64 and 32 of 256 are each one eighth
    // of the board, and the halved counts 1, 4 and 16 are one sixteenth.
    QCOMPARE(
        box.informativeText,
        QStringLiteral(
            "<small>When you are doing a&nbsp;game step (by keyboard or mouse), sibling tiles "
            "with the&nbsp;same value are being merged into one tile of double value. Game score "
            "is therefore increased by total value of all merged tiles. Note, though, some new "
            "tiles of value&nbsp;2&nbsp;(probability&nbsp;90%) or&nbsp;4&nbsp;(probability&nbsp;"
            "10%) will appear. The number of new tiles to appear before the&nbsp;first game step "
            "is&nbsp;2 for game 4x4, 8&nbsp;for game 8x8, 32&nbsp;for game 16x16. For all "
            "the&nbsp;next game steps, the&nbsp;number halves to&nbsp;1, 4 or "
            "16&nbsp;respectively. Thus, the&nbsp;relative square covered by the&nbsp;new tiles "
            "is kept constant for all the&nbsp;game dimensions. So, your risk is a&nbsp;game "
            "field full of tiles while absence of a&nbsp;next step.<br/><br/>Good luck in making "
            "2048 tile!<br/>Learn more about how to play and the game strategies at "
            "our&nbsp;site:<br/>") +
            linkStyle + siteLink + QStringLiteral(".</small>"));
}

void TestHelpAbout::about()
{
    SeenBox box;
    showBox(QStringLiteral("About"), box);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(box.title, QStringLiteral("About - Numbrava"));
    QCOMPARE(box.iconPixmap.size(), QSize(120, 120));
    // Date and time come from the program's own functions, so the text matches whenever it was
    // built.
    QCOMPARE(box.text,
             QStringLiteral("<font color='#fd97a2'><b>Numbrava</b></font>,<br/>formerly <font "
                            "color='#ac8691'><b>Purrvista</b></font>,<br/>version "
                            "<b>1.0.0.0</b>,<br/>build ") +
                 buildDate() + QStringLiteral(" - ") + buildTime() +
                 QStringLiteral(".<br/><br/>Visit our&nbsp;site:<br/>") + linkStyle + siteLink);
    // Just the two ends are fixed here; the wording between them may change without failing the
    // test.
    QVERIFY(box.informativeText.startsWith(QStringLiteral("<small>")));
    QVERIFY(box.informativeText.endsWith(QStringLiteral(" Numbrava.</small>")));
}

void TestHelpAbout::buildStampFormat()
{
    // The day is padded with a space, not a zero: the 5th must read " 5" and the 15th "15", while
    // "05" is refused.
    QVERIFY2(QRegularExpression(QStringLiteral("^[A-Z][a-z]{2} [ 123]\\d \\d{4}$"))
                 .match(buildDate())
                 .hasMatch(),
             qPrintable(buildDate()));
    // Here each part is padded with a zero, so nine o'clock starts with "09".
    QVERIFY2(QRegularExpression(QStringLiteral("^[0-2]\\d:[0-5]\\d:[0-5]\\d$"))
                 .match(buildTime())
                 .hasMatch(),
             qPrintable(buildTime()));
}

// The boxes are widgets, so the test needs the QApplication this macro creates.
QTEST_MAIN(TestHelpAbout)
#include "tst_helpabout.moc"

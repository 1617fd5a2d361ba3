/*
 * Fills the two information boxes of the Help menu, whose actions createMenus() connects to these
 * slots. Each slot builds its own MessageBoxContent from translated rich text and passes it to
 * execMessageBox() with the window. Neither slot itself reads or changes the game; the About box
 * takes its build stamp from buildDate() and buildTime().
 */
#include "mainwindow.h"

#include "buildstamp.h"
#include "constanttexts.h"
#include "messagebox.h"

#include <QCoreApplication>

void MainWindow::onTriggeredHelp()
{
    const QString link = linkStyle + siteLink;
    MessageBoxContent content;
    content.title = tr("Help - Numbrava");
    // The keys are written out by hand, so a shortcut changed in createMenus() or ctor() has to be
    // changed here too, such as '6' for 16x16.
    content.text = tr(
        "Help on <font color='#fd97a2'><b>Numbrava</b></font>.<br/><br/><b>Keyboard hot "
        "keys</b>:<small><table cellpadding='0' cellspacing='0' border='0'><tr><td>Game "
        "step</td><td>'<b>Left</b>', '<b>Right</b>',<br/>'<b>Up</b>',<br/>'<b>Down</b>' "
        "arrows<br/>(or corresponding '<b>Mouse click-moves</b>')</td></tr><tr><td "
        "colspan='2'>Switch to another game</td></tr><tr><td>- game "
        "4x4</td><td>'<b>4</b>'</td></tr><tr><td>- game 8x8</td><td>'<b>8</b>'</td></tr><tr><td>- "
        "game 16x16</td><td>'<b>6</b>'</td></tr><tr><td>New "
        "game</td><td>'<b>End</b>'</td></tr><tr><td>Exit</td><td>'<b>Esc</b>'</td></tr></"
        "table></small><br/><br/>Game state is saved automatically each time you change "
        "something (excepts starting new game). Game goal is to reach score 2048 or more, making "
        "tiles merged, while you can still do next step.");
    // The counts keep one share of the board: 2/16, 8/64 and 32/256 are all 1/8, and the halved
    // ones 1/16. arg() fills only a percent sign followed by a digit, so "90%)" stays as written.
    content.informativeText =
        tr("<small>When you are doing a&nbsp;game step (by keyboard or mouse), sibling tiles with "
           "the&nbsp;same value are being merged into one tile of double value. Game score is "
           "therefore increased by total value of all merged tiles. Note, though, some new tiles "
           "of value&nbsp;2&nbsp;(probability&nbsp;90%) or&nbsp;4&nbsp;(probability&nbsp;10%) "
           "will appear. The number of new tiles to appear before the&nbsp;first game step "
           "is&nbsp;2 for game 4x4, 8&nbsp;for game 8x8, 32&nbsp;for game 16x16. For all "
           "the&nbsp;next game steps, the&nbsp;number halves to&nbsp;1, 4 or 16&nbsp;respectively. "
           "Thus, the&nbsp;relative square covered by the&nbsp;new tiles is kept constant for all "
           "the&nbsp;game dimensions. So, your risk is a&nbsp;game field full of tiles while "
           "absence of a&nbsp;next step.<br/><br/>Good luck in making 2048 tile!<br/>Learn more "
           "about how to play and the game strategies at our&nbsp;site:<br/>%1.</small>")
            .arg(link);
    content.icon = QMessageBox::Information;
    content.iconPicture = QStringLiteral(":/MainWindow/Resources/help_128.png");
    execMessageBox(this, content);
}

void MainWindow::onTriggeredAbout()
{
    const QString version = QStringLiteral("1.0.0.0");
    const QString link = linkStyle + siteLink;
    MessageBoxContent content;
    content.title = tr("About - Numbrava");
    // Each arg() fills the lowest marker left, so the order of calls matters: once the version
    // replaces %1, the date goes to %2. The link comes last, so no later call searches it for
    // markers.
    content.text = tr("<font color='#fd97a2'><b>Numbrava</b></font>,<br/>formerly <font "
                      "color='#ac8691'><b>Purrvista</b></font>,<br/>version <b>%1</b>,<br/>build "
                      "%2 - %3.<br/><br/>Visit our&nbsp;site:<br/>%4")
                       .arg(version)
                       .arg(buildDate())
                       .arg(buildTime())
                       .arg(link);
    // The name is appended after the translated text, so a translation must keep the trailing
    // space.
    content.informativeText = QStringLiteral("<small>") +
        tr("Original artwork and code, made with care by the developers of ") + productName +
        QStringLiteral(".</small>");
    content.icon = QMessageBox::Information;
    content.iconPicture = QStringLiteral(":/MainWindow/Resources/T2048_pink.png");
    execMessageBox(this, content);
}

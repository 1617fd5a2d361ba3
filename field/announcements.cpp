#include "gamefield.h"

#include "messagebox.h"
#include "outcome.h"

QString GameField::winPictureText()
{
    return tr("Picture: a cat in a party hat dancing among confetti");
}

// Called on every tick, acts 460 ms after the last step. The boxes run their
// own event loop inside the tick; later ticks are past frame 46, so they
// cannot raise a second box.
void GameField::announceOutcome()
{
    // A resize while a box is open replays the step up to frame 46 again;
    // one box at a time.
    if (m_nFrame != 46 || m_bAnnouncing)
        return;
    m_bAnnouncing = true;

    if (m_nOutcome == Won && !m_bWinShown) {
        MessageBoxContent content;
        content.title = tr("You win - Numbrava");
        content.text = tr("<font color='HotPink'><b>Numbrava</b></font><br/><font "
                          "color='Lime'>congratulates! You win!</font><br/><br/><img "
                          "src=':/MainWindow/Resources/win_300.png'/>");
        content.pictureText = winPictureText();
        execMessageBox(this, content);
        m_bWinShown = true;
    } else if (m_nOutcome == Lost) {
        MessageBoxContent content;
        content.title = tr("You lose - Numbrava");
        content.text = tr("<font color='Gainsboro'>Numbrava<br/>apologizes. You lose. Try "
                          "Again...</font><br/><br/><img "
                          "src=':/MainWindow/Resources/lose_300.png'/>");
        content.bRichText = false;
        content.pictureText = tr("Picture: a sad grey cat in a cape, leaning on its sword");
        execMessageBox(this, content);
    } else if (m_nOutcome == Won && !m_bCanMove) {
        MessageBoxContent content;
        content.title = tr("You win - Numbrava");
        content.text = tr("<font color='HotPink'><b>Numbrava</b></font><br/><font "
                          "color='Lime'>congratulates! <big>You win</font> <font "
                          "color='#fd97a2'><big><b>%1</b></big></font> <font "
                          "color='Lime'>!</font></big><br/><br/><img "
                          "src=':/MainWindow/Resources/win_300.png'/>")
                           .arg(m_pGame->score());
        content.bRichText = false;
        content.pictureText = winPictureText();
        execMessageBox(this, content);
    }

    m_bAnnouncing = false;
    if (m_nOutcome == Lost || (m_nOutcome == Won && !m_bCanMove))
        newGame();
}

/*
 * Shows a modal question with two buttons of its own and reports whether the player chose to
 * start. Whether a host is given decides only the wording; the buttons and the result are the same
 * for both.
 */
#include "startanywaybox.h"

#include "messagebox.h"

#include <QApplication>
#include <QPushButton>

bool askStartAnyway(const QString &host)
{
    MessageBoxContent content;
    content.title = QApplication::translate("StartAnywayBox", "Already running - Numbrava");
    // The host name becomes part of the text, so plain text is asked for: markup characters in it
    // are not meant to be interpreted.
    content.bRichText = false;
    content.icon = QMessageBox::Question;
    if (host.isEmpty()) {
        content.text = QApplication::translate(
            "StartAnywayBox", "Numbrava seems to be running, but it is not answering.");
        content.informativeText =
            QApplication::translate("StartAnywayBox",
                                    "If it has stopped, start it anyway. While it still runs, both "
                                    "games would save over each other.");
    } else {
        content.text =
            QApplication::translate("StartAnywayBox", "Numbrava seems to be running on %1.")
                .arg(host);
        content.informativeText =
            QApplication::translate("StartAnywayBox",
                                    "If it no longer runs there, start it here. While it does, "
                                    "both games would save over each other.");
    }
    auto box = makeMessageBox(nullptr, content);
    box->setIcon(content.icon);
    // With no standard buttons, the two added below are the only choices.
    box->setStandardButtons(QMessageBox::NoButton);
    QPushButton *pStart = box->addButton(QApplication::translate("StartAnywayBox", "&Start anyway"),
                                         QMessageBox::AcceptRole);
    QPushButton *pQuit =
        box->addButton(QApplication::translate("StartAnywayBox", "&Quit"), QMessageBox::RejectRole);
    // The careful answer is the one Enter and Esc give.
    box->setDefaultButton(pQuit);
    box->setEscapeButton(pQuit);
    box->exec();
    // Compares the button itself, because exec() returns no StandardButton value for custom
    // buttons. Esc counts as pQuit and so gives false.
    return box->clickedButton() == pStart;
}

#include "messagebox.h"

#include "accessibleids.h"
#include "boxpictures.h"
#include "fittedmessagebox.h"
#include "windowicon.h"

#include <QLabel>
#include <QTextDocument>

std::unique_ptr<QMessageBox> makeMessageBox(QWidget *pParent, const MessageBoxContent &content)
{
    auto box = std::make_unique<FittedMessageBox>(pParent);
    box->setModal(true);
    box->setStandardButtons(QMessageBox::Close);
    box->setWindowTitle(content.title);
    if (content.bRichText)
        box->setTextFormat(Qt::RichText);
    box->setText(content.text);
    if (!content.informativeText.isEmpty())
        box->setInformativeText(content.informativeText);
    box->setWindowIcon(productWindowIcon());
    if (!content.iconPicture.isEmpty())
        box->setIcon(content.icon);
    // The icon and the text's pictures, made for the screen the box is on.
    new BoxPictures(box.get(), content.iconPicture);
    // A screen reader reads the text label as plain text, where a picture is
    // only a placeholder character; the label's name puts the words there.
    auto *pLabel = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    if (!content.pictureText.isEmpty() && pLabel) {
        QTextDocument document;
        document.setHtml(content.text);
        pLabel->setAccessibleName(
            document.toPlainText().replace(QChar::ObjectReplacementCharacter, content.pictureText));
    }
    return box;
}

void execMessageBox(QWidget *pParent, const MessageBoxContent &content)
{
    const std::unique_ptr<QMessageBox> box = makeMessageBox(pParent, content);
    box->exec();
    // The box still exists here and is freed on return, after the placeholder has been registered.
    retireAccessibleIds();
}

#include "messagebox.h"

#include "windowicon.h"

#include <QPixmap>

std::unique_ptr<QMessageBox> makeMessageBox(QWidget *pParent, const MessageBoxContent &content)
{
    auto box = std::make_unique<QMessageBox>(pParent);
    box->setModal(true);
    box->setStandardButtons(QMessageBox::Close);
    box->setWindowTitle(content.title);
    if (content.bRichText)
        box->setTextFormat(Qt::RichText);
    box->setText(content.text);
    if (!content.informativeText.isEmpty())
        box->setInformativeText(content.informativeText);
    box->setWindowIcon(productWindowIcon());
    if (!content.iconPicture.isEmpty()) {
        box->setIcon(content.icon);
        box->setIconPixmap(QPixmap(content.iconPicture));
    }
    return box;
}

void execMessageBox(QWidget *pParent, const MessageBoxContent &content)
{
    makeMessageBox(pParent, content)->exec();
}

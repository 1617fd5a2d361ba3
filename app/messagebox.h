#ifndef NUMBRAVA_MESSAGEBOX_H
#define NUMBRAVA_MESSAGEBOX_H

#include <QMessageBox>
#include <QString>

#include <memory>

// What one box of the program says. Every box is made by the same recipe, so
// all of them share the product's look.
struct MessageBoxContent
{
    QString title; // the whole window title, e.g. "Help - Numbrava"
    QString text;
    QString informativeText;
    // Two boxes leave the format to Qt's detection, which their markup satisfies.
    bool bRichText = true;
    // A standard icon first, then replaced by the picture, when there is one.
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString iconPicture;
    // What the picture inside the text shows, which a screen reader reads in
    // its place.
    QString pictureText;
};

// A modal box with exactly one button, Close, and the product's window icon,
// centred on its window and wholly on that window's screen.
std::unique_ptr<QMessageBox> makeMessageBox(QWidget *pParent, const MessageBoxContent &content);

// Shows the box and returns when the player has closed it.
void execMessageBox(QWidget *pParent, const MessageBoxContent &content);

#endif // NUMBRAVA_MESSAGEBOX_H

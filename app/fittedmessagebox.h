#ifndef NUMBRAVA_FITTEDMESSAGEBOX_H
#define NUMBRAVA_FITTEDMESSAGEBOX_H

#include <QMessageBox>

class QScrollArea;

// A message box that stays wholly on the screen of the window it belongs to.
// The toolkit sizes a box to its whole text and then keeps it clear of the
// screen's edges by moving it, so a long text on a small screen puts the
// title bar above the screen and the Close button below it. This box puts its
// text in a scrolled area instead, keeps the Close button in view and opens
// centred on its window.
class FittedMessageBox : public QMessageBox
{
public:
    explicit FittedMessageBox(QWidget *pParent);

protected:
    bool event(QEvent *pEvent) override;
    void showEvent(QShowEvent *pEvent) override;

private:
    void fitToRoom();
    void scrollText();

    QScrollArea *m_pScroll = nullptr;
};

#endif // NUMBRAVA_FITTEDMESSAGEBOX_H

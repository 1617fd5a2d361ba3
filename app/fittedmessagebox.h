#ifndef NUMBRAVA_FITTEDMESSAGEBOX_H
#define NUMBRAVA_FITTEDMESSAGEBOX_H

#include <QMessageBox>

class QScrollArea;

// A message box that stays wholly on the screen of the window it belongs to.
// The toolkit sizes a box to its whole text and then keeps it clear of the
// screen's edges by moving it, so a long text on a small screen puts the
// title bar above the screen and the Close button below it. This box first
// takes more of the screen's width, where the toolkit left it narrower than the
// screen allows and its text then needs fewer lines than the screen's height
// holds; only when the text does not fit even so does it go into a scrolled
// area, with the Close button kept in view. The box opens centred on its
// window.
class FittedMessageBox : public QMessageBox
{
public:
    explicit FittedMessageBox(QWidget *pParent);

protected:
    bool event(QEvent *pEvent) override;
    void showEvent(QShowEvent *pEvent) override;

private:
    void fitToRoom();
    bool widenToFit(const QSize &room);
    void scrollText();

    QScrollArea *m_pScroll = nullptr;
    bool m_bWidened = false; // wider than the toolkit made it, by widenToFit
};

#endif // NUMBRAVA_FITTEDMESSAGEBOX_H

#include "fittedmessagebox.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// The window a box belongs to, whose screen it shows on.
const QWidget *anchorOf(const QWidget *pBox)
{
    return pBox->parentWidget() ? pBox->parentWidget()->window() : pBox;
}

QRect availableFor(const QWidget *pWindow)
{
    const QScreen *pScreen = pWindow->screen();
    if (!pScreen)
        pScreen = QGuiApplication::primaryScreen();
    return pScreen ? pScreen->availableGeometry() : QRect();
}

// The frame the window manager puts around a window, taken from one it has
// already framed. A box's own frame is known only once it is on screen, too
// late to size it; a window that has none yet gets the toolkit's own guess.
QMargins frameOf(const QWidget *pWindow)
{
    if (pWindow->isVisible()) {
        const QRect outside = pWindow->frameGeometry();
        const QRect inside = pWindow->geometry();
        const QMargins frame(inside.left() - outside.left(), inside.top() - outside.top(),
                             outside.right() - inside.right(), outside.bottom() - inside.bottom());
        // A maximised window may go without the borders a box gets, on every
        // side: up to a few pixels are added all round.
        constexpr int nBorder = 4;
        const int nMissing =
            qMax(0, nBorder - qMin(qMin(frame.left(), frame.right()), frame.bottom()));
        if (frame.top() > 0)
            return frame + QMargins(nMissing, nMissing, nMissing, nMissing);
    }
    return QMargins(10, 40, 10, 10);
}

// The room a box's inside may take on the screen that shows pWindow: the
// screen's available area less the window manager's frame.
QSize roomFor(const QWidget *pWindow)
{
    return availableFor(pWindow).size().shrunkBy(frameOf(pWindow));
}

// Where a length of nLength starting at nWanted lies inside the range from
// nFirst of nRange: moved inside, and from the start when it is too long.
int clampInto(int nWanted, int nLength, int nFirst, int nRange)
{
    return qMax(nFirst, qMin(nWanted, nFirst + nRange - nLength));
}

} // namespace

FittedMessageBox::FittedMessageBox(QWidget *pParent)
    : QMessageBox(pParent)
{
}

// The toolkit sizes the box anew on every layout request; once the box is
// wider than the toolkit made it, or its text scrolls, that sizing would undo
// it, so the box keeps its own.
bool FittedMessageBox::event(QEvent *pEvent)
{
    const bool bDone =
        m_pScroll || m_bWidened ? QDialog::event(pEvent) : QMessageBox::event(pEvent);
    if (pEvent->type() == QEvent::LayoutRequest && isVisible())
        fitToRoom();
    return bDone;
}

void FittedMessageBox::showEvent(QShowEvent *pEvent)
{
    QMessageBox::showEvent(pEvent);
    // The toolkit's sizing changes how its texts wrap, which asks for its
    // sizing once more after the box is on screen, and the box jumps to
    // another size. Done here until the size holds, the box is mapped with
    // its final size.
    for (int nPass = 0; nPass < 3 && !m_pScroll; ++nPass) {
        const QSize before = size();
        QEvent request(QEvent::LayoutRequest);
        QMessageBox::event(&request);
        if (size() == before)
            break;
    }
    fitToRoom();

    // Centred on its window, and inside the screen's available area with the
    // frame the window manager is going to put around it.
    const QWidget *pWindow = anchorOf(this);
    const QRect available = availableFor(pWindow);
    const QMargins frame = frameOf(pWindow);
    QRect outside(QPoint(), size().grownBy(frame));
    outside.moveCenter(pWindow == this ? available.center() : pWindow->frameGeometry().center());
    const QPoint corner(
        clampInto(outside.left(), outside.width(), available.left(), available.width()),
        clampInto(outside.top(), outside.height(), available.top(), available.height()));
    setGeometry(QRect(corner + QPoint(frame.left(), frame.top()), size()));
}

void FittedMessageBox::fitToRoom()
{
    const QSize fit = roomFor(anchorOf(this));
    if (!m_pScroll) {
        // In place of the toolkit's sizing, the height the texts take at
        // the box's width.
        if (m_bWidened)
            setFixedSize(width(), layout()->totalHeightForWidth(width()));
        if (width() <= fit.width() && height() <= fit.height())
            return;
        if (widenToFit(fit))
            return;
        scrollText();
    }
    setFixedSize(qMin(width(), fit.width()), qMin(height(), fit.height()));
}

// The toolkit keeps a box well narrower than its screen (617 logical pixels
// on a 1920 pixel screen at 175 %, which is 1097 wide), and the text's lines
// then need more than the screen's height. Where the room's width takes them
// in fewer lines that fit, the box takes the least width that does.
bool FittedMessageBox::widenToFit(const QSize &room)
{
    QLayout *pLayout = layout();
    if (!pLayout || !pLayout->hasHeightForWidth() || width() >= room.width() ||
        pLayout->totalHeightForWidth(room.width()) > room.height())
        return false;
    // The texts take no more lines as the box widens.
    int nTooNarrow = width();
    int nFits = room.width();
    while (nFits - nTooNarrow > 1) {
        const int nMiddle = (nTooNarrow + nFits) / 2;
        if (pLayout->totalHeightForWidth(nMiddle) <= room.height())
            nFits = nMiddle;
        else
            nTooNarrow = nMiddle;
    }
    m_bWidened = true;
    setFixedSize(nFits, pLayout->totalHeightForWidth(nFits));
    return true;
}

// The box's texts move into a scrolled area in their place in the box's
// grid; the picture and the buttons stay where they are.
void FittedMessageBox::scrollText()
{
    auto *pGrid = qobject_cast<QGridLayout *>(layout());
    auto *pText = findChild<QLabel *>(QStringLiteral("qt_msgbox_label"));
    auto *pInformative = findChild<QLabel *>(QStringLiteral("qt_msgbox_informativelabel"));
    if (!pGrid || !pText || pGrid->indexOf(pText) < 0)
        return;
    int nRow = 0;
    int nColumn = 0;
    int nRows = 0;
    int nColumns = 0;
    pGrid->getItemPosition(pGrid->indexOf(pText), &nRow, &nColumn, &nRows, &nColumns);

    auto *pTexts = new QWidget;
    auto *pTextsLayout = new QVBoxLayout(pTexts);
    pTextsLayout->setContentsMargins(0, 0, 0, 0);
    pTextsLayout->setSpacing(0);
    // The toolkit lets a text be no narrower than it first laid it out; in
    // the scrolled area it wraps to the area's width instead.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    for (QLabel *pLabel : {pText, pInformative}) {
        if (pLabel && pGrid->indexOf(pLabel) >= 0) {
            pGrid->removeWidget(pLabel);
            pLabel->setWordWrap(true);
            pLabel->setSizePolicy(policy);
            pTextsLayout->addWidget(pLabel);
        }
    }
    m_pScroll = new QScrollArea(this);
    m_pScroll->setFrameShape(QFrame::NoFrame);
    m_pScroll->setWidgetResizable(true);
    m_pScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_pScroll->setWidget(pTexts);
    // The box's own background shows through, as it did behind the labels.
    m_pScroll->viewport()->setAutoFillBackground(false);
    pTexts->setAutoFillBackground(false);
    pGrid->addWidget(m_pScroll, nRow, nColumn, pTextsLayout->count(), nColumns);
}

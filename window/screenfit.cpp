#include "screenfit.h"

#include "gamefield.h"

#include <QEvent>
#include <QLayout>
#include <QMainWindow>
#include <QScreen>
#include <QStatusBar>
#include <QWindow>

namespace {

constexpr int PreferredSide = 500;

// A part's height at the window's width: the help line wraps onto more lines
// when the window is narrow.
int heightAt(QLayoutItem *pItem, int nWidth)
{
    if (pItem->hasHeightForWidth())
        return pItem->heightForWidth(nWidth);
    return pItem->sizeHint().height();
}

int heightAt(const QWidget *pWidget, int nWidth)
{
    if (!pWidget || pWidget->isHidden())
        return 0;
    if (pWidget->hasHeightForWidth())
        return pWidget->heightForWidth(nWidth);
    return pWidget->sizeHint().height();
}

} // namespace

ScreenFit::ScreenFit(QMainWindow *pWindow)
    : QObject(pWindow)
    , m_pWindow(pWindow)
{
    // The window's platform window, which tells of screen changes, exists
    // only once it is shown.
    m_pWindow->installEventFilter(this);
}

QSize ScreenFit::fieldMinimum(const QSize &room, int nOthersHeight, int nSmallestSide)
{
    return QSize(qBound(nSmallestSide, room.width(), PreferredSide),
                 qBound(nSmallestSide, room.height() - nOthersHeight, PreferredSide));
}

void ScreenFit::refit()
{
    GameField *pField =
        m_pWindow->centralWidget()->findChild<GameField *>(QString(), Qt::FindDirectChildrenOnly);
    const QScreen *pScreen = m_pWindow->screen();
    if (!pField || !pScreen)
        return;
    const QSize room = pScreen->availableGeometry().size() - frameReserve();
    pField->setMinimumSize(
        fieldMinimum(room, othersHeight(room.width()), pField->smallestPaintedSide()));
}

// Everything but the field: menus, the central container's other parts and
// the status line.
int ScreenFit::othersHeight(int nWidth) const
{
    int nHeight = heightAt(m_pWindow->menuWidget(), nWidth);
    // The status line is made on its first message; asking for it here
    // would make it early.
    nHeight +=
        heightAt(m_pWindow->findChild<QStatusBar *>(QString(), Qt::FindDirectChildrenOnly), nWidth);
    const QLayout *pLayout = m_pWindow->centralWidget()->layout();
    const QMargins margins = pLayout->contentsMargins();
    nHeight += margins.top() + margins.bottom();
    nHeight += qMax(0, pLayout->spacing()) * qMax(0, pLayout->count() - 1);
    for (int i = 0; i < pLayout->count(); ++i) {
        QLayoutItem *pItem = pLayout->itemAt(i);
        if (!qobject_cast<GameField *>(pItem->widget()))
            nHeight += heightAt(pItem, nWidth - margins.left() - margins.right());
    }
    return nHeight;
}

bool ScreenFit::eventFilter(QObject *pWatched, QEvent *pEvent)
{
    if (pWatched == m_pWindow && pEvent->type() == QEvent::Show && m_pWindow->windowHandle()) {
        QWindow *pWindow = m_pWindow->windowHandle();
        connect(pWindow, SIGNAL(screenChanged(QScreen *)), this, SLOT(followScreen(QScreen *)),
                Qt::UniqueConnection);
        followScreen(pWindow->screen());
    }
    return QObject::eventFilter(pWatched, pEvent);
}

void ScreenFit::followScreen(QScreen *pScreen)
{
    if (m_pScreen != pScreen) {
        if (m_pScreen)
            disconnect(m_pScreen, nullptr, this, nullptr);
        m_pScreen = pScreen;
        if (m_pScreen)
            connect(m_pScreen, SIGNAL(availableGeometryChanged(QRect)), this, SLOT(refit()));
    }
    refit();
}

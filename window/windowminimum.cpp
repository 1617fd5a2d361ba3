#include "windowminimum.h"

#include <QEvent>
#include <QLayout>
#include <QWidget>

namespace {

// A part's least height at the container's width. A part just put in the
// container is shown only when the event loop next runs, and until then its
// layout item counts it as empty; the part's own minimum counts from the start.
int heightAt(QLayoutItem *pItem, int nWidth)
{
    const QWidget *pWidget = pItem->widget();
    if (!pWidget)
        return pItem->hasHeightForWidth() ? pItem->heightForWidth(nWidth)
                                          : pItem->minimumSize().height();
    const int nMinimum = pWidget->minimumHeight() > 0 ? pWidget->minimumHeight()
                                                      : pWidget->minimumSizeHint().height();
    return pWidget->hasHeightForWidth() ? qMax(nMinimum, pWidget->heightForWidth(nWidth))
                                        : nMinimum;
}

} // namespace

WindowMinimum::WindowMinimum(QWidget *pCentral)
    : QObject(pCentral)
    , m_pCentral(pCentral)
    , m_pWindow(pCentral->window())
{
    // A part that changes its needs, a field replaced or a font that comes
    // with the style at the first show, asks the container for a new layout.
    m_pCentral->installEventFilter(this);
    m_pWindow->installEventFilter(this);
}

void WindowMinimum::refit()
{
    QLayout *pLayout = m_pCentral->layout();
    if (!pLayout)
        return;
    const QMargins margins = pLayout->contentsMargins();
    // Every part's height falls as the container widens, so their heights at
    // its narrowest width are the most they need at any width.
    const int nWidth = pLayout->minimumSize().width() - margins.left() - margins.right();
    int nHeight = margins.top() + margins.bottom();
    nHeight += qMax(0, pLayout->spacing()) * qMax(0, pLayout->count() - 1);
    for (int i = 0; i < pLayout->count(); ++i)
        nHeight += heightAt(pLayout->itemAt(i), nWidth);
    m_pCentral->setMinimumHeight(nHeight);
}

bool WindowMinimum::eventFilter(QObject *pWatched, QEvent *pEvent)
{
    if (pWatched == m_pCentral && pEvent->type() == QEvent::LayoutRequest)
        refit();
    // The window's layout has just set the window's minimum: at a layout
    // request, which reaches the layout before any filter, and at the first
    // show, whose Show event comes after the layout's set-up and before the
    // window is mapped.
    if (pWatched == m_pWindow &&
        (pEvent->type() == QEvent::LayoutRequest || pEvent->type() == QEvent::Show))
        m_pWindow->setBaseSize(m_pWindow->minimumSize());
    return QObject::eventFilter(pWatched, pEvent);
}

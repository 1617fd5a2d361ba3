#include "windowonscreen.h"

#include <QEvent>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindowStateChangeEvent>

namespace {

constexpr Qt::WindowStates wholeScreen = Qt::WindowMaximized | Qt::WindowFullScreen;

// Where a length of nLength starting at nWanted lies inside the range from
// nFirst of nRange: moved inside, and from the start when it is too long.
int clampInto(int nWanted, int nLength, int nFirst, int nRange)
{
    return qMax(nFirst, qMin(nWanted, nFirst + nRange - nLength));
}

} // namespace

WindowOnScreen::WindowOnScreen(QWidget *pWindow)
    : QObject(pWindow)
    , m_pWindow(pWindow)
{
    m_pWindow->installEventFilter(this);
}

bool WindowOnScreen::eventFilter(QObject *pWatched, QEvent *pEvent)
{
    if (pWatched != m_pWindow)
        return QObject::eventFilter(pWatched, pEvent);
    switch (pEvent->type()) {
    case QEvent::WindowStateChange: {
        const auto *pChange = static_cast<const QWindowStateChangeEvent *>(pEvent);
        if (!(pChange->oldState() & wholeScreen) || isWhole() || m_pWindow->isMinimized())
            break;
        // The window manager may tell the new state before the window's own
        // place and size (openbox does), which later moves and resizes bring.
        if (m_pWindow->geometry() == m_whole)
            m_bComingBack = true;
        else
            fit();
        break;
    }
    case QEvent::Move:
    case QEvent::Resize:
        if (isWhole()) {
            m_whole = m_pWindow->geometry();
        } else if (m_bComingBack && m_pWindow->size() != m_whole.size()) {
            // The window's own size is back; its place may come in the move
            // that follows a resize of the same change.
            m_bComingBack = false;
            QTimer::singleShot(0, this, [this] { fit(); });
        }
        break;
    case QEvent::LayoutRequest: {
        // The window's layout has set the new minimum before any filter
        // sees the request, and the toolkit has made the window that large.
        const QSize minimum = m_pWindow->minimumSize();
        const bool bGrown =
            minimum.width() > m_minimum.width() || minimum.height() > m_minimum.height();
        m_minimum = minimum;
        if (bGrown && m_pWindow->isVisible() && !isWhole() && !m_pWindow->isMinimized())
            fit();
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(pWatched, pEvent);
}

bool WindowOnScreen::isWhole() const
{
    return m_pWindow->windowState() & wholeScreen;
}

void WindowOnScreen::fit()
{
    const QScreen *pScreen = m_pWindow->screen();
    if (!pScreen || isWhole())
        return;
    const QRect available = pScreen->availableGeometry();
    const QRect inside = m_pWindow->geometry();
    const QRect outside = m_pWindow->frameGeometry();
    if (available.contains(outside))
        return;
    const QMargins frame(inside.left() - outside.left(), inside.top() - outside.top(),
                         outside.right() - inside.right(), outside.bottom() - inside.bottom());
    // The area, the frame and the window are each rounded to logical pixels
    // from the device's, at 150 % up to a device pixel apiece: two pixels of
    // room on every side keep the frame on the screen in device pixels too.
    const QRect room = available.marginsRemoved(QMargins(2, 2, 2, 2));
    const QSize size =
        inside.size().boundedTo(room.size().shrunkBy(frame)).expandedTo(m_pWindow->minimumSize());
    const QSize outsideSize = size.grownBy(frame);
    const QPoint corner(clampInto(outside.left(), outsideSize.width(), room.left(), room.width()),
                        clampInto(outside.top(), outsideSize.height(), room.top(), room.height()));
    m_pWindow->setGeometry(QRect(corner + QPoint(frame.left(), frame.top()), size));
}

#include "uncoverededge.h"

#include <QGuiApplication>
#include <QWidget>

#ifdef NUMBRAVA_FIELD_X11
#include <QX11Info>

#include <xcb/xcb.h>

#include <cmath>
#include <cstdlib>
#endif

namespace UncoveredEdge {

void fill(QWidget *pWindow)
{
#ifdef NUMBRAVA_FIELD_X11
    const qreal ratio = pWindow->devicePixelRatioF();
    // A whole ratio covers every device pixel; a window not yet made has
    // none to cover.
    if (ratio == std::floor(ratio) || !pWindow->testAttribute(Qt::WA_WState_Created) ||
        !QX11Info::isPlatformX11())
        return;
    xcb_connection_t *pConnection = QX11Info::connection();
    const auto window = xcb_window_t(pWindow->winId());
    xcb_get_geometry_reply_t *pGeometry =
        xcb_get_geometry_reply(pConnection, xcb_get_geometry(pConnection, window), nullptr);
    if (!pGeometry)
        return;
    // The toolkit's own rounding of the logical size to the device's.
    const int nCoveredWidth = qRound(pWindow->width() * ratio);
    const int nCoveredHeight = qRound(pWindow->height() * ratio);
    const int nWidth = pGeometry->width;
    const int nHeight = pGeometry->height;
    std::free(pGeometry);
    if (nCoveredWidth >= nWidth && nCoveredHeight >= nHeight)
        return;
    // The toolkit leaves its windows without a background, so that the
    // server never paints over what the window is about to paint; the
    // uncovered pixels need one, also when they are exposed later.
    const quint32 background = pWindow->palette().color(QPalette::Window).rgb() & 0xffffff;
    xcb_change_window_attributes(pConnection, window, XCB_CW_BACK_PIXEL, &background);
    if (nCoveredWidth < nWidth)
        xcb_clear_area(pConnection, 0, window, int16_t(nCoveredWidth), 0,
                       uint16_t(nWidth - nCoveredWidth), uint16_t(nHeight));
    if (nCoveredHeight < nHeight)
        xcb_clear_area(pConnection, 0, window, 0, int16_t(nCoveredHeight), uint16_t(nWidth),
                       uint16_t(nHeight - nCoveredHeight));
    xcb_flush(pConnection);
#else
    Q_UNUSED(pWindow)
#endif
}

} // namespace UncoveredEdge

#ifndef NUMBRAVA_DEVICEGRID_H
#define NUMBRAVA_DEVICEGRID_H

#include <QPaintEngine>
#include <QPainter>
#include <QPointF>
#include <QRect>
#include <QRectF>

#include <cmath>

// How a widget's logical coordinates lie on the device's pixels: logical
// point p lands on device point origin + p * ratio. At a fractional ratio a
// widget's corner, and so every edge drawn in it, may fall inside a device
// pixel: the window places its widgets in whole logical pixels.
struct DeviceGrid
{
    qreal ratio = 1;
    QPointF origin;

    // The grid a painter paints on: its device's ratio (the window's
    // backing store, or the image a widget is rendered into, whose ratio
    // may not be the screen's) and where it puts the widget's corner.
    static DeviceGrid of(const QPainter &painter)
    {
        const QTransform &transform = painter.deviceTransform();
        return DeviceGrid{painter.paintEngine()->paintDevice()->devicePixelRatioF(),
                          QPointF(transform.dx(), transform.dy())};
    }

    QPointF toDevice(const QPointF &logical) const { return origin + logical * ratio; }
    QPointF toLogical(const QPointF &device) const { return (device - origin) / ratio; }

    // The logical rectangle of whole pixels that covers every device pixel
    // of area, whichever way the toolkit rounds the edges of a repaint to
    // the device's pixels: it rounds them to the nearest, which may leave
    // out a device pixel that is partly inside.
    QRect coverOf(const QRect &area) const
    {
        const QPointF topLeft = toLogical(area.topLeft());
        const QPointF bottomRight =
            toLogical(QPointF(area.x() + area.width(), area.y() + area.height()));
        const int nLeft = int(std::floor(topLeft.x()));
        const int nTop = int(std::floor(topLeft.y()));
        return QRect(nLeft, nTop, int(std::ceil(bottomRight.x())) - nLeft,
                     int(std::ceil(bottomRight.y())) - nTop);
    }
};

#endif // NUMBRAVA_DEVICEGRID_H

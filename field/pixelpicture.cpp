#include "pixelpicture.h"

#include <cmath>

// A fraction that rounds up to a whole pixel moves the picture on by one.
PixelPicture::Place PixelPicture::place(qreal device, qreal quantum)
{
    Place result;
    // Rounding down keeps the fraction from being negative left of zero: -0.25 gives pixel -1 and
    // fraction 0.75.
    result.nPixel = int(std::floor(device));
    result.fraction = std::round((device - result.nPixel) / quantum) * quantum;
    if (result.fraction >= 1) {
        ++result.nPixel;
        result.fraction -= 1;
    }
    return result;
}

PixelPicture::PixelPicture(const DeviceGrid &grid, const QPointF &origin, const QRectF &rect,
                           qreal quantumX, qreal quantumY)
    : m_rect(rect)
    , m_grid(grid)
{
    const QPointF device = grid.toDevice(origin + rect.topLeft());
    m_x = place(device.x(), quantumX);
    m_y = place(device.y(), quantumY);
}

QPixmap PixelPicture::newPixmap() const
{
    QPixmap pixmap(deviceArea().size());
    pixmap.setDevicePixelRatio(m_grid.ratio);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

QRect PixelPicture::deviceArea() const
{
    const QSizeF size = deviceSize();
    return QRect(m_x.nPixel - Margin, m_y.nPixel - Margin,
                 int(std::ceil(m_x.fraction + size.width())) + 2 * Margin,
                 int(std::ceil(m_y.fraction + size.height())) + 2 * Margin);
}

// The painter's own grid must be the one the picture was placed on. The copy
// is made in the device's own pixels, pixel for pixel: through the painter's
// scaling it would take the raster engine's slower path for scaled copies at
// every ratio but 1 and 2.
void PixelPicture::blit(QPainter &painter, const QPixmap &pixmap) const
{
    const QRect device = deviceArea();
    painter.save();
    painter.scale(1 / m_grid.ratio, 1 / m_grid.ratio);
    painter.drawPixmap(QRectF(QPointF(device.topLeft()) - m_grid.origin, QSizeF(device.size())),
                       pixmap, QRectF(QPointF(), QSizeF(device.size())));
    painter.restore();
}

QRect PixelPicture::area() const
{
    return m_grid.coverOf(deviceArea());
}

QRectF PixelPicture::bounds() const
{
    const QRect device = deviceArea();
    const QPointF corner((Margin + m_x.fraction) / m_grid.ratio - m_rect.x(),
                         (Margin + m_y.fraction) / m_grid.ratio - m_rect.y());
    return QRectF(-corner, QSizeF(device.size()) / m_grid.ratio);
}

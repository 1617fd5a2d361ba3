/*
 * Splits a rectangle's device position into a whole pixel and a rounded fraction: the fraction is
 * drawn into the pixmap, the whole pixel only says where blit() copies it. newPixmap() and area()
 * must size the picture alike, or a repaint of area() would miss copied pixels.
 */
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

PixelPicture::PixelPicture(const QPointF &origin, const QRectF &rect, qreal ratio, qreal quantumX,
                           qreal quantumY)
    : m_rect(rect)
    , m_ratio(ratio)
{
    const QPointF device = (origin + rect.topLeft()) * ratio;
    m_x = place(device.x(), quantumX);
    m_y = place(device.y(), quantumY);
}

QPixmap PixelPicture::newPixmap() const
{
    const QSizeF size = deviceSize();
    // The fraction pushes the far edge on: 10 pixels wide at fraction 0.5 needs 11, and 15 with
    // both margins.
    QPixmap pixmap(int(std::ceil(m_x.fraction + size.width())) + 2 * Margin,
                   int(std::ceil(m_y.fraction + size.height())) + 2 * Margin);
    pixmap.setDevicePixelRatio(m_ratio);
    pixmap.fill(Qt::transparent);
    return pixmap;
}

void PixelPicture::blit(QPainter &painter, const QPixmap &pixmap) const
{
    painter.drawPixmap(QPointF((m_x.nPixel - Margin) / m_ratio, (m_y.nPixel - Margin) / m_ratio),
                       pixmap);
}

QRect PixelPicture::area() const
{
    const QSizeF size = deviceSize();
    const QRectF device(m_x.nPixel - Margin, m_y.nPixel - Margin,
                        std::ceil(m_x.fraction + size.width()) + 2 * Margin,
                        std::ceil(m_y.fraction + size.height()) + 2 * Margin);
    return QRectF(device.topLeft() / m_ratio, device.size() / m_ratio).toAlignedRect();
}

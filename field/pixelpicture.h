#ifndef NUMBRAVA_PIXELPICTURE_H
#define NUMBRAVA_PIXELPICTURE_H

#include "devicegrid.h"

#include <QPainter>
#include <QPixmap>
#include <QPointF>
#include <QRectF>

#include <cmath>

// A picture drawn once at the same fraction of a device pixel as it stands
// on the screen, then copied to a whole pixel: its antialiased edges,
// gradients and text come out as if painted directly. A margin of whole
// pixels around it catches antialiasing that reaches past its rectangle.
class PixelPicture
{
public:
    static constexpr int Margin = 2;

    // Where a picture goes on one axis: the whole device pixel and the
    // fraction, rounded to the quantum.
    struct Place
    {
        int nPixel = 0;
        qreal fraction = 0;
    };
    static Place place(qreal device, qreal quantum);

    // Where rect (logical, beside origin) goes on the device's pixel grid.
    PixelPicture(const DeviceGrid &grid, const QPointF &origin, const QRectF &rect, qreal quantumX,
                 qreal quantumY);

    const Place &x() const { return m_x; }
    const Place &y() const { return m_y; }
    QSizeF deviceSize() const { return m_rect.size() * m_grid.ratio; }
    // The device pixel ratio, in thousandths: part of every picture's key.
    int ratioKey() const { return int(std::lround(m_grid.ratio * 1000)); }

    // A transparent pixmap that paint(painter) fills, the painter set up for
    // the coordinates rect is given in.
    template<typename Paint>
    QPixmap draw(Paint paint) const;
    // Copies a pixmap that draw() made to its place.
    void blit(QPainter &painter, const QPixmap &pixmap) const;
    // The logical pixels the copy may touch, whole device pixels included.
    QRect area() const;
    // What the whole pixmap covers, margins included, in rect's coordinates.
    QRectF bounds() const;

private:
    QPixmap newPixmap() const;
    // The device pixels of the copy.
    QRect deviceArea() const;

    QRectF m_rect;
    DeviceGrid m_grid;
    Place m_x, m_y;
};

template<typename Paint>
QPixmap PixelPicture::draw(Paint paint) const
{
    QPixmap pixmap = newPixmap();
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate((Margin + m_x.fraction) / m_grid.ratio - m_rect.x(),
                      (Margin + m_y.fraction) / m_grid.ratio - m_rect.y());
    paint(painter);
    return pixmap;
}

#endif // NUMBRAVA_PIXELPICTURE_H

#ifndef NUMBRAVA_COLOURFIND_H
#define NUMBRAVA_COLOURFIND_H

#include <QImage>
#include <QRect>

// Whether any pixel of the area shows the colour, alpha aside.
inline bool holdsColour(const QImage &image, const QRect &area, QRgb colour)
{
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if ((image.pixel(x, y) & RGB_MASK) == (colour & RGB_MASK))
                return true;
        }
    }
    return false;
}

#endif // NUMBRAVA_COLOURFIND_H

#ifndef NUMBRAVA_RECTANGLETEXT_H
#define NUMBRAVA_RECTANGLETEXT_H

#include <QRect>
#include <QSize>
#include <QString>

// Sizes and places as a test's failure message gives them.
inline QString describe(const QSize &size)
{
    return QStringLiteral("%1×%2").arg(size.width()).arg(size.height());
}

inline QString describe(const QRect &rect)
{
    return describe(rect.size()) + QStringLiteral(" at %1,%2").arg(rect.x()).arg(rect.y());
}

#endif // NUMBRAVA_RECTANGLETEXT_H

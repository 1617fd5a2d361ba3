#ifndef NUMBRAVA_RATIOPICTURE_H
#define NUMBRAVA_RATIOPICTURE_H

#include <QImage>
#include <QString>

// A picture of the resources made for a device of this pixel ratio, to be
// drawn one device pixel for one: the file itself up to ratio 1, its @2x
// version from ratio 2 on, and in between the @2x version scaled down
// smoothly to the device's pixels. So where the @2x version is there (every
// picture of the game has one) no ratio shows a picture scaled up from its
// smaller file, nor one that the painter shrinks without smoothing. The
// image's device pixel ratio says which it is. Safe on any thread.
QImage pictureForRatio(const QString &path, qreal ratio);

// The name of a picture's version of twice the pixels, as Qt names it.
QString doubledPictureName(const QString &path);

// The device pixel ratio of the picture pictureForRatio() makes for a device
// of this ratio, in thousandths: two ratios with the same key get the same
// picture.
int pictureRatioKey(qreal ratio);

#endif // NUMBRAVA_RATIOPICTURE_H

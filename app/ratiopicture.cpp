#include "ratiopicture.h"

#include <QSizeF>

#include <cmath>
#include <vector>

namespace {

// The ratio a picture is made at: its files have ratios 1 and 2, and beyond
// 2 the larger file is the most there is.
qreal madeRatio(qreal ratio)
{
    return qBound(qreal(1), ratio, qreal(2));
}

// Where each pixel of a line of nTo pixels takes the nFrom pixels of the
// longer line from: the first one it covers and how much of each, so that
// the weights of a pixel add up to 1.
struct Span
{
    int nFirst = 0;
    std::vector<float> weights;
};

std::vector<Span> spans(int nFrom, int nTo)
{
    std::vector<Span> result(nTo);
    const double step = double(nFrom) / nTo;
    for (int i = 0; i < nTo; ++i) {
        const double begin = i * step;
        const double end = qMin(double(nFrom), (i + 1) * step);
        Span &span = result[i];
        span.nFirst = int(begin);
        for (int j = span.nFirst; j < end; ++j)
            span.weights.push_back(float((qMin(end, j + 1.0) - qMax(begin, double(j))) / step));
    }
    return result;
}

// The picture at a size no larger than its own, each pixel the mean of what
// it covers of the picture, weighed by how much of each pixel it covers;
// see-through pixels add no colour, as the pixels are premultiplied. It
// comes in the format the screen paints from: Qt's own smooth scaling, and
// its conversion of a large picture to that format, hand their work to the
// thread pool and wait for good where no thread can be made, while this
// works on the thread it is called on.
QImage shrunk(const QImage &picture, const QSize &size)
{
    const std::vector<Span> across = spans(picture.width(), size.width());
    const std::vector<Span> down = spans(picture.height(), size.height());

    // Across first, into a line of four channels for each row of the picture.
    const std::size_t nRow = std::size_t(size.width()) * 4;
    std::vector<float> rows(std::size_t(picture.height()) * nRow);
    for (int y = 0; y < picture.height(); ++y) {
        float *pRow = &rows[std::size_t(y) * nRow];
        for (int x = 0; x < size.width(); ++x) {
            const Span &span = across[x];
            float *pPixel = pRow + 4 * x;
            for (std::size_t k = 0; k < span.weights.size(); ++k) {
                const QRgb pixel = qPremultiply(picture.pixelColor(span.nFirst + int(k), y).rgba());
                pPixel[0] += span.weights[k] * qAlpha(pixel);
                pPixel[1] += span.weights[k] * qRed(pixel);
                pPixel[2] += span.weights[k] * qGreen(pixel);
                pPixel[3] += span.weights[k] * qBlue(pixel);
            }
        }
    }
    QImage result(size,
                  picture.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                            : QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        const Span &span = down[y];
        auto *pLine = reinterpret_cast<QRgb *>(result.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            float channels[4] = {};
            for (std::size_t k = 0; k < span.weights.size(); ++k) {
                const float *pPixel = &rows[(std::size_t(span.nFirst) + k) * nRow + 4 * x];
                for (int c = 0; c < 4; ++c)
                    channels[c] += span.weights[k] * pPixel[c];
            }
            auto level = [&](int c) { return qBound(0, int(std::lround(channels[c])), 255); };
            const int nAlpha = level(0);
            pLine[x] = qRgba(qMin(level(1), nAlpha), qMin(level(2), nAlpha), qMin(level(3), nAlpha),
                             nAlpha);
        }
    }
    return result;
}

} // namespace

QString doubledPictureName(const QString &path)
{
    const int nDot = path.lastIndexOf(QLatin1Char('.'));
    return path.left(nDot) + QLatin1String("@2x") + path.mid(nDot);
}

QImage pictureForRatio(const QString &path, qreal ratio)
{
    const qreal made = madeRatio(ratio);
    if (made == 1)
        return QImage(path);
    const QImage doubled(doubledPictureName(path));
    // A picture drawn without a larger version keeps its own pixels.
    if (doubled.isNull())
        return QImage(path);
    // At 2 too, for the format shrunk() makes.
    QImage result = shrunk(doubled, (QSizeF(doubled.size()) * (made / 2)).toSize());
    result.setDevicePixelRatio(made);
    return result;
}

int pictureRatioKey(qreal ratio)
{
    return int(std::lround(madeRatio(ratio) * 1000));
}

/*
 * Stands in for a screen or image and notes what a widget paints instead of producing pixels.
 * recordWidget renders the widget onto a PaintRecorder; QPainter passes each drawing call to the
 * inner Engine, which maps it to device coordinates and appends it to one of the recorder's lists,
 * in painting order within that list. Tests then search the lists. Nothing clears them, so a
 * second rendering into the same recorder adds to the first.
 */
#ifndef NUMBRAVA_PAINTRECORDER_H
#define NUMBRAVA_PAINTRECORDER_H

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QList>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>
#include <QRectF>
#include <QString>
#include <QTextItem>
#include <QWidget>

#include <climits>

// What the painter was asked to draw, in the device's coordinates: shapes
// with their brush, pixmaps with their target, and texts with the pen and the
// font they were drawn with. Pixels would tell the same story only through
// antialiasing and the font's glyph shapes.
struct RecordedShape
{
    // The upright box around the shape after the transform; a rounded or rotated shape is reduced
    // to this box.
    QRectF bounds;
    QBrush brush;
};

struct RecordedPixmap
{
    QRectF target;
    // Identifies the pixmap's content without keeping it: compare it with the cacheKey() of the
    // expected picture.
    qint64 cacheKey;
};

struct RecordedText
{
    QString text;
    QColor pen;
    QFont font;
    // Where the text starts on its baseline, not the corner of its box.
    QPointF baseline;
};

class PaintRecorder : public QPaintDevice
{
public:
    explicit PaintRecorder(const QSize &size)
        : m_size(size)
        , m_engine(this)
    {
    }

    QPaintEngine *paintEngine() const override { return &m_engine; }

    QList<RecordedShape> fills; // rectangle fills
    QList<RecordedShape> shapes; // everything drawn as a path or polygon
    QList<RecordedPixmap> backgrounds; // pictures that cover the whole device
    QList<RecordedPixmap> pixmaps; // all other pictures
    QList<RecordedText> texts;

    QList<RecordedText> textsInside(const QRectF &area) const
    {
        QList<RecordedText> inside;
        for (const RecordedText &text : texts) {
            // Decided by the baseline's starting point alone, so a text that begins inside and
            // runs past the edge still counts.
            if (area.contains(text.baseline))
                inside.append(text);
        }
        return inside;
    }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            // A fixed resolution keeps point sizes the same on every machine: 12 pt is 16 px.
            return 96;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            // Qt asks for the ratio as a scaled integer here, so a plain 1 would be read as a tiny
            // fraction.
            return int(devicePixelRatioFScale());
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return INT_MAX;
        default:
            return 0;
        }
    }

private:
    class Engine : public QPaintEngine
    {
    public:
        explicit Engine(PaintRecorder *pDevice)
            : QPaintEngine(QPaintEngine::AllFeatures)
            , m_pDevice(pDevice)
        {
        }

        bool begin(QPaintDevice *) override { return true; }
        bool end() override { return true; }
        // Nothing to track: brush, pen and transform are read from painter() at each drawing call.
        void updateState(const QPaintEngineState &) override {}
        Type type() const override { return User; }

        void drawRects(const QRectF *rects, int nCount) override
        {
            for (int i = 0; i < nCount; ++i)
                m_pDevice->fills.append({toDevice(rects[i]), painter()->brush()});
        }
        void drawPath(const QPainterPath &path) override
        {
            m_pDevice->shapes.append(
                {painter()->combinedTransform().map(path).boundingRect(), painter()->brush()});
        }
        void drawPolygon(const QPointF *points, int nCount, PolygonDrawMode) override
        {
            QPolygonF polygon;
            for (int i = 0; i < nCount; ++i)
                polygon << points[i];
            m_pDevice->shapes.append(
                {painter()->combinedTransform().map(polygon).boundingRect(), painter()->brush()});
        }
        void drawPixmap(const QRectF &target, const QPixmap &pixmap, const QRectF &) override
        {
            const RecordedPixmap drawn{toDevice(target), pixmap.cacheKey()};
            // On an 800 x 500 device only a target of exactly (0, 0, 800, 500) is a background; a
            // picture that covers less, or reaches past the edges, goes to pixmaps.
            if (drawn.target == QRectF(QPointF(0, 0), m_pDevice->m_size))
                m_pDevice->backgrounds.append(drawn);
            else
                m_pDevice->pixmaps.append(drawn);
        }
        void drawTextItem(const QPointF &point, const QTextItem &item) override
        {
            m_pDevice->texts.append({item.text(), painter()->pen().color(), item.font(),
                                     painter()->combinedTransform().map(point)});
        }

    private:
        QRectF toDevice(const QRectF &rect) const
        {
            return painter()->combinedTransform().mapRect(rect);
        }

        PaintRecorder *m_pDevice;
    };

    QSize m_size;
    // Mutable because paintEngine() is const yet must hand out a pointer that can be modified.
    mutable Engine m_engine;
};

// Renders the widget alone, without the window background that a top-level
// widget would otherwise get from its palette.
inline void recordWidget(QWidget &widget, PaintRecorder &recorder)
{
    widget.render(&recorder, QPoint(), QRegion(), QWidget::RenderFlags());
}

#endif // NUMBRAVA_PAINTRECORDER_H

#ifndef NUMBRAVA_FIELDFRAME_H
#define NUMBRAVA_FIELDFRAME_H

#include <QBrush>
#include <QPointF>
#include <QRectF>
#include <QSize>

#include <vector>

// One tile as a frame of the animation shows it.
struct TileSprite
{
    QRectF rect; // in board coordinates: (0, 0) is the first cell's corner
    int nValue = 0;
    bool bNew = false; // placed by the last step: a new tile's number colours
    // The fill of the resting layer, built by the animation; null for the
    // ordinary fill in the current theme.
    const QBrush *pBrush = nullptr;
    bool bFillThemeGirls = true; // the theme the fill was made in
    bool bSparkle = false; // the fill is new on every frame
    bool bSlidingX = false, bSlidingY = false; // on its way along that axis
};

// One side panel: the picture in its frame, the score above and the tile
// below.
struct PanelSprite
{
    bool bShown = false;
    QRectF area; // in widget coordinates
    int nScore = 0;
    int nTile = 0;
    bool bRight = false;
    qint64 nPictureKey = 0; // which picture it shows
};

// Everything one frame of the field shows.
struct FieldFrame
{
    QSize size;
    QRectF board; // the board's square, in widget coordinates
    QPointF boardOrigin; // the first cell's corner, in widget coordinates
    bool bThemeGirls = true; // empty cells, numbers and panel frames
    std::vector<TileSprite> tiles; // in painting order: later ones cover earlier ones
    PanelSprite panels[2]; // left, right
};

// The shapes behind the renderer's pictures, drawn as they are. The field
// draws them with its colour and painting rules.
class FieldShapes
{
public:
    virtual ~FieldShapes() = default;
    // The background over all of area, which may reach past the widget, and
    // the empty cells, in widget coordinates.
    virtual void drawBoard(QPainter &painter, const QRectF &area) const = 0;
    // One tile, the painter standing at the first cell's corner.
    virtual void drawSprite(QPainter &painter, const TileSprite &sprite) const = 0;
    // One side panel, in widget coordinates.
    virtual void drawPanel(QPainter &painter, const PanelSprite &panel) const = 0;
};

#endif // NUMBRAVA_FIELDFRAME_H

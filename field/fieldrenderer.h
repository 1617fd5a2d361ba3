#ifndef NUMBRAVA_FIELDRENDERER_H
#define NUMBRAVA_FIELDRENDERER_H

#include "fieldframe.h"
#include "pixelpicture.h"
#include "tilecache.h"

#include <QPixmap>
#include <QRegion>
#include <QString>

#include <array>

// Turns what a frame of the field shows into pixels, from pictures drawn
// once: the background with the empty cells, every tile in its look, the
// side panels. It owns every picture and keys each by everything its pixels
// depend on, the device pixel ratio, where the widget lies within a device
// pixel and the default font included, so a change of any is never painted
// with a stale picture; what no longer serves ages out of a budget set from
// the board's own size. Every paint covers each device pixel of the region
// whole, also the widget's last ones, which at a fractional ratio it may
// share with its neighbour.
class FieldRenderer
{
public:
    explicit FieldRenderer(const FieldShapes &shapes);

    // Paints what of the frame lies in the region.
    void paint(QPainter &painter, const QRegion &region, const FieldFrame &frame);

    // What a tile of a frame puts where. Two equal stamps paint the same
    // pixels, so a frame needs to repaint only the areas of the stamps that
    // differ from the last frame's.
    struct Stamp
    {
        std::array<int, 9> key;
        QRect area; // logical pixels
    };
    Stamp stamp(const TileSprite &sprite, const FieldFrame &frame, const DeviceGrid &grid);

    // Gives every picture back, for a window nobody sees.
    void release();
    // The bytes of every picture held, and what the tile pictures may take.
    qint64 heldBytes() const;
    qint64 tileBudget() const;

private:
    // How a picture lies on the device's pixel grid: the ratio and the
    // fractions of a pixel, in 1/64.
    struct Placing
    {
        int nRatio = 0;
        int nFractionX = 0, nFractionY = 0;
        static Placing of(const PixelPicture &picture);
        bool operator==(const Placing &other) const;
    };
    struct BoardKey
    {
        QSize size;
        bool bThemeGirls = true;
        Placing placing;
        bool operator==(const BoardKey &other) const;
    };
    struct PanelKey
    {
        PanelSprite panel;
        bool bThemeGirls = true;
        Placing placing;
        int nFont = 0;
        bool operator==(const PanelKey &other) const;
    };
    struct PanelPicture
    {
        PanelKey key;
        QPixmap pixmap;
    };

    int fontGeneration();
    void paintBoard(QPainter &painter, const FieldFrame &frame, const DeviceGrid &grid);
    void paintTile(QPainter &painter, const PixelPicture &picture, const TileSprite &sprite,
                   const FieldFrame &frame, int nFont);
    void paintPanel(QPainter &painter, const PanelSprite &panel, const FieldFrame &frame,
                    const DeviceGrid &grid, int nFont);
    static PixelPicture placeTile(const TileSprite &sprite, const FieldFrame &frame,
                                  const DeviceGrid &grid);
    static TileKey tileKey(const PixelPicture &picture, const TileSprite &sprite,
                           const FieldFrame &frame, int nFont);

    const FieldShapes &m_shapes;
    TileCache m_tiles;
    PanelPicture m_panels[2];
    QPixmap m_board; // the background with the empty cells
    BoardKey m_boardKey;
    QString m_fontKey; // the default font the pictures' numbers were drawn in
    int m_nFont = 0;
    int m_nSparkles = 0; // sparkling tiles so far: each is a new sight
};

#endif // NUMBRAVA_FIELDRENDERER_H

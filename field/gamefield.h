#ifndef NUMBRAVA_GAMEFIELD_H
#define NUMBRAVA_GAMEFIELD_H

#include "cell.h"
#include "direction.h"
#include "gamealgorithm.h"
#include "stepresult.h"
#include "tilecache.h"

#include <QBrush>
#include <QList>
#include <QPixmap>
#include <QPoint>
#include <QPointF>
#include <QRectF>
#include <QWidget>

#include <memory>
#include <random>
#include <vector>

// The widget in which one game is played: it owns the board, turns keys and
// click-moves into steps, animates every step, paints the board in two
// colour themes and announces wins and losses.
class GameField : public QWidget
{
    Q_OBJECT

public:
    GameField(int nSize, bool themeGirls, int nSpacing, QWidget *parent = nullptr,
              Qt::WindowFlags flags = Qt::WindowFlags());
    ~GameField() override;

    GameAlgorithm *game() const { return m_pGame.get(); }

signals:
    void fieldChanged(int nScore);

public slots:
    void updateGame();
    void newGame();
    void setBestScore(int nScore);
    void setBestTile(int nTile);
    void setThemeGirls(bool themeGirls);

protected:
    void timerEvent(QTimerEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class GameFieldProbe; // lets the tests read the display state

    static constexpr int MaxSize = GameAlgorithm::MaxSize;

    // Flow
    int applyStep(const StepResult &result);
    void takeStep(Direction direction);
    int evaluate(const std::vector<PlacedCell> &cells);
    void clearCells();
    QWidget *mainWindow() const;

    // Geometry and painting
    void resetAnimation();
    static bool isNullRect(const QRectF &rect);
    QPointF boardOrigin() const;
    void paintDirect(QPainter &painter);
    void paintCached(QPainter &painter, const QRegion &region);
    void paintBoardLayer(QPainter &painter);
    void dropCachedPictures();
    void paintEmptyCells(QPainter &painter) const;
    void drawCachedTile(QPainter &painter, const QRectF &rect, const QBrush *pBrush,
                        const Cell &cell, bool bBodyThemeGirls, qreal quantumX, qreal quantumY);
    struct PanelGeometry
    {
        bool bShown = false;
        QRectF frame, picture, scoreBox, tileBox;
    };
    PanelGeometry panelGeometry(int nScore, bool bRight) const;
    QColor tileColor(int value) const;
    QColor textColor(int value, bool isNew) const;
    QBrush tileBrush(int value, const QRectF &rect) const;
    void paintBackground(QPainter &painter);
    void fillBackground(QPainter &painter) const;
    void drawTile(QPainter &painter, const QRectF &rect, const QBrush &brush,
                  const Cell &cell) const;
    void drawScorePanel(QPainter &painter, int nScore, int nTile, bool bRight) const;
    int pictureIndex(int nTile) const;

    // Animation
    void wakeAnimation();
    QRegion frameArea() const;
    void animateMoves();
    void animateMerges();
    void animateNewTiles();
    QBrush sparkleBrush(const Cell &cell, const QRectF &rect);

    // Announcements
    void announceOutcome();

    int m_nSize;
    Cell m_cells[MaxSize][MaxSize];
    Cell m_prevCells[MaxSize][MaxSize];
    int m_nSpacing;
    int m_nOutcome;
    std::unique_ptr<GameAlgorithm> m_pGame;
    bool m_bWinShown = false;
    bool m_bCanMove = true;
    QPoint m_pressPos;
    int m_pressButton = Qt::NoButton;
    std::mt19937 m_random;
    int m_nFrame = 0;
    QPointF m_offset;
    QRectF m_rects[MaxSize][MaxSize];
    QRectF m_moveRects[MaxSize][MaxSize];
    QRectF m_mergeRects[MaxSize][MaxSize];
    QRectF m_newRects[MaxSize][MaxSize];
    QBrush m_brushes[MaxSize][MaxSize];
    QList<QPixmap> m_pictures;
    int m_nBestScore = 0;
    int m_nBestTile = 0;
    bool themeGirls;
    // Caches and guards that change nothing visible.
    QPixmap m_background; // the background gradient at the current size
    bool m_bRestingStale = false; // the theme changed since the resting brushes were built
    bool m_bBrushesThemeGirls = true; // the theme the resting brushes were built in
    bool m_bAnnouncing = false; // a win or lose box is open
    int m_nTimerId = 0; // the animation timer, stopped at rest
    QRect m_animationArea; // what the frames of a step can change at all
    QSize m_cachedSize; // the widget size the pictures below were drawn for
    QPixmap m_boardLayer; // background and empty cells
    TileCache m_tileCache; // tiles and side panels
};

#endif // NUMBRAVA_GAMEFIELD_H

#ifndef NUMBRAVA_GAMEFIELD_H
#define NUMBRAVA_GAMEFIELD_H

#include "cell.h"
#include "devicegrid.h"
#include "direction.h"
#include "fieldframe.h"
#include "fieldrenderer.h"
#include "gamealgorithm.h"
#include "panelpictures.h"
#include "stepresult.h"

#include <QBrush>
#include <QList>
#include <QPixmap>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QWidget>

#include <memory>
#include <random>
#include <vector>

// The widget in which one game is played: it owns the board, turns keys and
// click-moves into steps, animates every step, paints the board in two
// colour themes and announces wins and losses. Its renderer turns each frame
// into pixels; the field gives it the shapes to draw.
class GameField : public QWidget, private FieldShapes
{
    Q_OBJECT

public:
    GameField(int nSize, bool themeGirls, int nSpacing, QWidget *parent = nullptr,
              Qt::WindowFlags flags = Qt::WindowFlags());
    ~GameField() override;

    GameAlgorithm *game() const { return m_pGame.get(); }
    int smallestReadableSide() const;
    QSize sizeHint() const override;
    // What the right side panel paints, and where a cell lies in the widget,
    // for those who cannot see them.
    int bestScore() const { return m_nBestScore; }
    int bestTile() const { return m_nBestTile; }
    QRect cellRect(int nRow, int nCol) const;

signals:
    void fieldChanged(int nScore);
    // A few words for a screen reader on what just happened; only sent
    // while one listens.
    void announcement(const QString &text);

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
    bool event(QEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    friend class GameFieldProbe; // lets the tests read the display state

    static constexpr int MaxSize = GameAlgorithm::MaxSize;

    // Flow
    int applyStep(const StepResult &result);
    void takeStep(Direction direction);
    int evaluate(const std::vector<PlacedCell> &cells);
    void clearCells();
    QWidget *mainWindow() const;

    // Geometry
    void layOut(const QSize &size);
    QPointF boardOrigin() const;
    DeviceGrid screenGrid() const;
    struct PanelGeometry
    {
        bool bShown = false;
        QRectF frame, picture, scoreBox, tileBox;
    };
    PanelGeometry panelGeometry(int nScore, bool bRight) const;
    PanelSprite panelSprite(bool bRight) const;
    void preparePanelPictures() const;

    // Painting
    static bool isNullRect(const QRectF &rect);
    void paintDirect(QPainter &painter) const;
    void paintEmptyCells(QPainter &painter) const;
    void drawBoard(QPainter &painter, const QRectF &area) const override;
    void drawSprite(QPainter &painter, const TileSprite &sprite) const override;
    void drawPanel(QPainter &painter, const PanelSprite &panel) const override;
    QColor tileColor(int value) const;
    QColor textColor(int value, bool isNew) const;
    QBrush tileBrush(int value, const QRectF &rect) const;
    void fillBackground(QPainter &painter, const QRectF &area) const;
    void drawTile(QPainter &painter, const QRectF &rect, const QBrush &brush,
                  const Cell &cell) const;
    void drawScorePanel(QPainter &painter, int nScore, int nTile, bool bRight) const;
    int pictureIndex(int nTile) const;

    // Animation
    void resetAnimation();
    void wakeAnimation();
    FieldFrame currentFrame() const;
    FieldFrame tileFrame() const;
    std::vector<FieldRenderer::Stamp> frameStamps();
    void repaintAll();
    void repaintChanges();
    void animateMoves();
    void animateMerges();
    void animateNewTiles();
    QBrush sparkleBrush(const Cell &cell, const QRectF &rect);

    // Announcements
    void announceOutcome();
    static QString winPictureText();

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
    PanelPictures m_pictures;
    int m_nBestScore = 0;
    int m_nBestTile = 0;
    bool themeGirls;
    // Guards and the renderer, which change nothing visible.
    bool m_bRestingStale = false; // the theme changed since the resting brushes were built
    bool m_bBrushesThemeGirls = true; // the theme the resting brushes were built in
    bool m_bAnnouncing = false; // a win or lose box is open
    int m_nTimerId = 0; // the animation timer, stopped at rest
    FieldRenderer m_renderer{*this};
    std::vector<FieldRenderer::Stamp> m_stamps; // what the last frame showed where
};

#endif // NUMBRAVA_GAMEFIELD_H

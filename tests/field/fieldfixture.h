#ifndef NUMBRAVA_FIELDFIXTURE_H
#define NUMBRAVA_FIELDFIXTURE_H

#include "boardfixture.h"
#include "gamefieldprobe.h"

#include <QImage>
#include <QMainWindow>
#include <QPixmap>
#include <QStatusBar>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>
#include <vector>

// A field shown at the given size, with its own clock held so that only the
// test advances the animation. Showing it delivers the pending resize event
// now; otherwise the first render would deliver it and restart the animation
// under the test's feet. The board is the random one the field starts with,
// not yet taken into the display.
inline std::unique_ptr<GameField> showField(int nSize, int nGap, const QSize &size,
                                            bool themeGirls = true)
{
    auto field = std::make_unique<GameField>(nSize, themeGirls, nGap);
    GameFieldProbe::holdClock(*field);
    field->resize(size);
    field->show();
    return field;
}

// Puts exactly these cells on the board and shows them, as a restored game.
inline void loadBoard(GameField &field, const std::vector<int> &values, int nScore = 0)
{
    field.game()->fromText(boardText(field.game()->size(), values));
    field.game()->setScore(nScore);
    field.updateGame();
}

// The field inside a main window's central container, where the program puts
// it: the window is the parent of the field's parent.
struct WindowedField
{
    QMainWindow window;
    GameField *field = nullptr;

    WindowedField(int nSize, const QSize &size)
    {
        auto *pContainer = new QWidget(&window);
        auto *pLayout = new QVBoxLayout(pContainer);
        pLayout->setContentsMargins(0, 0, 0, 0);
        field = new GameField(nSize, true, 4, pContainer);
        GameFieldProbe::holdClock(*field);
        pLayout->addWidget(field);
        window.setCentralWidget(pContainer);
        window.statusBar();
        window.resize(size);
        window.show();
        // Lay the window out now: a layout pass that came later, inside some
        // event loop, would resize the field and restart its animation.
        QCoreApplication::processEvents();
    }
};

// Sixteen distinct plain pictures in place of the photographs, so a test can
// tell which one a side panel shows and where.
inline QColor standInColor(int nIndex)
{
    return QColor(QColor::fromHsv(nIndex * 22, 255, 200).rgb());
}

inline QList<QPixmap> standInPictures()
{
    QList<QPixmap> pictures;
    for (int i = 0; i < 16; ++i) {
        QPixmap picture(256, 256);
        picture.fill(standInColor(i));
        pictures.append(picture);
    }
    return pictures;
}

// The widget alone, on a transparent image: whatever the field does not paint
// stays transparent.
inline QImage renderField(GameField &field)
{
    QImage image(field.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    field.render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image;
}

// A frame after the animation has ended and before the announcement frame,
// so that a won board shows no box.
constexpr int RestFrame = 40;

// A pixel, and a colour, as 8-bit RGB: colours made by QColor::darker keep
// more precision than an image pixel holds.
inline QColor pixelAt(const QImage &image, const QPoint &point)
{
    return QColor(image.pixel(point));
}

inline QColor rgb8(const QColor &color)
{
    return QColor(color.rgb());
}

// Ticks until the given frame (at most nFrame ticks: the counter stops at 48).
inline void runToFrame(GameField &field, int nFrame)
{
    for (int i = 0; i < nFrame && GameFieldProbe::frame(field) < nFrame; ++i)
        GameFieldProbe::tick(field);
}

// Board coordinates of cell (r, c) on the board of a 1000 x 500 or 800 x 500
// widget with a 4 x 4 board and a gap of 4: cells of 120 px, pitch 124.
inline QRectF cell120(int r, int c)
{
    return QRectF(c * 124, r * 124, 120, 120);
}

#endif // NUMBRAVA_FIELDFIXTURE_H

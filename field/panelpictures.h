#ifndef NUMBRAVA_PANELPICTURES_H
#define NUMBRAVA_PANELPICTURES_H

#include <QImage>
#include <QList>
#include <QPixmap>

// The sixteen side-panel pictures, each read when it is first shown: a field
// shows one or two of them for a long while, and the window appears before
// any. The picture after each one shown is decoded ahead on another thread,
// so the one a doubled tile brings is there when it first appears; when no
// thread can be made, it is decoded on the GUI thread as it first appears.
// Each is decoded for the device pixel ratio it is shown at (see
// pictureForRatio()), so a side panel at its largest shows it one device
// pixel for one. Decoded pictures are kept for the program's life, at one
// ratio each, and shared by every field.
class PanelPictures
{
public:
    static constexpr int Count = 16;

    PanelPictures() = default;
    // Given pictures in place of the program's own, as the tests use.
    explicit PanelPictures(const QList<QPixmap> &pictures);

    // Picture nIndex + 1 of the series for a device of this pixel ratio; only
    // on the GUI thread.
    const QPixmap &at(int nIndex, qreal ratio) const;
    // Starts reading picture nIndex + 1 for that ratio on another thread,
    // unless it is read or being read for it already, or no thread can be
    // made.
    void prepare(int nIndex, qreal ratio) const;
    // Whether the program has begun to read picture nIndex + 1, and whether
    // it is reading it still.
    static bool isRead(int nIndex);
    static bool isBeingRead(int nIndex);

private:
    friend class PanelPicturesProbe; // lets the tests make reading slow

    // How a picture is read from the resources.
    using Reader = QImage (*)(int nIndex, qreal ratio);
    static Reader &reader();
    static void readAhead(int nIndex, qreal ratio);

    mutable QPixmap m_pictures[Count];
    mutable int m_nRatios[Count] = {}; // the ratio key each picture was made for
    bool m_bGiven = false;
};

#endif // NUMBRAVA_PANELPICTURES_H

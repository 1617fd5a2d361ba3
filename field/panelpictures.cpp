#include "panelpictures.h"

#include "ratiopicture.h"

#include <QCoreApplication>
#include <QImage>
#include <QString>

#include <chrono>
#include <future>
#include <system_error>

namespace {

QImage readPicture(int nIndex, qreal ratio)
{
    const QImage image = pictureForRatio(
        QStringLiteral(":/MainWindow/Resources/kitties/%1.jpg").arg(nIndex + 1), ratio);
    // The format the screen paints from, made here rather than on the GUI
    // thread.
    return image.convertToFormat(QImage::Format_RGB32);
}

// A picture's decoding, for the device pixel ratio its key names.
struct Decoding
{
    int nRatio = 0;
    std::shared_future<QImage> image;
};

// Every picture's decoding, started at most once in the program's life for
// each ratio it is shown at; one ratio's is kept, so a move to a screen of
// another ratio takes no more memory. Only the GUI thread reads and sets
// these; a decoding ahead runs on a thread of its own.
Decoding &decoding(int nIndex)
{
    static Decoding decodings[PanelPictures::Count];
    return decodings[nIndex];
}

// A decoding still running when the program ends would read with the image
// readers that the toolkit's end takes away: the application waits for it
// while it ends.
void finishDecodings()
{
    for (int i = 0; i < PanelPictures::Count; ++i) {
        if (decoding(i).image.valid())
            decoding(i).image.wait();
    }
}

} // namespace

PanelPictures::Reader &PanelPictures::reader()
{
    static Reader s_read = readPicture;
    return s_read;
}

void PanelPictures::readAhead(int nIndex, qreal ratio)
{
    const int nRatio = pictureRatioKey(ratio);
    if (nIndex >= Count || (decoding(nIndex).image.valid() && decoding(nIndex).nRatio == nRatio))
        return;
    try {
        decoding(nIndex) = {nRatio,
                            std::async(std::launch::async, reader(), nIndex, ratio).share()};
    } catch (const std::system_error &) {
        // No thread can be made (the user's limit of processes is reached):
        // the picture is read on the GUI thread once it is shown.
        return;
    }
    // Once a picture, so also for an application made after an earlier one.
    qAddPostRoutine(finishDecodings);
}

PanelPictures::PanelPictures(const QList<QPixmap> &pictures)
    : m_bGiven(true)
{
    for (int i = 0; i < Count && i < pictures.size(); ++i)
        m_pictures[i] = pictures.at(i);
}

void PanelPictures::prepare(int nIndex, qreal ratio) const
{
    if (!m_bGiven)
        readAhead(nIndex, ratio);
}

bool PanelPictures::isRead(int nIndex)
{
    return decoding(nIndex).image.valid();
}

bool PanelPictures::isBeingRead(int nIndex)
{
    return decoding(nIndex).image.valid() &&
        decoding(nIndex).image.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
}

const QPixmap &PanelPictures::at(int nIndex, qreal ratio) const
{
    if (m_bGiven)
        return m_pictures[nIndex];
    // Asked for on every frame: only the first call for a picture at a ratio
    // does more than return it.
    const int nRatio = pictureRatioKey(ratio);
    if (m_pictures[nIndex].isNull() || m_nRatios[nIndex] != nRatio) {
        // A picture wanted now and not decoded ahead is decoded here.
        Decoding &picture = decoding(nIndex);
        if (!picture.image.valid() || picture.nRatio != nRatio)
            picture = {nRatio, std::async(std::launch::deferred, reader(), nIndex, ratio).share()};
        m_pictures[nIndex] = QPixmap::fromImage(picture.image.get());
        m_nRatios[nIndex] = nRatio;
        readAhead(nIndex + 1, ratio);
    }
    return m_pictures[nIndex];
}

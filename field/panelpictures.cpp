#include "panelpictures.h"

#include <QCoreApplication>
#include <QImage>
#include <QString>

#include <chrono>
#include <future>
#include <system_error>

namespace {

QImage readPicture(int nIndex)
{
    QImage image(QStringLiteral(":/MainWindow/Resources/kitties/%1.jpg").arg(nIndex + 1));
    // The format the screen paints from, made here rather than on the GUI
    // thread.
    return image.convertToFormat(QImage::Format_RGB32);
}

// Every picture's decoding, started at most once in the program's life. Only
// the GUI thread reads and sets these; a decoding ahead runs on a thread of
// its own.
std::shared_future<QImage> &decoding(int nIndex)
{
    static std::shared_future<QImage> decodings[PanelPictures::Count];
    return decodings[nIndex];
}

// A decoding still running when the program ends would read with the image
// readers that the toolkit's end takes away: the application waits for it
// while it ends.
void finishDecodings()
{
    for (int i = 0; i < PanelPictures::Count; ++i) {
        if (decoding(i).valid())
            decoding(i).wait();
    }
}

} // namespace

PanelPictures::Reader &PanelPictures::reader()
{
    static Reader s_read = readPicture;
    return s_read;
}

void PanelPictures::readAhead(int nIndex)
{
    if (nIndex >= Count || decoding(nIndex).valid())
        return;
    try {
        decoding(nIndex) = std::async(std::launch::async, reader(), nIndex).share();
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

void PanelPictures::prepare(int nIndex) const
{
    if (!m_bGiven)
        readAhead(nIndex);
}

bool PanelPictures::isRead(int nIndex)
{
    return decoding(nIndex).valid();
}

bool PanelPictures::isBeingRead(int nIndex)
{
    return decoding(nIndex).valid() &&
        decoding(nIndex).wait_for(std::chrono::seconds(0)) != std::future_status::ready;
}

const QPixmap &PanelPictures::at(int nIndex) const
{
    if (m_bGiven)
        return m_pictures[nIndex];
    // Asked for on every frame: only the first call for a picture does more
    // than return it.
    if (m_pictures[nIndex].isNull()) {
        // A picture wanted now and not decoded ahead is decoded here.
        if (!decoding(nIndex).valid())
            decoding(nIndex) = std::async(std::launch::deferred, reader(), nIndex).share();
        m_pictures[nIndex] = QPixmap::fromImage(decoding(nIndex).get());
        readAhead(nIndex + 1);
    }
    return m_pictures[nIndex];
}

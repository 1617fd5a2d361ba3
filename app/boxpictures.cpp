#include "boxpictures.h"

#include "ratiopicture.h"

#include <QEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QUrl>

namespace {

// The pictures a rich text shows, by the names its images give.
QStringList picturesOf(const QString &text)
{
    QStringList names;
    if (!Qt::mightBeRichText(text))
        return names;
    QTextDocument document;
    document.setHtml(text);
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment) {
            const QTextCharFormat format = fragment.fragment().charFormat();
            if (format.isImageFormat())
                names.append(format.toImageFormat().name());
        }
    }
    return names;
}

// Where a text's document looks for a picture's @2x version at a ratio above
// 1: Qt's image handler takes what the document holds under that name before
// it reads the file.
QUrl doubledUrl(const QString &name)
{
    const QString doubled = doubledPictureName(name);
    return QUrl(name.startsWith(QLatin1String(":/")) ? QLatin1String("qrc") + doubled : doubled);
}

} // namespace

BoxPictures::BoxPictures(QMessageBox *pBox, const QString &iconPicture)
    : QObject(pBox)
    , m_pBox(pBox)
    , m_iconPicture(iconPicture)
{
    const QWidget *pWindow = pBox->parentWidget() ? pBox->parentWidget()->window() : pBox;
    makeFor(pWindow->devicePixelRatioF());
    pBox->installEventFilter(this);
}

bool BoxPictures::eventFilter(QObject *pWatched, QEvent *pEvent)
{
    if (pWatched == m_pBox &&
        (pEvent->type() == QEvent::Show || pEvent->type() == QEvent::ScreenChangeInternal))
        makeFor(m_pBox->devicePixelRatioF());
    return QObject::eventFilter(pWatched, pEvent);
}

void BoxPictures::makeFor(qreal ratio)
{
    const int nRatio = pictureRatioKey(ratio);
    if (nRatio == m_nRatio)
        return;
    const bool bFirst = m_nRatio == 0;
    m_nRatio = nRatio;
    if (!m_iconPicture.isEmpty()) {
        const QPixmap icon = QPixmap::fromImage(pictureForRatio(m_iconPicture, ratio));
        // Once the box is laid out, a new icon goes into its label alone: the
        // box's own setter lays it out anew, past what its text's scrolled
        // area made of it.
        auto *pIcon = m_pBox->findChild<QLabel *>(QStringLiteral("qt_msgboxex_icon_label"));
        if (bFirst || !pIcon)
            m_pBox->setIconPixmap(icon);
        else
            pIcon->setPixmap(icon);
    }
    // At ratio 1 Qt's image handler reads the file under its own name.
    if (nRatio == pictureRatioKey(1))
        return;
    for (QLabel *pLabel : m_pBox->findChildren<QLabel *>()) {
        auto *pDocument = pLabel->findChild<QTextDocument *>();
        if (!pDocument)
            continue;
        for (const QString &name : picturesOf(pLabel->text()))
            pDocument->addResource(QTextDocument::ImageResource, doubledUrl(name),
                                   QPixmap::fromImage(pictureForRatio(name, ratio)));
        pLabel->update();
    }
}

#ifndef NUMBRAVA_BOXPICTURES_H
#define NUMBRAVA_BOXPICTURES_H

#include <QObject>
#include <QString>

class QMessageBox;

// A box's pictures made for the screen it is on: its icon, and the pictures
// in its texts, which Qt itself would draw from the @2x file at a ratio
// between 1 and 2 without smoothing. Made when the box is, for its window's
// screen, and again when the box shows on or moves to a screen of another
// ratio.
class BoxPictures : public QObject
{
public:
    BoxPictures(QMessageBox *pBox, const QString &iconPicture);

protected:
    bool eventFilter(QObject *pWatched, QEvent *pEvent) override;

private:
    void makeFor(qreal ratio);

    QMessageBox *m_pBox;
    QString m_iconPicture;
    int m_nRatio = 0;
};

#endif // NUMBRAVA_BOXPICTURES_H

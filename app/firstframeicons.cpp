#include "firstframeicons.h"

#include "windowicon.h"

#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <QTimer>
#include <QWidget>

FirstFrameIcons::FirstFrameIcons(QWidget *pWindow)
    : QObject(pWindow)
    , m_pWindow(pWindow)
{
    m_pWindow->installEventFilter(this);
}

bool FirstFrameIcons::eventFilter(QObject *pWatched, QEvent *pEvent)
{
    // The frame reaches the screen after the window's paint; the icons come
    // on the next turn of the event loop.
    if (pWatched == m_pWindow && pEvent->type() == QEvent::Paint && !m_bPainted) {
        m_bPainted = true;
        QTimer::singleShot(0, this, [this] { setIcons(); });
    }
    return QObject::eventFilter(pWatched, pEvent);
}

void FirstFrameIcons::setIcons()
{
    m_pWindow->removeEventFilter(this);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/MainWindow/Resources/favicon.ico")));
    m_pWindow->setWindowIcon(productWindowIcon());
    deleteLater();
}

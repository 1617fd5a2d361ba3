#ifndef NUMBRAVA_WINDOWPARTS_H
#define NUMBRAVA_WINDOWPARTS_H

#include "windowfixture.h"

#include <QLabel>
#include <QLayout>
#include <QStatusBar>

// The main window's parts from top to bottom: menus, score bar, field, help
// line and status line.
inline QList<QWidget *> windowParts(const MainWindow &window)
{
    QLayout *pLayout = window.centralWidget()->layout();
    return {window.menuBar(), pLayout->itemAt(0)->widget(), pLayout->itemAt(1)->widget(),
            pLayout->itemAt(2)->widget(), window.statusBar()};
}

inline QString describeRect(const QRect &rect)
{
    return QStringLiteral("%1×%2 at %3,%4")
        .arg(rect.width())
        .arg(rect.height())
        .arg(rect.x())
        .arg(rect.y());
}

// What is wrong with the window's layout at its present size, or nothing:
// every part lies inside the window, below the one before it, the help line
// is tall enough for all its wrapped lines, and the board's cells lie inside
// the field.
inline QString layoutFault(const MainWindow &window)
{
    int nTop = 0;
    for (QWidget *pPart : windowParts(window)) {
        const QString name = QString::fromLatin1(pPart->metaObject()->className());
        const QRect rect(pPart->mapTo(&window, QPoint()), pPart->size());
        if (!window.rect().contains(rect))
            return QStringLiteral("%1 %2 outside the window %3")
                .arg(name, describeRect(rect), describeRect(window.rect()));
        if (rect.top() < nTop)
            return QStringLiteral("%1 %2 overlaps the part above, which ends at %3")
                .arg(name, describeRect(rect))
                .arg(nTop - 1);
        nTop = rect.bottom() + 1;
    }
    auto *pHelp = qobject_cast<QLabel *>(windowParts(window).at(3));
    if (pHelp->height() < pHelp->heightForWidth(pHelp->width()))
        return QStringLiteral("help line %1 high, its text needs %2")
            .arg(pHelp->height())
            .arg(pHelp->heightForWidth(pHelp->width()));
    const GameField *pField = fieldOf(window);
    const int nLast = pField->game()->size() - 1;
    const QRect board = pField->cellRect(0, 0).united(pField->cellRect(nLast, nLast));
    if (!pField->rect().contains(board))
        return QStringLiteral("board %1 outside the field %2")
            .arg(describeRect(board), describeRect(pField->rect()));
    return QString();
}

#endif // NUMBRAVA_WINDOWPARTS_H

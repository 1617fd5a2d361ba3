#include "gamefield.h"

#include "fieldaccessible.h"
#include "outcome.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <cmath>

void GameField::keyPressEvent(QKeyEvent *event)
{
    // Ctrl and an arrow move a screen reader's current cell over the board:
    // a look, not a step.
    if (event->modifiers() == Qt::ControlModifier) {
        switch (event->key()) {
        case Qt::Key_Left:
            FieldAccessible::moveCurrentCell(this, 0, -1);
            return;
        case Qt::Key_Right:
            FieldAccessible::moveCurrentCell(this, 0, 1);
            return;
        case Qt::Key_Up:
            FieldAccessible::moveCurrentCell(this, -1, 0);
            return;
        case Qt::Key_Down:
            FieldAccessible::moveCurrentCell(this, 1, 0);
            return;
        default:
            break;
        }
    }
    // Any key cancels a pending announcement; the next step brings it back.
    m_nOutcome = PlayOn;
    switch (event->key()) {
    case Qt::Key_Left:
        takeStep(Direction::Left);
        break;
    case Qt::Key_Up:
        takeStep(Direction::Up);
        break;
    case Qt::Key_Right:
        takeStep(Direction::Right);
        break;
    case Qt::Key_Down:
        takeStep(Direction::Down);
        break;
    case Qt::Key_Escape:
        if (QWidget *pWindow = mainWindow())
            pWindow->close();
        break;
    default:
        break;
    }
}

void GameField::mousePressEvent(QMouseEvent *event)
{
    m_pressPos = event->pos();
    m_pressButton = int(event->button());
}

// A click-move steps when it is more than twice as long along one axis as
// along the other; moves near a diagonal and plain clicks do nothing.
void GameField::mouseReleaseEvent(QMouseEvent *event)
{
    m_nOutcome = PlayOn;
    if (m_pressButton != Qt::LeftButton || int(event->button()) != m_pressButton)
        return;
    if (event->pos() == m_pressPos)
        return;
    const double dx = event->pos().x() - m_pressPos.x();
    const double dy = event->pos().y() - m_pressPos.y();
    if (dx > 0 && std::abs(dy / dx) < 0.5)
        takeStep(Direction::Right);
    else if (dx < 0 && std::abs(dy / -dx) < 0.5)
        takeStep(Direction::Left);
    else if (dy > 0 && std::abs(dx / dy) < 0.5)
        takeStep(Direction::Down);
    else if (dy < 0 && std::abs(dx / -dy) < 0.5)
        takeStep(Direction::Up);
}

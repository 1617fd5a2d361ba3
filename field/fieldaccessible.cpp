/*
 * Presents the board to screen readers as a Qt accessibility table whose children are the cells,
 * numbered row by row. Qt builds the table through the installed factory when the field's
 * interface is first asked for, and the table builds each cell only when it is requested. Values
 * are read from the field's game at the moment of the question, so only the last reported values,
 * the summary and the current cell are stored. After a step, announce() compares those stored
 * values with the game and sends an event per changed cell. Cells find their table again by asking
 * Qt for the field's interface.
 */
#include "fieldaccessible.h"

#include "boardreading.h"
#include "gamefield.h"

#include <QLocale>
#include <QWidget>
#include <QWindow>

namespace {

QAccessibleInterface *createFieldAccessible(const QString &className, QObject *pObject)
{
    // The name check is what makes the static_cast below valid. Any other class gets null, which
    // leaves Qt free to try its other factories.
    if (className == QLatin1String("GameField"))
        return new FieldAccessible(static_cast<GameField *>(pObject));
    return nullptr;
}

} // namespace

FieldAccessible::FieldAccessible(GameField *pField)
    : QAccessibleWidget(pField, QAccessible::Table)
{
    const int nCells = boardSize() * boardSize();
    // Id 0 marks a cell whose interface has not been made yet; child() fills the slot in and the
    // destructor skips it.
    m_cellIds.assign(std::size_t(nCells), 0);
    m_shown.reserve(std::size_t(nCells));
    for (int k = 0; k < nCells; ++k)
        m_shown.push_back(valueAt(k));
}

FieldAccessible::~FieldAccessible()
{
    // The cells were registered with Qt by child(), so they must be removed by id here rather than
    // deleted directly.
    for (QAccessible::Id id : m_cellIds) {
        if (id != 0)
            QAccessible::deleteAccessibleInterface(id);
    }
}

void FieldAccessible::installFactory()
{
    // A static local is initialised once, so repeated calls install the factory a single time. The
    // comma expression supplies a value because installFactory() returns none.
    static const bool bInstalled = (QAccessible::installFactory(createFieldAccessible), true);
    Q_UNUSED(bInstalled)
}

void FieldAccessible::announce(GameField *pField, const QString &summary)
{
    // Asking for the interface would build it and its cells for nobody.
    if (!QAccessible::isActive())
        return;
    // The query builds the table if there is none yet. Its constructor then records the values
    // already in the game, so that first call reports no cell and only stores the summary.
    if (auto *pBoard =
            dynamic_cast<FieldAccessible *>(QAccessible::queryAccessibleInterface(pField)))
        pBoard->boardChanged(summary);
}

void FieldAccessible::boardChanged(const QString &summary)
{
    m_summary = summary;
    for (std::size_t k = 0; k < m_shown.size(); ++k) {
        const int nValue = valueAt(int(k));
        if (nValue == m_shown[k])
            continue;
        m_shown[k] = nValue;
        QAccessibleEvent event(field(), QAccessible::NameChanged);
        // The event names the field plus a child index, which Qt resolves through child(). The
        // index must therefore use the same row-by-row numbering.
        event.setChild(int(k));
        QAccessible::updateAccessibility(&event);
    }
    // The description changes without an event: Qt 5.15 sends the table in
    // the place of the new text, which Orca then fails to speak. The step is
    // spoken by the window's announcer instead; the description stays for
    // the reader to ask for.
}

void FieldAccessible::moveCurrentCell(GameField *pField, int nRows, int nCols)
{
    if (!QAccessible::isActive())
        return;
    if (auto *pBoard =
            dynamic_cast<FieldAccessible *>(QAccessible::queryAccessibleInterface(pField)))
        pBoard->moveCurrent(nRows, nCols);
}

// The first move starts at the top left cell. The reader follows the focus
// to the cell and reads it; its Where Am I tells the row and column.
void FieldAccessible::moveCurrent(int nRows, int nCols)
{
    if (m_nCurrent < 0) {
        m_nCurrent = 0;
    } else {
        // Row and column are clamped separately, so a move stops at the edge instead of wrapping.
        // On a 4 x 4 board, cell 7 is row 1, column 3: one step right stays at 7, one step down
        // gives 11.
        const int nRow = qBound(0, m_nCurrent / boardSize() + nRows, boardSize() - 1);
        const int nCol = qBound(0, m_nCurrent % boardSize() + nCols, boardSize() - 1);
        m_nCurrent = nRow * boardSize() + nCol;
    }
    // Sent after m_nCurrent is set, because the cell's state() compares itself with it. It is also
    // sent when the edge held the cell in place.
    QAccessibleEvent event(field(), QAccessible::Focus);
    event.setChild(m_nCurrent);
    QAccessible::updateAccessibility(&event);
}

bool FieldAccessible::isCurrent(int nRow, int nCol) const
{
    // Before the first move m_nCurrent is -1, which matches no cell.
    return m_nCurrent == nRow * boardSize() + nCol;
}

GameField *FieldAccessible::field() const
{
    return static_cast<GameField *>(widget());
}

int FieldAccessible::boardSize() const
{
    return field()->game()->size();
}

int FieldAccessible::valueAt(int nIndex) const
{
    // Undoes the row-by-row numbering: on a 4 x 4 board, index 6 is row 1, column 2.
    return field()->game()->cell(nIndex / boardSize(), nIndex % boardSize()).value;
}

QString FieldAccessible::text(QAccessible::Text t) const
{
    const GameAlgorithm *pGame = field()->game();
    const QLocale locale;
    switch (t) {
    case QAccessible::Name:
        return tr("Board %1 by %1").arg(boardSize());
    case QAccessible::Description: {
        // The numbers the side panels paint, whether they are shown or not.
        const QString state =
            tr("Score %1, best %2, largest tile %3, best tile %4")
                .arg(locale.toString(pGame->score()), locale.toString(field()->bestScore()),
                     locale.toString(pGame->maxTile()), locale.toString(field()->bestTile()));
        // Both strings go in with one arg() call, so a percent sign inside the summary is not
        // mistaken for a placeholder.
        return m_summary.isEmpty() ? state : tr("%1. %2").arg(m_summary, state);
    }
    default:
        return QAccessibleWidget::text(t);
    }
}

int FieldAccessible::childCount() const
{
    return boardSize() * boardSize();
}

QAccessibleInterface *FieldAccessible::child(int nIndex) const
{
    if (nIndex < 0 || nIndex >= childCount())
        return nullptr;
    // A reference into the mutable list, so the id assigned below is kept and later requests
    // return the same cell interface.
    QAccessible::Id &id = m_cellIds[std::size_t(nIndex)];
    if (id == 0)
        id = QAccessible::registerAccessibleInterface(
            new FieldCellAccessible(field(), nIndex / boardSize(), nIndex % boardSize()));
    return QAccessible::accessibleInterface(id);
}

int FieldAccessible::indexOfChild(const QAccessibleInterface *pChild) const
{
    const QAccessibleTableCellInterface *pCell =
        pChild ? const_cast<QAccessibleInterface *>(pChild)->tableCellInterface() : nullptr;
    // Accepts only a table cell whose parent is this very table; null, other kinds of interface
    // and cells of another board give -1.
    if (!pCell || pChild->parent() != this)
        return -1;
    return pCell->rowIndex() * boardSize() + pCell->columnIndex();
}

QAccessibleInterface *FieldAccessible::childAt(int x, int y) const
{
    // Readers ask in screen coordinates while cellRect() works in the widget's. A point in the gap
    // between cells matches none and yields null.
    const QPoint point = field()->mapFromGlobal(QPoint(x, y));
    for (int r = 0; r < boardSize(); ++r) {
        for (int c = 0; c < boardSize(); ++c) {
            if (field()->cellRect(r, c).contains(point))
                return cellAt(r, c);
        }
    }
    return nullptr;
}

void *FieldAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // The result travels as a void pointer, so it must be cast to the exact base class first; with
    // several bases their addresses can differ.
    if (type == QAccessible::TableInterface)
        return static_cast<QAccessibleTableInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessibleInterface *FieldAccessible::caption() const
{
    return nullptr;
}

QAccessibleInterface *FieldAccessible::summary() const
{
    return nullptr;
}

QAccessibleInterface *FieldAccessible::cellAt(int nRow, int nCol) const
{
    // The column needs its own check: on a 4 x 4 board, row 0 with column 4 would otherwise become
    // index 4, the first cell of row 1.
    if (nRow < 0 || nCol < 0 || nRow >= boardSize() || nCol >= boardSize())
        return nullptr;
    return child(nRow * boardSize() + nCol);
}

// Nothing on the board can be selected: the arrows play, they do not move a
// cursor.
int FieldAccessible::selectedCellCount() const
{
    return 0;
}

QList<QAccessibleInterface *> FieldAccessible::selectedCells() const
{
    return {};
}

QString FieldAccessible::columnDescription(int nCol) const
{
    // Indices start at 0 but are spoken from 1, so index 0 reads "column 1".
    return tr("column %1").arg(nCol + 1);
}

QString FieldAccessible::rowDescription(int nRow) const
{
    return tr("row %1").arg(nRow + 1);
}

int FieldAccessible::selectedColumnCount() const
{
    return 0;
}

int FieldAccessible::selectedRowCount() const
{
    return 0;
}

int FieldAccessible::columnCount() const
{
    return boardSize();
}

int FieldAccessible::rowCount() const
{
    return boardSize();
}

QList<int> FieldAccessible::selectedColumns() const
{
    return {};
}

QList<int> FieldAccessible::selectedRows() const
{
    return {};
}

bool FieldAccessible::isColumnSelected(int) const
{
    return false;
}

bool FieldAccessible::isRowSelected(int) const
{
    return false;
}

bool FieldAccessible::selectRow(int)
{
    // False tells the caller that the selection did not change.
    return false;
}

bool FieldAccessible::selectColumn(int)
{
    return false;
}

bool FieldAccessible::unselectRow(int)
{
    return false;
}

bool FieldAccessible::unselectColumn(int)
{
    return false;
}

// The board never changes shape: its cells stay, only their names change.
void FieldAccessible::modelChange(QAccessibleTableModelChangeEvent *) {}

FieldCellAccessible::FieldCellAccessible(GameField *pField, int nRow, int nCol)
    : m_pField(pField)
    , m_nRow(nRow)
    , m_nCol(nCol)
{
}

bool FieldCellAccessible::isValid() const
{
    // The QPointer turns null when the field is destroyed, so a cell that outlives it reports
    // itself invalid, and the methods that use the field check it first.
    return !m_pField.isNull();
}

QObject *FieldCellAccessible::object() const
{
    // A cell has no QObject of its own; it is reached through the table and its index.
    return nullptr;
}

QWindow *FieldCellAccessible::window() const
{
    // The handle belongs to the top-level window and is null until that has a native window.
    return m_pField ? m_pField->window()->windowHandle() : nullptr;
}

QAccessibleInterface *FieldCellAccessible::childAt(int, int) const
{
    return nullptr;
}

QAccessibleInterface *FieldCellAccessible::parent() const
{
    return table();
}

QAccessibleInterface *FieldCellAccessible::child(int) const
{
    return nullptr;
}

int FieldCellAccessible::childCount() const
{
    return 0;
}

int FieldCellAccessible::indexOfChild(const QAccessibleInterface *) const
{
    return -1;
}

QString FieldCellAccessible::text(QAccessible::Text t) const
{
    if (t != QAccessible::Name || !m_pField)
        return QString();
    // Looked up on each request, so the name follows the game without the cell being told of a
    // step.
    return BoardReading::cellName(m_pField->game()->cell(m_nRow, m_nCol).value);
}

void FieldCellAccessible::setText(QAccessible::Text, const QString &) {}

QRect FieldCellAccessible::rect() const
{
    if (!m_pField)
        return QRect();
    const QRect cell = m_pField->cellRect(m_nRow, m_nCol);
    // Only the corner needs converting to screen coordinates; the size stays the same. This is the
    // counterpart of the table's childAt().
    return QRect(m_pField->mapToGlobal(cell.topLeft()), cell.size());
}

QAccessible::Role FieldCellAccessible::role() const
{
    return QAccessible::Cell;
}

QAccessible::State FieldCellAccessible::state() const
{
    QAccessible::State state;
    state.readOnly = true;
    state.focusable = true;
    // A hidden or destroyed field returns early, before focus is considered.
    if (!m_pField || !m_pField->isVisible()) {
        state.invisible = true;
        return state;
    }
    auto *pBoard = dynamic_cast<FieldAccessible *>(table());
    // Being the reader's current cell is not enough: the field must hold the keyboard focus too,
    // or two widgets could claim it.
    state.focused = m_pField->hasFocus() && pBoard && pBoard->isCurrent(m_nRow, m_nCol);
    return state;
}

void *FieldCellAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TableCellInterface)
        return static_cast<QAccessibleTableCellInterface *>(this);
    return nullptr;
}

bool FieldCellAccessible::isSelected() const
{
    return false;
}

// Rows and columns are told by their numbers; the board has no headers to
// point at.
QList<QAccessibleInterface *> FieldCellAccessible::columnHeaderCells() const
{
    return {};
}

QList<QAccessibleInterface *> FieldCellAccessible::rowHeaderCells() const
{
    return {};
}

int FieldCellAccessible::columnIndex() const
{
    return m_nCol;
}

int FieldCellAccessible::rowIndex() const
{
    return m_nRow;
}

int FieldCellAccessible::columnExtent() const
{
    return 1;
}

int FieldCellAccessible::rowExtent() const
{
    return 1;
}

QAccessibleInterface *FieldCellAccessible::table() const
{
    // Asks Qt each time instead of keeping a pointer to the table, and gives null once the field
    // is gone.
    return m_pField ? QAccessible::queryAccessibleInterface(m_pField) : nullptr;
}

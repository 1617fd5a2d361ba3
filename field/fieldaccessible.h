#ifndef NUMBRAVA_FIELDACCESSIBLE_H
#define NUMBRAVA_FIELDACCESSIBLE_H

#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QPointer>

#include <vector>

class GameField;

// What a screen reader finds where the board is: a table of N x N cells,
// each named by its tile ("2048") or "empty", one of which can be the
// reader's current cell. It reads the board the field's
// engine holds, never the pixels, so while a step is still being animated it
// already shows the board after the step. The table's description tells the
// last step and the numbers the side panels paint.
class FieldAccessible : public QAccessibleWidget, public QAccessibleTableInterface
{
    Q_DECLARE_TR_FUNCTIONS(FieldAccessible)

public:
    explicit FieldAccessible(GameField *pField);
    ~FieldAccessible() override;

    // Lets Qt build this interface for every GameField; once per program.
    static void installFactory();
    // Tells a listening screen reader which cells' tiles changed, and keeps
    // the summary at the head of the board's description, where the reader
    // finds it when asked. Costs nothing while no screen reader listens.
    static void announce(GameField *pField, const QString &summary);
    // Moves the reader's current cell by that many rows and columns, for a
    // player who checks a cell without playing.
    static void moveCurrentCell(GameField *pField, int nRows, int nCols);

    GameField *field() const;
    bool isCurrent(int nRow, int nCol) const;

    QString text(QAccessible::Text t) const override;
    int childCount() const override;
    QAccessibleInterface *child(int nIndex) const override;
    int indexOfChild(const QAccessibleInterface *pChild) const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    void *interface_cast(QAccessible::InterfaceType type) override;

    QAccessibleInterface *caption() const override;
    QAccessibleInterface *summary() const override;
    QAccessibleInterface *cellAt(int nRow, int nCol) const override;
    int selectedCellCount() const override;
    QList<QAccessibleInterface *> selectedCells() const override;
    QString columnDescription(int nCol) const override;
    QString rowDescription(int nRow) const override;
    int selectedColumnCount() const override;
    int selectedRowCount() const override;
    int columnCount() const override;
    int rowCount() const override;
    QList<int> selectedColumns() const override;
    QList<int> selectedRows() const override;
    bool isColumnSelected(int nCol) const override;
    bool isRowSelected(int nRow) const override;
    bool selectRow(int nRow) override;
    bool selectColumn(int nCol) override;
    bool unselectRow(int nRow) override;
    bool unselectColumn(int nCol) override;
    void modelChange(QAccessibleTableModelChangeEvent *event) override;

private:
    void boardChanged(const QString &summary);
    void moveCurrent(int nRows, int nCols);
    int boardSize() const;
    int valueAt(int nIndex) const;

    // The cells, made when a reader first asks for them and owned by Qt's
    // accessibility cache until this table goes.
    mutable std::vector<QAccessible::Id> m_cellIds;
    // The values the reader was last told about, to tell it only changes.
    std::vector<int> m_shown;
    QString m_summary;
    // The cell the reader's focus is on, or -1 before the player moved it.
    int m_nCurrent = -1;
};

// One cell of the board, at a fixed row and column.
class FieldCellAccessible : public QAccessibleInterface, public QAccessibleTableCellInterface
{
    Q_DECLARE_TR_FUNCTIONS(FieldCellAccessible)

public:
    FieldCellAccessible(GameField *pField, int nRow, int nCol);

    bool isValid() const override;
    QObject *object() const override;
    QWindow *window() const override;
    QAccessibleInterface *childAt(int x, int y) const override;
    QAccessibleInterface *parent() const override;
    QAccessibleInterface *child(int nIndex) const override;
    int childCount() const override;
    int indexOfChild(const QAccessibleInterface *pChild) const override;
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text t, const QString &text) override;
    QRect rect() const override;
    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    void *interface_cast(QAccessible::InterfaceType type) override;

    bool isSelected() const override;
    QList<QAccessibleInterface *> columnHeaderCells() const override;
    QList<QAccessibleInterface *> rowHeaderCells() const override;
    int columnIndex() const override;
    int rowIndex() const override;
    int columnExtent() const override;
    int rowExtent() const override;
    QAccessibleInterface *table() const override;

private:
    QPointer<GameField> m_pField;
    int m_nRow;
    int m_nCol;
};

#endif // NUMBRAVA_FIELDACCESSIBLE_H

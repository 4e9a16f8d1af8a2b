#pragma once

#include "widgets/lists/table_columns.h"

#include <QAbstractTableModel>
#include <QPointer>

#include <functional>

namespace yard {

class LoadState;
class PagedListCore;

// The rows of a list as a table: the columns of a column list over a paged
// list, a load (or any load state beside its records) or rows the owner
// reloads. The list keeps the records; the model reads a cell when it is
// painted or measured. It follows its list by itself: a first page (a
// refresh, a new search) or a new load resets it, a next page inserts its
// rows after the rows already there, and placeholder rows stand in while a
// load runs (see Placeholders).
//
//     auto *model = new TableModel(&c.plans, columns, [&c](int row, int column) { ... });
//     auto *panel = new ListPanel(&c.plans, new TableView(model));
class TableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    static constexpr int CellRole = Qt::UserRole + 40;

    // The cell of record `row` in column `column`.
    using Cell = std::function<TableCell(int row, int column)>;
    // When placeholder rows stand in for the rows.
    enum class Placeholders {
        Never,
        WhileEmptyAndBusy, // a load runs and no record is held
        WhileBusy,         // a load runs, even over the records of the last one
    };

    // The rows of a paged list.
    TableModel(PagedListCore *list, QList<TableColumn> columns, Cell cell, QObject *parent = nullptr);
    // The rows of a load (or none: rows the owner reloads), `count` of them.
    TableModel(const LoadState *load, std::function<int()> count, QList<TableColumn> columns, Cell cell,
               Placeholders when = Placeholders::WhileEmptyAndBusy, QObject *parent = nullptr);

    const QList<TableColumn> &columns() const { return m_columns; }
    // Other columns (a narrower layout of the same rows); the model is reset.
    void setColumns(QList<TableColumn> columns);
    // The column whose cells tell the rows apart, or -1.
    int identifyingColumn() const;
    TableCell cell(int row, int column) const;

    // How many placeholder rows stand in while a load runs (6 unless set).
    void setPlaceholderRows(int rows);
    bool showsPlaceholders() const { return m_placeholders; }
    // Reads the records again.
    void reload();
    // The cells changed in place: every row is painted and measured anew.
    void contentChanged();
    // `count` records were added after the `first` there (rows the owner
    // reloads): they are inserted, the rows above stay as they are.
    void appendRows(int first, int count);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    int recordCount() const;
    bool wantsPlaceholders() const;
    void onBusyChanged();
    void onRowsAppended(int first, int count);

    QPointer<const LoadState> m_load;
    QPointer<PagedListCore> m_paged;
    std::function<int()> m_count;
    QList<TableColumn> m_columns;
    Cell m_cell;
    Placeholders m_when;
    int m_placeholderRows = 6;
    bool m_placeholders = false;
    int m_rows = 0;
};

} // namespace yard

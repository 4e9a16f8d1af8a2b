/*
 * Presents records held elsewhere as a Qt table model, reading each cell through a callback when a
 * view asks for it. Signals from the load state or paged list end in either a full reset or a row
 * insertion. The number of rows announced to the views is cached, and it changes only between the
 * begin and end calls that Qt requires. While placeholders show, the record rows count as none and
 * cells come back empty.
 */
#include "widgets/lists/table_model.h"

#include "controller/paged_list_core.h"
#include "widgets/lists/card_grid_view.h"

#include <utility>

namespace yard {

TableModel::TableModel(PagedListCore *list, QList<TableColumn> columns, Cell cell, QObject *parent)
    : QAbstractTableModel(parent)
    , m_load(list)
    , m_paged(list)
    , m_columns(std::move(columns))
    , m_cell(std::move(cell))
    , m_when(Placeholders::WhileEmptyAndBusy)
{
    connect(list, &LoadState::changed, this, &TableModel::reload);
    connect(list, &LoadState::busyChanged, this, &TableModel::onBusyChanged);
    connect(list, &PagedListCore::rowsAppended, this, &TableModel::onRowsAppended);
    m_placeholders = wantsPlaceholders();
    m_rows = m_placeholders ? 0 : recordCount();
}

TableModel::TableModel(const LoadState *load, std::function<int()> count, QList<TableColumn> columns, Cell cell,
                       Placeholders when, QObject *parent)
    : QAbstractTableModel(parent)
    , m_load(load)
    , m_count(std::move(count))
    , m_columns(std::move(columns))
    , m_cell(std::move(cell))
    , m_when(when)
{
    // Without a load state nothing is connected, and the owner has to call reload(), appendRows()
    // or contentChanged() itself.
    if (load) {
        connect(load, &LoadState::changed, this, &TableModel::reload);
        connect(load, &LoadState::busyChanged, this, &TableModel::onBusyChanged);
    }
    m_placeholders = wantsPlaceholders();
    m_rows = m_placeholders ? 0 : recordCount();
}

int TableModel::recordCount() const
{
    // The paged list takes precedence; the count callback serves the other constructor.
    if (m_paged)
        return m_paged->rowCount();
    return m_count ? m_count() : 0;
}

bool TableModel::wantsPlaceholders() const
{
    if (m_when == Placeholders::Never || !m_load || !m_load->isBusy())
        return false;
    // A refresh over 20 held records shows placeholders under WhileBusy, but keeps the rows under
    // WhileEmptyAndBusy.
    return m_when == Placeholders::WhileBusy || recordCount() == 0;
}

void TableModel::setColumns(QList<TableColumn> columns)
{
    beginResetModel();
    m_columns = std::move(columns);
    endResetModel();
}

int TableModel::identifyingColumn() const
{
    // The first flagged column wins if several are flagged.
    for (int i = 0; i < m_columns.size(); ++i) {
        if (m_columns[i].identifies)
            return i;
    }
    return -1;
}

TableCell TableModel::cell(int row, int column) const
{
    if (m_placeholders || row < 0 || row >= m_rows || column < 0 || column >= m_columns.size() || !m_cell)
        return {};
    return m_cell(row, column);
}

void TableModel::setPlaceholderRows(int rows)
{
    beginResetModel();
    m_placeholderRows = rows;
    endResetModel();
}

void TableModel::reload()
{
    beginResetModel();
    m_placeholders = wantsPlaceholders();
    m_rows = m_placeholders ? 0 : recordCount();
    endResetModel();
}

void TableModel::contentChanged()
{
    // With no rows or columns there is no valid index to name as a corner of the changed range.
    if (!m_placeholders && m_rows > 0 && !m_columns.isEmpty())
        Q_EMIT dataChanged(index(0, 0), index(m_rows - 1, int(m_columns.size()) - 1));
}

void TableModel::onBusyChanged()
{
    // The reset is skipped when the busy state makes no difference to the placeholders, so a
    // refresh over visible rows leaves the view undisturbed.
    if (wantsPlaceholders() != m_placeholders)
        reload();
}

void TableModel::appendRows(int first, int count)
{
    onRowsAppended(first, count);
}

void TableModel::onRowsAppended(int first, int count)
{
    // An insertion is valid only if the new rows continue the announced ones exactly. With 20 rows
    // shown, 10 more from 20 need a record count of 30 and become rows 20 to 29; anything else is
    // read afresh by a reset.
    if (m_placeholders || first != m_rows || first + count != recordCount()) {
        reload();
        return;
    }
    // An empty append would give beginInsertRows() a last row before its first.
    if (count <= 0)
        return;
    beginInsertRows({}, first, first + count - 1);
    m_rows = first + count;
    endInsertRows();
}

int TableModel::rowCount(const QModelIndex &parent) const
{
    // The table is flat, so a cell has no child rows.
    if (parent.isValid())
        return 0;
    return m_placeholders ? m_placeholderRows : m_rows;
}

int TableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant TableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= m_columns.size())
        return {};
    // This role is answered ahead of the placeholder exit below, because the painter and the tap
    // handling use it to recognise such rows.
    if (role == card_roles::Placeholder)
        return m_placeholders;
    if (m_placeholders)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return cell(index.row(), index.column()).text;
    case CellRole:
        return QVariant::fromValue(cell(index.row(), index.column()));
    default:
        return {};
    }
}

QVariant TableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns.size())
        return {};
    if (role == Qt::DisplayRole)
        return m_columns[section].title;
    if (role == Qt::ToolTipRole && !m_columns[section].tip.isEmpty())
        return m_columns[section].tip;
    return {};
}

} // namespace yard

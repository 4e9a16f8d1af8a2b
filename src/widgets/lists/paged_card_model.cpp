/*
 * Exposes a PagedListCore as a flat model of either placeholder rows or records. The signals of
 * the list lead to a full reset or to an insert of the appended rows. m_rows holds the count last
 * announced to the views, so a list that has already grown does not alter rowCount() before the
 * model reports it.
 */
#include "widgets/lists/paged_card_model.h"

#include "widgets/lists/card_grid_view.h"

namespace yard {

PagedCardModel::PagedCardModel(PagedListCore *list, Content content, Title title, int placeholders,
                               QObject *parent)
    : QAbstractListModel(parent)
    , m_list(list)
    , m_content(std::move(content))
    , m_title(std::move(title))
    , m_placeholderRows(placeholders)
{
    connect(list, &LoadState::changed, this, &PagedCardModel::resetRows);
    connect(list, &LoadState::busyChanged, this, &PagedCardModel::onBusyChanged);
    connect(list, &PagedListCore::rowsAppended, this, &PagedCardModel::onRowsAppended);
    m_placeholders = wantsPlaceholders();
    m_rows = m_placeholders ? 0 : list->rowCount();
}

bool PagedCardModel::wantsPlaceholders() const
{
    return m_list && m_list->isBusy() && m_list->rowCount() == 0;
}

int PagedCardModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return m_placeholders ? m_placeholderRows : m_rows;
}

QVariant PagedCardModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    if (role == card_roles::Placeholder)
        return m_placeholders;
    // The list may already hold fewer records than m_rows, so the row is checked against the list
    // as well.
    if (m_placeholders || !m_list || index.row() >= m_list->rowCount())
        return {};
    if (role == card_roles::Content)
        return m_content(index.row());
    if (role == Qt::DisplayRole)
        return m_title(index.row());
    return {};
}

void PagedCardModel::resetRows()
{
    beginResetModel();
    m_placeholders = wantsPlaceholders();
    m_rows = m_placeholders || !m_list ? 0 : m_list->rowCount();
    endResetModel();
}

void PagedCardModel::onBusyChanged()
{
    if (wantsPlaceholders() != m_placeholders)
        resetRows();
}

void PagedCardModel::onRowsAppended(int first, int count)
{
    // An insert fits only if it starts at m_rows and ends at the list's count. With 20 rows, first
    // 20 and count 10 need a list of 30; otherwise a reset brings both back in step.
    if (m_placeholders || first != m_rows || !m_list || first + count != m_list->rowCount()) {
        resetRows();
        return;
    }
    if (count <= 0)
        return;
    // The last row is inclusive, so 20 and 10 announce rows 20 to 29.
    beginInsertRows(QModelIndex(), first, first + count - 1);
    m_rows = first + count;
    endInsertRows();
}

} // namespace yard

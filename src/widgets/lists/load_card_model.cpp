/*
 * Serves a LoadState and the accessors in Rows as a flat list model that is either all placeholder
 * rows or all cards. Both signals of the state lead to a reset, the busy one only when the
 * placeholder decision flips. The decision and the count are cached between resets, so views see
 * them change only inside one.
 */
#include "widgets/lists/load_card_model.h"

#include "widgets/lists/card_grid_view.h"

#include <utility>

namespace yard {

LoadCardModel::LoadCardModel(const LoadState *load, Rows rows, int placeholders, Placeholders when, QObject *parent)
    : QAbstractListModel(parent)
    , m_load(load)
    , m_read(std::move(rows))
    , m_placeholderRows(placeholders)
    , m_when(when)
{
    connect(load, &LoadState::changed, this, &LoadCardModel::reload);
    connect(load, &LoadState::busyChanged, this, &LoadCardModel::onBusyChanged);
    m_placeholders = wantsPlaceholders();
    m_rows = m_placeholders || !m_read.count ? 0 : m_read.count();
}

bool LoadCardModel::wantsPlaceholders() const
{
    if (!m_load || !m_load->isBusy())
        return false;
    // A missing count function is treated as an empty list.
    return m_when == Placeholders::WhileBusy || !m_read.count || m_read.count() == 0;
}

int LoadCardModel::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return m_placeholders ? m_placeholderRows : m_rows;
}

QVariant LoadCardModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    if (role == card_roles::Placeholder)
        return m_placeholders;
    if (m_placeholders)
        return {};
    const int row = index.row();
    if (role == card_roles::Content && m_read.content)
        return m_read.content(row);
    if (role == Qt::DisplayRole && m_read.title)
        return m_read.title(row);
    if (role == Qt::UserRole && m_read.id)
        return m_read.id(row);
    return {};
}

void LoadCardModel::reload()
{
    beginResetModel();
    m_placeholders = wantsPlaceholders();
    m_rows = m_placeholders || !m_read.count ? 0 : m_read.count();
    endResetModel();
}

void LoadCardModel::contentChanged()
{
    // Placeholder rows carry no content, and index(m_rows - 1) needs at least one row.
    if (!m_placeholders && m_rows > 0)
        Q_EMIT dataChanged(index(0), index(m_rows - 1), {card_roles::Content});
}

void LoadCardModel::onBusyChanged()
{
    // With WhileEmptyAndBusy and 5 records held, going busy leaves both sides false, so the cards
    // stay without a reset.
    if (wantsPlaceholders() != m_placeholders)
        reload();
}

} // namespace yard

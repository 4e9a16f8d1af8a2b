#pragma once

#include "controller/paged_list_core.h"

#include <QAbstractListModel>
#include <QPointer>
#include <QVariant>

#include <functional>

namespace yard {

// A paged list as rows of cards. The list keeps the records; the model
// reads them when a card is painted. A first-page load (a refresh, a new
// search) resets the model; a next page inserts its rows after the rows
// already there. While the first page loads and the list is empty, the
// model holds `placeholders` placeholder rows.
class PagedCardModel : public QAbstractListModel
{
    Q_OBJECT
public:
    // The card content of row i of the list (the value of card_roles::Content).
    using Content = std::function<QVariant(int)>;
    // The text of row i under Qt::DisplayRole (the card's title).
    using Title = std::function<QString(int)>;

    PagedCardModel(PagedListCore *list, Content content, Title title, int placeholders, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    bool showsPlaceholders() const { return m_placeholders; }

private:
    bool wantsPlaceholders() const;
    void resetRows();
    void onBusyChanged();
    void onRowsAppended(int first, int count);

    QPointer<PagedListCore> m_list;
    Content m_content;
    Title m_title;
    int m_placeholderRows = 0;
    bool m_placeholders = false;
    int m_rows = 0;
};

} // namespace yard

#pragma once

#include <QPropertyNotifier>
#include <QWidget>

namespace yard {

class BasicSearchField;
class PackagingGrid;

// The Inventory section: the title with the current yard and the search
// by customer, over the grid of packaging alerts. It fetches nothing when
// it opens: it shows what the dashboard or the last search loaded.
class InventoryScreen : public QWidget
{
    Q_OBJECT
public:
    explicit InventoryScreen(QWidget *parent = nullptr);
    BasicSearchField *searchField() const { return m_search; }
    PackagingGrid *grid() const { return m_grid; }

private:
    BasicSearchField *m_search;
    PackagingGrid *m_grid;
};

} // namespace yard

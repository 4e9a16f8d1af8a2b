#pragma once

#include "view/task_list/tab_panel_view.h"

namespace yard {

// The Print & Label section's tab panel: a white bar with the tabs
// "Inbound", "Storage" and "Tags & Bulkhead" at the left and the current
// tab's search controls at the right, over the current tab's grid.
class PrintTabView : public TabPanelView
{
    Q_OBJECT
public:
    explicit PrintTabView(TabController *tabController, QWidget *parent = nullptr);

protected:
    QWidget *buildPage(int index) override;
    QWidget *buildSearchSide(int index) override;
};

} // namespace yard

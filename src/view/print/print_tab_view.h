#pragma once

#include "widgets/lists/tab_panel.h"

namespace yard {

// The Print & Label section's tab panel: a white bar with the tabs
// "Inbound", "Storage" and "Tags & Bulkhead" at the left and the current
// tab's search controls at the right, over the current tab's grid.
class PrintTabView : public TabPanel
{
    Q_OBJECT
public:
    explicit PrintTabView(TabController *tabController, QWidget *parent = nullptr);

private:
    class Searches;
    PrintTabView(TabController *tabController, Searches *searches, QWidget *parent);
};

} // namespace yard

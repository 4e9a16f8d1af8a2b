#include "view/print/print_tab_view.h"

#include "controller/task_list_controller.h"
#include "view/print/print_task_grids.h"
#include "widgets/print/tags_bulkhead_tab.h"

namespace yard {

PrintTabView::PrintTabView(TabController *tabController, QWidget *parent)
    : TabPanelView(tabController,
                   {QStringLiteral("print"),
                    {QStringLiteral("Inbound"), QStringLiteral("Storage"), QStringLiteral("Tags & Bulkhead")},
                    500,
                    "Print tab"},
                   parent)
{
    watchInboundSearch(&TaskListController::inboundPrint);
    watchStorageSearch({&TaskListController::storagePrint, &TaskListController::storagePrintFilter,
                        &TaskListController::storagePrintFilterOptions, QStringLiteral("storagePrint"), 200,
                        "Storage print filter"});
    start();
}

QWidget *PrintTabView::buildPage(int index)
{
    switch (index) {
    case 0:
        return new InboundPrintTaskGridCardScreen;
    case 1:
        return new StoragePrintTaskGridCardScreen;
    default:
        return new TagsBulkheadTab;
    }
}

QWidget *PrintTabView::buildSearchSide(int index)
{
    switch (index) {
    case 0:
        // The search button searches again for the text shown.
        return inboundSearchSide(QStringLiteral("inboundPrintSearch"), [] {
            auto &tasks = TaskListController::to();
            tasks.inboundPrint.searchChanged(tasks.inboundPrint.search.value());
        });
    case 1:
        return locationSearchStorage();
    default:
        // The transload-order search of the Tags & Bulkhead tab: the tab's
        // own, which fetches the orders when a text changes.
        return TagsBulkheadTab::searchControls();
    }
}

} // namespace yard

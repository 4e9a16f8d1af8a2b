#include "view/print/print_tab_view.h"

#include "controller/task_list/task_list_controller.h"
#include "view/print/print_task_grids.h"
#include "view/task_list/task_list_tab_view.h"
#include "widgets/print/tags_bulkhead_tab.h"

namespace yard {

// The searches of the inbound and storage tabs, which live as long as the
// panel and follow the controller between changes of tab.
class PrintTabView::Searches : public QObject
{
public:
    // The inbound search button searches again for the text shown.
    InboundTabSearch inbound{&TaskListController::inboundPrint, QStringLiteral("inboundPrintSearch"), [] {
                                 auto &tasks = TaskListController::to();
                                 tasks.inboundPrint.searchChanged(tasks.inboundPrint.search.value());
                             }};
    StorageTabSearch storage{{&TaskListController::storagePrint, &TaskListController::storagePrintFilter,
                              &TaskListController::storagePrintFilterOptions, QStringLiteral("storagePrint"), 200,
                              "Storage print filter"}};
};

PrintTabView::PrintTabView(TabController *tabController, QWidget *parent)
    : PrintTabView(tabController, new Searches, parent)
{
}

PrintTabView::PrintTabView(TabController *tabController, Searches *searches, QWidget *parent)
    : TabPanel(tabController, {QStringLiteral("print"), 500, "Print tab"},
               {{QStringLiteral("Inbound"), [] { return new InboundPrintTaskGridCardScreen; },
                 [searches] { return searches->inbound.build(); }},
                {QStringLiteral("Storage"), [] { return new StoragePrintTaskGridCardScreen; },
                 [searches] { return searches->storage.build(); }},
                // The transload-order search of the Tags & Bulkhead tab: the
                // tab's own, which fetches the orders when a text changes.
                {QStringLiteral("Tags & Bulkhead"), [] { return new TagsBulkheadTab; },
                 [] { return TagsBulkheadTab::searchControls(); }}},
               parent)
{
    searches->setParent(this);
}

} // namespace yard

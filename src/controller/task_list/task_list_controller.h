#pragma once

#include "controller/paged_list.h"
#include "controller/registry.h"
#include "model/task_list/inbound_task_model.h"
#include "model/task_list/storage_model.h"
#include "model/task_list/temporary_storage.h"
#include "services/task_list/task_list_service.h"
#include "utils/clock.h"

#include <QDateTime>
#include <QProperty>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>


namespace yard {

// The day's work of the current yard: three paged, searchable task lists
// (inbound equipment, storage cargo, temporary storage) and two paged,
// searchable print-job lists (inbound equipment needing labels, storage
// cargo), the selected day, and the inbound and storage rows opened last.
//
// Each list is a PagedList: its rows, busy flag, page, end, search text and
// timer, searched flag, failure text and generation. A first-page load
// supersedes every load of the same list that is still running: the replies
// of superseded loads are dropped and leave the busy flag to the current
// load. The lists whose requests name the current yard (all but temporary
// storage) reload their first page when the yard changes.
class TaskListController : public Controller
{
    Q_OBJECT
public:
    YARD_CONTROLLER_LOOKUP(TaskListController)

    static constexpr int kPerPage = 21;

    static constexpr auto kFilterGrade = "Grade";
    static constexpr auto kFilterLot = "Lot #";
    static constexpr auto kFilterLocation = "Location ID";

    TaskListController();
    ~TaskListController() override;

    // Inbound tasks; the search text is the equipment number. The three
    // task lists swallow the failure of a next page (logged); the two
    // print-job lists pass theirs on.
    PagedList<InboundTaskModel, TaskListController> inbound;
    // Storage tasks; the search text is matched against the field the
    // filter names.
    PagedList<StorageModel, TaskListController> storage;
    // "Grade", "Lot #" or "Location ID".
    QProperty<QString> storageFilter{QString::fromLatin1(kFilterGrade)};
    QProperty<QStringList> storageFilterOptions;
    // Temporary storage; the search text is the equipment number, and a
    // change of the lot number reloads like a change of it.
    PagedList<TemporaryStorage, TaskListController> temporaryStorage;
    QProperty<QString> temporaryLotSearchField;
    // Inbound print jobs.
    PagedList<InboundTaskModel, TaskListController> inboundPrint;
    // Storage print jobs, with their own filter.
    PagedList<StorageModel, TaskListController> storagePrint;
    QProperty<QString> storagePrintFilter{QString::fromLatin1(kFilterGrade)};
    QProperty<QStringList> storagePrintFilterOptions;

    // The day whose tasks are shown; keeps the time of day it was set with.
    QProperty<QDateTime> selectedDay{Clock::now()};
    // The rows the operator opened last (empty records: none).
    QProperty<InboundDatum> selectedInboundDatum;
    QProperty<StorageDatum> selectedStorageDatum;

    // Starts the five first-page loads, in list order, without waiting.
    void onInit() override;
    // Forgets the operator's lists, searches, filters, day and rows; loads
    // still running are dropped when they answer.
    void resetForSignOut() override;
    // The five first-page loads, as at start (a later sign-in reloads with it).
    void loadAll();
    // Whether any of the five lists is loading.
    bool anyBusy() const;

    // Sets the day and reloads the three task lists (not the print jobs).
    void changeSelectedDay(QDateTime day);

    // The request bodies the lists send now (page 1 or a later page).
    InboundTaskFilter inboundBody() const;
    InboundTaskFilter inboundPrintBody() const;
    StorageTaskFilter storageBody() const;
    StorageTaskFilter storagePrintBody() const;
    TemporaryStorageFilter temporaryStorageBody() const;
};

} // namespace yard

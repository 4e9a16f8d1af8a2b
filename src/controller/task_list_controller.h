#pragma once

#include "controller/registry.h"
#include "model/inbound_task_model.h"
#include "model/storage_model.h"
#include "model/temporary_storage.h"
#include "services/task_list_service.h"

#include <QDateTime>
#include <QProperty>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <qcoro/qcorotask.h>

#include <memory>

namespace yard {

// The day's work of the current yard: three paged, searchable task lists
// (inbound equipment, storage cargo, temporary storage) and two paged,
// searchable print-job lists (inbound equipment needing labels, storage
// cargo), the selected day, and the inbound and storage rows opened last.
//
// Every list has a model (replaced by a first-page load, appended to in place
// by a next-page load), a busy flag, a page, a no-more flag, a search timer, a
// searched flag and its search text. A first-page load supersedes every load
// of the same list that is still running: the replies of superseded loads are
// dropped and leave the busy flag to the current load.
class TaskListController : public Controller
{
    Q_OBJECT
public:
    YARD_CONTROLLER_LOOKUP(TaskListController)

    static constexpr int kPerPage = 21;
    // How long the search timers wait after a change; tests shorten them.
    static int taskSearchDelayMs;  // the three task lists: 0
    static int printSearchDelayMs; // the two print-job lists: 300

    static constexpr auto kFilterGrade = "Grade";
    static constexpr auto kFilterLot = "Lot #";
    static constexpr auto kFilterLocation = "Location ID";

    TaskListController();
    ~TaskListController() override;

    // Inbound tasks.
    QProperty<std::shared_ptr<InboundTaskModel>> inboundTaskModel;
    QProperty<bool> isLoadingInbound{false};
    int inboundPage = 1;
    bool noMoreInbound = false;
    QTimer inboundSearchTimer;
    QProperty<bool> isInboundSearched{false};
    QProperty<QString> inboundSearchField;
    // Why the last first-page load failed; empty while loading and after a
    // load that succeeded. A failed list shows this, never "no data".
    QProperty<QString> inboundFailure;

    // Storage tasks.
    QProperty<std::shared_ptr<StorageModel>> storageTaskModel;
    QProperty<bool> isLoadingStorage{false};
    int storagePage = 1;
    bool noMoreStorage = false;
    QTimer storageSearchTimer;
    QProperty<bool> isStorageSearched{false};
    QProperty<QString> storageSearchField;
    // The field the search text is matched against: "Grade", "Lot #" or
    // "Location ID".
    QProperty<QString> storageFilter{QString::fromLatin1(kFilterGrade)};
    QProperty<QStringList> storageFilterOptions;
    QProperty<QString> storageFailure;

    // Temporary storage.
    QProperty<std::shared_ptr<TemporaryStorage>> temporaryStorageModel;
    QProperty<bool> isLoadingTemporaryStorage{false};
    int temporaryStoragePage = 1;
    bool noMoreTemporaryStorage = false;
    QTimer temporaryStorageSearchTimer;
    QProperty<bool> isTemporaryStorageSearched{false};
    QProperty<QString> temporaryEquipmentSearchField;
    QProperty<QString> temporaryLotSearchField;
    QProperty<QString> temporaryStorageFailure;

    // Inbound print jobs.
    QProperty<std::shared_ptr<InboundTaskModel>> inboundPrintModel;
    QProperty<bool> isLoadingInboundPrint{false};
    int inboundPrintPage = 1;
    bool noMoreInboundPrint = false;
    QTimer inboundPrintSearchTimer;
    QProperty<bool> isInboundPrintSearched{false};
    QProperty<QString> inboundPrintSearchField;
    QProperty<QString> inboundPrintFailure;

    // Storage print jobs.
    QProperty<std::shared_ptr<StorageModel>> storagePrintModel;
    QProperty<bool> isLoadingStoragePrint{false};
    int storagePrintPage = 1;
    bool noMoreStoragePrint = false;
    QTimer storagePrintSearchTimer;
    QProperty<bool> isStoragePrintSearched{false};
    QProperty<QString> storagePrintSearchField;
    QProperty<QString> storagePrintFilter{QString::fromLatin1(kFilterGrade)};
    QProperty<QStringList> storagePrintFilterOptions;
    QProperty<QString> storagePrintFailure;

    // The day whose tasks are shown; keeps the time of day it was set with.
    QProperty<QDateTime> selectedDay{QDateTime::currentDateTime()};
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

    // First-page loads: the list empties at once and fills from page 1. A
    // failure (already shown to the operator) passes on to the caller.
    QCoro::Task<void> getJobsInbound();
    QCoro::Task<void> getJobsStorage();
    QCoro::Task<void> getJobsTemporaryStorage();
    QCoro::Task<void> getInboundPrintJobs();
    QCoro::Task<void> getStoragePrintJobs();

    // Next-page loads: nothing while the list is busy or at its end. The
    // three task lists swallow their failures (logged); the two print-job
    // lists pass theirs on. A failed page is asked for again next time.
    QCoro::Task<void> getMoreJobsInbound();
    QCoro::Task<void> getMoreJobsStorage();
    QCoro::Task<void> getMoreJobsTemporaryStorage();
    QCoro::Task<void> getMoreInboundPrintJobs();
    QCoro::Task<void> getMoreStoragePrintJobs();

    // A change of a search text (the field already holds it). An emptied
    // field reloads at once; a text of three characters or more reloads page
    // 1 when the list's search timer fires, then sets the searched flag.
    void onSearchChangedInbound(QString text);
    void onSearchChangedStorage(QString text);
    // Either temporary-storage field; only the equipment field's emptiness
    // reloads at once.
    void onSearchChangedTemporaryStorage(QString text);
    void onSearchChangedInboundPrint(QString text);
    void onSearchChangedStoragePrint(QString text);

    // Sets the day and reloads the three task lists (not the print jobs).
    void changeSelectedDay(QDateTime day);

    // The request bodies the lists send now (page 1 or a later page).
    InboundTaskFilter inboundBody() const;
    InboundTaskFilter inboundPrintBody() const;
    StorageTaskFilter storageBody() const;
    StorageTaskFilter storagePrintBody() const;
    TemporaryStorageFilter temporaryStorageBody() const;

private:
    struct List;
    template <typename Model>
    struct Slot;

    template <typename Model>
    QCoro::Task<void> loadFirst(Slot<Model> slot, TaskListFilterOf<Model> body);
    template <typename Model>
    QCoro::Task<void> loadMore(Slot<Model> slot, bool passFailureOn, QString logPrefix);
    void searchChanged(List &list, QString text, bool fieldEmpty);
    QCoro::Task<void> searchChangedTask(List *list, QString text, bool fieldEmpty, quint64 change);
    QCoro::Task<void> searchTimerFired(List *list, QString text, quint64 change);

    Slot<InboundTaskModel> inboundSlot();
    Slot<StorageModel> storageSlot();
    Slot<TemporaryStorage> temporaryStorageSlot();
    Slot<InboundTaskModel> inboundPrintSlot();
    Slot<StorageModel> storagePrintSlot();

    std::unique_ptr<List> _inbound;
    std::unique_ptr<List> _storage;
    std::unique_ptr<List> _temporaryStorage;
    std::unique_ptr<List> _inboundPrint;
    std::unique_ptr<List> _storagePrint;
};

} // namespace yard

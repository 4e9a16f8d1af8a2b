/*
 * Loads, pages and searches five lists that behave alike, so each list's members are bundled as
 * pointers and two templates do the work for all of them. A first-page or next-page call pairs a
 * list's slot with a request body read from the current search, filter and day, then writes the
 * reply into the list's model. Search changes pass through a coroutine and a single-shot timer
 * that ends in the same first-page load. Two counters per list, one for loads and one for
 * searches, are compared after a wait so that a late answer cannot overwrite newer state.
 */
#include "controller/task_list_controller.h"

#include "config/notices.h"
#include "config/service_error.h"
#include "controller/location_controller.h"
#include "services/task_list_service.h"
#include "utils/date_time_utils.h"
#include "utils/launch.h"
#include "utils/settle.h"

#include <QDebug>
#include <QPointer>

#include <exception>

namespace yard {

// With a delay of 0 the timer still fires from the event loop, so the search load never starts
// inside the change call itself.
int TaskListController::taskSearchDelayMs = 0;
int TaskListController::printSearchDelayMs = 300;

// What every list has besides its model: the members the operations share.
struct TaskListController::List
{
    // These point at the controller's own members, are set once by the constructor's wire step and
    // stay valid as long as the controller lives.
    QProperty<bool> *busy = nullptr;
    int *page = nullptr;
    bool *noMore = nullptr;
    QTimer *searchTimer = nullptr;
    QProperty<bool> *searched = nullptr;
    QProperty<QString> *failure = nullptr;
    // Lets the search code reload a list without knowing its model type, which only the slot
    // carries.
    QCoro::Task<void> (TaskListController::*loadFirstPage)() = nullptr;
    QString name; // for logs: "inbound tasks"

    // Bumped by each first-page load: replies of older loads are dropped.
    quint64 generation = 0;
    // Bumped by each search change: an older change's steps stop.
    quint64 searchChange = 0;
    // The text handed in with the change the timer belongs to.
    QString pendingSearch;
};

// The typed half of a list, built afresh for each load and passed by value, so it lives in the
// coroutine's frame across the wait. The pointers in it still lead into the controller, so they
// may be followed after a wait only once the controller is known to exist.
template <typename Model>
struct TaskListController::Slot
{
    List *list = nullptr;
    QProperty<std::shared_ptr<Model>> *model = nullptr;
    // Called by loadMore at the moment a next page is asked for; loadFirst gets its body
    // ready-made instead.
    TaskListFilterOf<Model> (TaskListController::*body)() const = nullptr;
    QCoro::Task<Model> (*fetch)(TaskListFilterOf<Model> filter, int page) = nullptr;
    const char *path = nullptr;
};

namespace {

// One service per request; it lives in this frame until the reply is read.
QCoro::Task<InboundTaskModel> fetchInbound(InboundTaskFilter filter, int page)
{
    TaskListService service;
    auto call = service.getInboundTaskPaginated(std::move(filter), page);
    co_return co_await std::move(call);
}

QCoro::Task<StorageModel> fetchStorage(StorageTaskFilter filter, int page)
{
    TaskListService service;
    auto call = service.getStorageTaskPaginated(std::move(filter), page);
    co_return co_await std::move(call);
}

QCoro::Task<TemporaryStorage> fetchTemporaryStorage(TemporaryStorageFilter filter, int page)
{
    TaskListService service;
    auto call = service.getTemporaryStoragePaginated(std::move(filter), page);
    co_return co_await std::move(call);
}

QString failureText(const std::exception_ptr &failure)
{
    // An exception_ptr cannot be inspected directly; rethrowing it is the way to reach the
    // message. Something thrown that is no std::exception still yields a text, so the failure
    // property is not left without a reason.
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown failure");
    }
}

// Whether the operator has already been told of the failure: the service
// shows its popup, the client its API error dialog or the sign-in prompt.
bool alreadyShown(const std::exception_ptr &failure)
{
    // Only a ServiceError can say that it was told. Any other exception counts as not shown, which
    // makes loadFirst raise its own notice.
    try {
        std::rethrow_exception(failure);
    } catch (const ServiceError &e) {
        return e.told();
    } catch (...) {
        return false;
    }
}

QString currentYard()
{
    // Without a registered location controller the yard is the empty text, and the request is
    // still built and sent.
    if (auto *location = Registry::instance().find<LocationController>())
        return location->currentLocation.value();
    return QString();
}

// The day when `present`, else none.
std::optional<QDateTime> dayIf(bool present, const QDateTime &day)
{
    if (!present)
        return std::nullopt;
    return day;
}

} // namespace

TaskListController::TaskListController()
    : _inbound(std::make_unique<List>())
    , _storage(std::make_unique<List>())
    , _temporaryStorage(std::make_unique<List>())
    , _inboundPrint(std::make_unique<List>())
    , _storagePrint(std::make_unique<List>())
{
    // Every model property needs an object from the start, because loadMore dereferences the
    // pointer without a null test. That is why emptying a list means a new empty model and never a
    // null one.
    inboundTaskModel = std::make_shared<InboundTaskModel>();
    storageTaskModel = std::make_shared<StorageModel>();
    temporaryStorageModel = std::make_shared<TemporaryStorage>();
    inboundPrintModel = std::make_shared<InboundTaskModel>();
    storagePrintModel = std::make_shared<StorageModel>();
    const QStringList filters{QString::fromLatin1(kFilterGrade), QString::fromLatin1(kFilterLot),
                              QString::fromLatin1(kFilterLocation)};
    storageFilterOptions = filters;
    storagePrintFilterOptions = filters;

    // Ties a List to the members it stands for and connects its timer. It has to run for all five
    // before any load or search, since those follow the pointers unchecked.
    const auto wire = [this](List &list, QProperty<bool> &busy, int &page, bool &noMore, QTimer &timer,
                             QProperty<bool> &searched, QProperty<QString> &failure,
                             QCoro::Task<void> (TaskListController::*first)(), const char *name) {
        list.busy = &busy;
        list.page = &page;
        list.noMore = &noMore;
        list.searchTimer = &timer;
        list.searched = &searched;
        list.failure = &failure;
        list.loadFirstPage = first;
        list.name = QString::fromLatin1(name);
        timer.setSingleShot(true);
        List *target = &list;
        // Text and change number are read when the timer fires, not when it was started, so they
        // belong to the latest change at that moment. Texts of up to two characters load nothing:
        // "AB" is ignored, "ABC" reloads page 1.
        connect(&timer, &QTimer::timeout, this, [this, target] {
            const QString text = target->pendingSearch;
            if (text.size() > 2)
                launch(searchTimerFired(target, text, target->searchChange), QStringLiteral("search ") + target->name);
        });
    };
    wire(*_inbound, isLoadingInbound, inboundPage, noMoreInbound, inboundSearchTimer, isInboundSearched,
         inboundFailure, &TaskListController::getJobsInbound, "inbound tasks");
    wire(*_storage, isLoadingStorage, storagePage, noMoreStorage, storageSearchTimer, isStorageSearched,
         storageFailure, &TaskListController::getJobsStorage, "storage tasks");
    wire(*_temporaryStorage, isLoadingTemporaryStorage, temporaryStoragePage, noMoreTemporaryStorage,
         temporaryStorageSearchTimer, isTemporaryStorageSearched, temporaryStorageFailure,
         &TaskListController::getJobsTemporaryStorage, "temporary storage");
    wire(*_inboundPrint, isLoadingInboundPrint, inboundPrintPage, noMoreInboundPrint, inboundPrintSearchTimer,
         isInboundPrintSearched, inboundPrintFailure, &TaskListController::getInboundPrintJobs, "inbound print jobs");
    wire(*_storagePrint, isLoadingStoragePrint, storagePrintPage, noMoreStoragePrint, storagePrintSearchTimer,
         isStoragePrintSearched, storagePrintFailure, &TaskListController::getStoragePrintJobs, "storage print jobs");
}

TaskListController::~TaskListController() = default;

void TaskListController::onInit()
{
    // The loads run up to their first wait before the base class is initialised, so the busy flags
    // are already set by then.
    loadAll();
    Controller::onInit();
}

void TaskListController::loadAll()
{
    launch(getJobsInbound(), QStringLiteral("load inbound tasks"));
    launch(getJobsStorage(), QStringLiteral("load storage tasks"));
    launch(getJobsTemporaryStorage(), QStringLiteral("load temporary storage"));
    launch(getInboundPrintJobs(), QStringLiteral("load inbound print jobs"));
    launch(getStoragePrintJobs(), QStringLiteral("load storage print jobs"));
}

void TaskListController::resetForSignOut()
{
    // The counters go up before the flags are cleared. A load still waiting then finds a different
    // generation and returns without touching model, page or busy flag, and a search step stops at
    // its own number. Stopping the timer covers a search that has not started loading yet.
    for (List *list : {_inbound.get(), _storage.get(), _temporaryStorage.get(), _inboundPrint.get(),
                       _storagePrint.get()}) {
        ++list->generation;
        ++list->searchChange;
        list->pendingSearch.clear();
        list->searchTimer->stop();
        *list->page = 1;
        *list->noMore = false;
        *list->busy = false;
        *list->searched = false;
        *list->failure = QString();
    }
    // New objects replace the models rather than clearing their rows, so a holder of an old shared
    // pointer keeps its rows unchanged.
    inboundTaskModel = std::make_shared<InboundTaskModel>();
    storageTaskModel = std::make_shared<StorageModel>();
    temporaryStorageModel = std::make_shared<TemporaryStorage>();
    inboundPrintModel = std::make_shared<InboundTaskModel>();
    storagePrintModel = std::make_shared<StorageModel>();
    inboundSearchField = QString();
    storageSearchField = QString();
    temporaryEquipmentSearchField = QString();
    temporaryLotSearchField = QString();
    inboundPrintSearchField = QString();
    storagePrintSearchField = QString();
    storageFilter = QString::fromLatin1(kFilterGrade);
    storagePrintFilter = QString::fromLatin1(kFilterGrade);
    selectedDay = QDateTime::currentDateTime();
    selectedInboundDatum = InboundDatum{};
    selectedStorageDatum = StorageDatum{};
}

// Request bodies ------------------------------------------------------------

InboundTaskFilter TaskListController::inboundBody() const
{
    // A search looks across all days: with text in the field the day is left out, and with an
    // empty field the selected day is sent. The leading false marks the task list, where the print
    // list sends true.
    const QString search = inboundSearchField.value();
    return {false, search, dayIf(search.isEmpty(), selectedDay.value()), currentYard()};
}

InboundTaskFilter TaskListController::inboundPrintBody() const
{
    // Unlike the task list, the print list sends the selected day during a search too, so a search
    // stays within that day.
    return {true, inboundPrintSearchField.value(), selectedDay.value(), currentYard()};
}

namespace {

// The storage lists put their search text into the one key their filter
// names; the day's date is sent on every page in the same form.
StorageTaskFilter storageFilterBody(const QString &search, const QString &filter, bool withDate,
                                    const QDateTime &day, const QString &yard)
{
    const bool searching = !search.isEmpty();
    // Yields the search text for the one name equal to the filter and an empty text for the
    // others. With filter "Lot #" and search "77", the lot becomes "77" while grade and location
    // stay empty.
    const auto matched = [&](const char *name) {
        return searching && filter == QLatin1String(name) ? search : QString();
    };
    // The values are matched to the struct's fields by position, so this order must follow the
    // declaration of StorageTaskFilter.
    return {matched(TaskListController::kFilterLocation), dayIf(withDate, day), yard,
            matched(TaskListController::kFilterGrade), matched(TaskListController::kFilterLot)};
}

} // namespace

StorageTaskFilter TaskListController::storageBody() const
{
    // The day goes along only while the search field is empty, the same rule as for the inbound
    // tasks.
    const QString search = storageSearchField.value();
    return storageFilterBody(search, storageFilter.value(), search.isEmpty(), selectedDay.value(), currentYard());
}

StorageTaskFilter TaskListController::storagePrintBody() const
{
    // The constant true sends the day with or without a search, as in the inbound print list.
    return storageFilterBody(storagePrintSearchField.value(), storagePrintFilter.value(), true, selectedDay.value(),
                             currentYard());
}

TemporaryStorageFilter TaskListController::temporaryStorageBody() const
{
    // Both texts go out together, so they can narrow the list at the same time; neither day nor
    // yard is part of this body.
    return {temporaryEquipmentSearchField.value(), temporaryLotSearchField.value()};
}

// Slots ---------------------------------------------------------------------

TaskListController::Slot<InboundTaskModel> TaskListController::inboundSlot()
{
    return {_inbound.get(), &inboundTaskModel, &TaskListController::inboundBody, &fetchInbound,
            TaskListService::kInboundPath};
}

TaskListController::Slot<StorageModel> TaskListController::storageSlot()
{
    return {_storage.get(), &storageTaskModel, &TaskListController::storageBody, &fetchStorage,
            TaskListService::kStoragePath};
}

TaskListController::Slot<TemporaryStorage> TaskListController::temporaryStorageSlot()
{
    return {_temporaryStorage.get(), &temporaryStorageModel, &TaskListController::temporaryStorageBody,
            &fetchTemporaryStorage, TaskListService::kTemporaryStoragePath};
}

TaskListController::Slot<InboundTaskModel> TaskListController::inboundPrintSlot()
{
    // Shares fetch function and path with the inbound tasks. What separates the two lists is the
    // body's flag and their own List and model.
    return {_inboundPrint.get(), &inboundPrintModel, &TaskListController::inboundPrintBody, &fetchInbound,
            TaskListService::kInboundPath};
}

TaskListController::Slot<StorageModel> TaskListController::storagePrintSlot()
{
    return {_storagePrint.get(), &storagePrintModel, &TaskListController::storagePrintBody, &fetchStorage,
            TaskListService::kStoragePath};
}

// Loads ---------------------------------------------------------------------

template <typename Model>
QCoro::Task<void> TaskListController::loadFirst(Slot<Model> slot, TaskListFilterOf<Model> body)
{
    // The controller can be destroyed while the request runs. The pointer turns null then, and it
    // must be tested before `list`, which would refer to freed memory.
    QPointer<TaskListController> self(this);
    List &list = *slot.list;
    // Taking a new number at once makes every load of this list that is still waiting stale,
    // next-page loads included. The state is reset before the request, so the old rows vanish
    // immediately.
    const quint64 generation = ++list.generation;
    *list.page = 1;
    *list.busy = true;
    *list.failure = QString();
    *slot.model = std::make_shared<Model>();

    // settle delivers a failure as a value instead of throwing. That lets the staleness test below
    // run first, so the failure of a superseded load is dropped silently too.
    auto call = settle(slot.fetch(std::move(body), 1));
    Settled<Model> settled = co_await std::move(call);
    // A newer first-page load (or a sign-out) took the list over.
    if (!self || list.generation != generation)
        co_return;

    const std::exception_ptr failure = settled.error;
    if (failure) {
        *list.busy = false;
        *list.failure = failureText(failure);
        // Avoids a second popup for a failure that the operator has already seen.
        if (!alreadyShown(failure))
            notices::error(QStringLiteral("Failed to load data ") + QString::fromLatin1(slot.path));
        // Busy flag and reason are stored before this, because nothing after the throw runs. A
        // search waiting on this load ends here as well and leaves its searched flag false.
        std::rethrow_exception(failure);
    }
    // Counted before the reply is moved into the model, since the count is needed afterwards. With
    // 21 rows a page, 21 rows leave the list open and 20 mark its end; 0 rows keep the empty model
    // set above.
    const std::size_t rows = settled.value->data.size();
    if (rows > 0)
        *slot.model = std::make_shared<Model>(std::move(*settled.value));
    *list.noMore = rows < std::size_t(kPerPage);
    *list.busy = false;
}

template <typename Model>
QCoro::Task<void> TaskListController::loadMore(Slot<Model> slot, bool passFailureOn, QString logPrefix)
{
    // Reads the current generation without raising it, so a next page never supersedes anything
    // but is itself dropped when a first-page load starts meanwhile.
    QPointer<TaskListController> self(this);
    List &list = *slot.list;
    // The busy test keeps two next-page loads from asking for the same page, and keeps a next page
    // from starting while page 1 is still on its way.
    if (*list.noMore || list.busy->value())
        co_return;
    TaskListFilterOf<Model> body = (this->*slot.body)();
    const quint64 generation = list.generation;
    // The page counts as read only when it arrives: a failed page is asked
    // for again by the next load.
    const int page = *list.page + 1;
    *list.busy = true;

    // From here the busy flag is set, so each way out must clear it, except the stale one: there
    // the flag belongs to the newer load or was reset by the sign-out.
    auto call = settle(slot.fetch(std::move(body), page));
    Settled<Model> settled = co_await std::move(call);
    if (!self || list.generation != generation)
        co_return;

    const std::exception_ptr failure = settled.error;
    if (failure) {
        *list.busy = false;
        // The page number has not been advanced at this point, so either way of failing leaves the
        // list ready to ask for the same page again.
        if (passFailureOn)
            std::rethrow_exception(failure);
        qWarning().noquote() << logPrefix + failureText(failure);
        co_return;
    }
    *list.page = page;
    Model &reply = *settled.value;
    // The rows are appended inside the object the property already points to. The pointer does not
    // change, so the model property itself announces nothing.
    auto &rows = slot.model->value()->data;
    rows.insert(rows.end(), std::make_move_iterator(reply.data.begin()), std::make_move_iterator(reply.data.end()));
    // Moving the elements out does not shrink reply.data, so its size is still the page's row
    // count. When the last page is exactly full, one more request follows: 42 rows arrive as 21,
    // 21 and 0, and the third reply ends the list.
    if (reply.data.size() < std::size_t(kPerPage))
        *list.noMore = true;
    // Observers redraw when the busy flag clears, after the rows changed.
    *list.busy = false;
}

QCoro::Task<void> TaskListController::getJobsInbound()
{
    // Not a coroutine itself: the body is built here from the fields as they are now, and later
    // edits do not reach this request.
    return loadFirst(inboundSlot(), inboundBody());
}

QCoro::Task<void> TaskListController::getJobsStorage()
{
    return loadFirst(storageSlot(), storageBody());
}

QCoro::Task<void> TaskListController::getJobsTemporaryStorage()
{
    return loadFirst(temporaryStorageSlot(), temporaryStorageBody());
}

QCoro::Task<void> TaskListController::getInboundPrintJobs()
{
    return loadFirst(inboundPrintSlot(), inboundPrintBody());
}

QCoro::Task<void> TaskListController::getStoragePrintJobs()
{
    return loadFirst(storagePrintSlot(), storagePrintBody());
}

QCoro::Task<void> TaskListController::getMoreJobsInbound()
{
    // False keeps a failure inside the load, which logs it with this prefix; the list simply stays
    // as it was.
    return loadMore(inboundSlot(), false, QStringLiteral("Error loading more jobs: "));
}

QCoro::Task<void> TaskListController::getMoreJobsStorage()
{
    return loadMore(storageSlot(), false, QStringLiteral("Error loading more jobs: "));
}

QCoro::Task<void> TaskListController::getMoreJobsTemporaryStorage()
{
    return loadMore(temporaryStorageSlot(), false, QStringLiteral("Error loading more temporary storage jobs: "));
}

QCoro::Task<void> TaskListController::getMoreInboundPrintJobs()
{
    // The prefix can stay empty because it is used only when a failure is logged, not when it is
    // passed on.
    return loadMore(inboundPrintSlot(), true, QString());
}

QCoro::Task<void> TaskListController::getMoreStoragePrintJobs()
{
    return loadMore(storagePrintSlot(), true, QString());
}

// Searches ------------------------------------------------------------------

void TaskListController::onSearchChangedInbound(QString text)
{
    // Emptiness is taken from the field, not from `text`, so the field has to be updated before
    // this is called.
    searchChanged(*_inbound, std::move(text), inboundSearchField.value().isEmpty());
}

void TaskListController::onSearchChangedStorage(QString text)
{
    searchChanged(*_storage, std::move(text), storageSearchField.value().isEmpty());
}

void TaskListController::onSearchChangedTemporaryStorage(QString text)
{
    searchChanged(*_temporaryStorage, std::move(text), temporaryEquipmentSearchField.value().isEmpty());
}

void TaskListController::onSearchChangedInboundPrint(QString text)
{
    searchChanged(*_inboundPrint, std::move(text), inboundPrintSearchField.value().isEmpty());
}

void TaskListController::onSearchChangedStoragePrint(QString text)
{
    searchChanged(*_storagePrint, std::move(text), storagePrintSearchField.value().isEmpty());
}

void TaskListController::searchChanged(List &list, QString text, bool fieldEmpty)
{
    // Raised before the task is launched, so a step of an earlier change that is still waiting
    // finds itself outdated when it resumes.
    const quint64 change = ++list.searchChange;
    launch(searchChangedTask(&list, std::move(text), fieldEmpty, change), QStringLiteral("search ") + list.name);
}

QCoro::Task<void> TaskListController::searchChangedTask(List *list, QString text, bool fieldEmpty, quint64 change)
{
    QPointer<TaskListController> self(this);
    *list->searched = false;
    // The reload is awaited before the timer is touched. If it fails, the exception ends this task
    // here and the timer is not restarted.
    if (fieldEmpty) {
        auto load = (this->*list->loadFirstPage)();
        co_await std::move(load);
        // A later change owns the timer now.
        if (!self || list->searchChange != change)
            co_return;
    }
    const bool print = list == _inboundPrint.get() || list == _storagePrint.get();
    // Each change restarts the wait, so quick typing causes one load: print searches changed at 0,
    // 100 and 200 ms fire once at 500 ms. An empty text also starts the timer, but its handler
    // ignores it.
    list->searchTimer->stop();
    list->pendingSearch = text;
    list->searchTimer->start(print ? printSearchDelayMs : taskSearchDelayMs);
}

QCoro::Task<void> TaskListController::searchTimerFired(List *list, QString text, quint64 change)
{
    // The load reads the search text from the field through its body function, so the copy handed
    // in is not needed.
    Q_UNUSED(text);
    QPointer<TaskListController> self(this);
    auto load = (this->*list->loadFirstPage)();
    co_await std::move(load);
    // The searched flag is set only if no other change came during the load; otherwise that change
    // decides about the flag.
    if (!self || list->searchChange != change)
        co_return;
    *list->searched = true;
}

void TaskListController::changeSelectedDay(QDateTime day)
{
    // The day must be set first, because the inbound and storage bodies read it as soon as their
    // loads are created.
    selectedDay = day;
    launch(getJobsInbound(), QStringLiteral("load inbound tasks"));
    launch(getJobsStorage(), QStringLiteral("load storage tasks"));
    launch(getJobsTemporaryStorage(), QStringLiteral("load temporary storage"));
}

} // namespace yard

/*
 * Runs five paged lists, each pairing its options with a fetcher that builds a request body and
 * calls the service. A body is made from the list's search text and whichever of filter, day, yard
 * and lot number it needs, so that state must be set before a load starts. onInit hooks up the
 * events first and then starts the five loads; later reloads come from events or a change of day.
 * The print-job lists share the fetch functions of the inbound and storage lists and differ in
 * their bodies and options.
 */
#include "controller/task_list/task_list_controller.h"

#include "controller/current_yard.h"
#include "controller/section_events.h"
#include "controller/section_failure.h"
#include "services/task_list/task_list_service.h"
#include "utils/date_time_utils.h"
#include "utils/json.h"
#include "utils/launch.h"
#include "utils/clock.h"
#include "utils/timings.h"

#include <initializer_list>

namespace yard {


namespace {

// One service per request; it lives in this frame until the reply is read.
QCoro::Task<InboundTaskModel> fetchInbound(InboundTaskFilter filter, int page)
{
    auto call = TaskListService::getInboundTaskPaginated(std::move(filter), page);
    co_return co_await std::move(call);
}

QCoro::Task<StorageModel> fetchStorage(StorageTaskFilter filter, int page)
{
    auto call = TaskListService::getStorageTaskPaginated(std::move(filter), page);
    co_return co_await std::move(call);
}

QCoro::Task<TemporaryStorage> fetchTemporaryStorage(TemporaryStorageFilter filter, int page)
{
    auto call = TaskListService::getTemporaryStoragePaginated(std::move(filter), page);
    co_return co_await std::move(call);
}

// The day when `present`, else none.
std::optional<QDateTime> dayIf(bool present, const QDateTime &day)
{
    if (!present)
        return std::nullopt;
    return day;
}

// followsYard is true for inbound and storage, whose bodies name the current yard, and false for
// temporary storage, whose body does not. A body that gains a yard needs the flag as well.
PagedListOptions taskOptions(const char *name, const char *path, const char *moreFailureLog, bool followsYard)
{
    PagedListOptions options;
    options.name = QString::fromLatin1(name);
    options.path = QString::fromLatin1(path);
    options.perPage = TaskListController::kPerPage;
    options.searchDelayMs = [] { return Timings::current().taskSearchDelayMs; };
    options.moreFailureLog = QString::fromLatin1(moreFailureLog);
    options.followsYard = followsYard;
    return options;
}

PagedListOptions printOptions(const char *name, const char *path)
{
    PagedListOptions options;
    options.name = QString::fromLatin1(name);
    options.path = QString::fromLatin1(path);
    options.perPage = TaskListController::kPerPage;
    options.searchDelayMs = [] { return Timings::current().printSearchDelayMs; };
    // A failed later page goes on to the caller, so no moreFailureLog is set here; whoever loads
    // more of a print list has to handle the failure.
    options.passMoreFailureOn = true;
    options.followsYard = true;
    return options;
}

} // namespace

// The fetchers capture this and read filters and day only when called. Those members are declared
// after lists that use them and are not yet constructed at this point, so no load may start from
// the initialisers.
TaskListController::TaskListController()
    : inbound(taskOptions("inbound tasks", TaskListService::kInboundPath, "Error loading more jobs: ", true),
              [this](int page) { return fetchInbound(inboundBody(), page); })
    , storage(taskOptions("storage tasks", TaskListService::kStoragePath, "Error loading more jobs: ", true),
              [this](int page) { return fetchStorage(storageBody(), page); })
    , temporaryStorage(taskOptions("temporary storage", TaskListService::kTemporaryStoragePath,
                                   "Error loading more temporary storage jobs: ", false),
                       [this](int page) { return fetchTemporaryStorage(temporaryStorageBody(), page); })
    , inboundPrint(printOptions("inbound print jobs", TaskListService::kInboundPath),
                   [this](int page) { return fetchInbound(inboundPrintBody(), page); })
    , storagePrint(printOptions("storage print jobs", TaskListService::kStoragePath),
                   [this](int page) { return fetchStorage(storagePrintBody(), page); })
{
    // These must be the same constants that storageFilterBody compares with; a differing text
    // would match no key, and the search text would be left out of the request.
    const QStringList filters{QString::fromLatin1(kFilterGrade), QString::fromLatin1(kFilterLot),
                              QString::fromLatin1(kFilterLocation)};
    storageFilterOptions = filters;
    storagePrintFilterOptions = filters;
}

TaskListController::~TaskListController() = default;

void TaskListController::onInit()
{
    // An inspection may change an inbound job's pending checks; a unit that
    // left temporary storage leaves its list.
    SectionEvents &events = SectionEvents::to();
    events.react(&SectionEvents::inspectionSent, this, [this](const QString &) { return inbound.loadFirst(); });
    events.react(&SectionEvents::storageUnitMoved, this, [this] { return temporaryStorage.loadFirst(); });
    // The Task List left keeps the first page of its three lists: the
    // operator finds each at its first page when coming back.
    whenSectionLeft(QStringLiteral("Task List"), this, [this] {
        inbound.keepFirstPage();
        storage.keepFirstPage();
        temporaryStorage.keepFirstPage();
    });
    loadAll();
    Controller::onInit();
}

void TaskListController::loadAll()
{
    launch(inbound.loadFirst(), QStringLiteral("load inbound tasks"));
    launch(storage.loadFirst(), QStringLiteral("load storage tasks"));
    launch(temporaryStorage.loadFirst(), QStringLiteral("load temporary storage"));
    launch(inboundPrint.loadFirst(), QStringLiteral("load inbound print jobs"));
    launch(storagePrint.loadFirst(), QStringLiteral("load storage print jobs"));
}

bool TaskListController::anyBusy() const
{
    return inbound.isBusy() || storage.isBusy() || temporaryStorage.isBusy() || inboundPrint.isBusy()
        || storagePrint.isBusy();
}

void TaskListController::resetForSignOut()
{
    const auto reset = [](auto &...lists) { (lists.reset(), ...); };
    reset(inbound, storage, temporaryStorage, inboundPrint, storagePrint);
    temporaryLotSearchField = QString();
    // The same default the members start with. The option lists stay as they are: the constructor
    // fixed them and they hold nothing the operator chose.
    storageFilter = QString::fromLatin1(kFilterGrade);
    storagePrintFilter = QString::fromLatin1(kFilterGrade);
    selectedDay = Clock::now();
    selectedInboundDatum = InboundDatum{};
    selectedStorageDatum = StorageDatum{};
}

// Request bodies ------------------------------------------------------------

InboundTaskFilter TaskListController::inboundBody() const
{
    // With a search text the day is left out, so an equipment number is looked for without a date;
    // with an empty text the selected day is sent.
    const QString search = inbound.search.value();
    return {false, search, dayIf(search.isEmpty(), selectedDay.value()), CurrentYard::value()};
}

InboundTaskFilter TaskListController::inboundPrintBody() const
{
    // The leading true sets this body apart from inboundBody, and the day is sent even while
    // searching.
    return {true, inboundPrint.search.value(), selectedDay.value(), CurrentYard::value()};
}

namespace {

// The storage lists put their search text into the one key their filter
// names; the day's date is sent on every page in the same form.
StorageTaskFilter storageFilterBody(const QString &search, const QString &filter, bool withDate,
                                    const QDateTime &day, const QString &yard)
{
    // At most one of the three keys carries the text: searching "A1" with the filter "Lot #" gives
    // the lot "A1" and empty strings for location and grade. An empty search leaves all three
    // empty, whatever the filter.
    const bool searching = !search.isEmpty();
    const auto matched = [&](const char *name) {
        return searching && filter == QLatin1String(name) ? search : QString();
    };
    // The values are positional: location, day, yard, grade, lot. Swapping two of the texts would
    // still compile and search the wrong field.
    return {matched(TaskListController::kFilterLocation), dayIf(withDate, day), yard,
            matched(TaskListController::kFilterGrade), matched(TaskListController::kFilterLot)};
}

} // namespace

StorageTaskFilter TaskListController::storageBody() const
{
    const QString search = storage.search.value();
    return storageFilterBody(search, storageFilter.value(), search.isEmpty(), selectedDay.value(), CurrentYard::value());
}

StorageTaskFilter TaskListController::storagePrintBody() const
{
    // The true keeps the day in the request while searching, where storageBody drops it.
    return storageFilterBody(storagePrint.search.value(), storagePrintFilter.value(), true, selectedDay.value(),
                             CurrentYard::value());
}

TemporaryStorageFilter TaskListController::temporaryStorageBody() const
{
    // Carries neither day nor yard, unlike the other four bodies.
    return {temporaryStorage.search.value(), temporaryLotSearchField.value()};
}

void TaskListController::changeSelectedDay(QDateTime day)
{
    // Set before the loads start, because the inbound and storage bodies read selectedDay; the
    // other order could ask for the old day's tasks.
    selectedDay = day;
    launch(inbound.loadFirst(), QStringLiteral("load inbound tasks"));
    launch(storage.loadFirst(), QStringLiteral("load storage tasks"));
    launch(temporaryStorage.loadFirst(), QStringLiteral("load temporary storage"));
}

} // namespace yard

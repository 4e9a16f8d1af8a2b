/*
 * Loads a yard's not-outgated railcars page by page and narrows them to the rows the picker shows.
 * The narrowing has two stages: the server searches by equipment number, then a local filter drops
 * railcars already on the tracks and matches the search text against the loaded rows. Typing
 * drives both, the filter at once and the server after a delay. Yard, search text and slot map are
 * read when a fetch or a match runs, so a change needs only a new run.
 */
#include "controller/schedule/railcar_picker_list.h"

#include "net/failure_report.h"
#include "net/service_error.h"
#include "services/schedule/rail_spotting_service.h"
#include "utils/settle.h"
#include "utils/timings.h"

namespace yard {

// Members are initialised in the order of their declaration, so m_yard and m_tracks are set after
// both lists; the lambdas that read them must not run before the constructor's body. They capture
// `this`, so the object must stay where it was built.
RailcarPickerList::RailcarPickerList(std::function<QString()> yard, const SlotMap &tracks)
    : scheduleEquipment(pickerOptions(),
                        [this](int page) {
                            NotOutgatedFilter filter;
                            filter.yardLocation = m_yard();
                            filter.equipmentNumber = scheduleEquipment.search.value();
                            return RailSpottingService::getScheduleNotOutgatedEquipment(filter, kPickerPageSize, page);
                        })
    , filteredScheduleEquipment([this]() -> const auto & { return scheduleEquipment.rows(); }, &scheduleEquipment)
    , m_yard(std::move(yard))
    , m_tracks(tracks)
{
    matchPicker();
}

void RailcarPickerList::reset()
{
    scheduleEquipment.reset();
    matchPicker();
}

PagedListOptions RailcarPickerList::pickerOptions()
{
    PagedListOptions options;
    options.name = QStringLiteral("schedule equipment");
    options.path = QString::fromLatin1(RailSpottingService::kNotOutgatedPath);
    options.perPage = kPickerPageSize;
    options.endsBelow = kPickerEndsBelow;
    options.searchDelayMs = [] { return Timings::current().railcarPickerSearchDelayMs; };
    // Every change waits for the timer; then an empty text or one of three
    // characters or more reloads.
    options.emptiedSearchWaits = true;
    options.firstFailureNotice = QStringLiteral("Failed to load schedule equipment: ");
    options.firstFailureNoticeNamesReason = true;
    options.firstFailureLog = QStringLiteral("Error loading schedule equipment: ");
    options.passMoreFailureOn = true;
    return options;
}

void RailcarPickerList::matchPicker()
{
    // Reads the tracks and the search text as it matches, so that a change of
    // either only needs the rows matched again.
    filteredScheduleEquipment.setFilter([this](const ScheduleDatum &row) {
        // Two missing numbers would compare equal, so without this test one railcar on the tracks
        // without a number would hide every row without one.
        if (row.equipmentNumber) {
            for (const SlotMap::Entry &entry : m_tracks.entries()) {
                if (entry.second.equipmentNumber == row.equipmentNumber)
                    return false;
            }
        }
        const QString query = scheduleEquipment.search.value();
        if (query.isEmpty())
            return true;
        const auto holds = [&query](const std::optional<QString> &text) {
            return text && text->contains(query, Qt::CaseInsensitive);
        };
        return holds(row.equipmentNumber) || holds(row.line) || holds(row.commodityType);
    });
}

QCoro::Task<void> RailcarPickerList::loadScheduleEquipment()
{
    auto load = scheduleEquipment.loadFirst();
    co_await std::move(load);
}

QCoro::Task<void> RailcarPickerList::reopenScheduleEquipment()
{
    // The search is emptied before the load because the fetch reads its text.
    scheduleEquipment.reset();
    matchPicker();
    auto load = loadScheduleEquipment();
    co_await std::move(load);
}

QCoro::Task<void> RailcarPickerList::loadMoreScheduleEquipment()
{
    // The lambda captures nothing and takes the list as an argument: a capture would die with the
    // temporary lambda while its coroutine is still suspended.
    auto load = settle([](PagedList<ScheduleEquipment, RailcarPickerList> &list) -> QCoro::Task<bool> {
        co_await list.loadMore();
        co_return true;
    }(scheduleEquipment));
    Settled<bool> outcome = co_await std::move(load);
    if (outcome.error) {
        reportFailure(outcome.error, QStringLiteral("Error loading more schedule equipment"),
                      QStringLiteral("Failed to load more schedule equipment: ") + ServiceError::textOf(outcome.error));
    }
}

void RailcarPickerList::onSearchChanged(const QString &text)
{
    // Stored before the match, since the filter reads the text from here.
    scheduleEquipment.search = text;
    matchPicker();
    scheduleEquipment.searchChanged(text);
}

} // namespace yard

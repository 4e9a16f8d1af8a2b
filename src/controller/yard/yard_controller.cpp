/*
 * Runs the inventory list, the selected record and the in-transit list. Filters live in properties
 * that the fetchers read when a request is built, so a changer sets the property first and then
 * launches a load. Saves announced by other sections, and changes that failed with an unknown
 * outcome, lead to a new read of page 1 from which the matching row is taken. Coroutines that
 * touch members after a wait on the server check a QPointer or the load's own currency first, as
 * the controller or the search may have changed meanwhile.
 */
#include "controller/yard/yard_controller.h"

#include "controller/current_yard.h"
#include "controller/section_events.h"
#include "controller/section_failure.h"
#include "model/packed_page.h"
#include "net/notices.h"
#include "net/failure_report.h"
#include "net/service_error.h"
#include "services/yard/yard_service.h"
#include "utils/timings.h"
#include "utils/launch.h"
#include "utils/settle.h"

#include <QDebug>

#include <QPointer>

#include <algorithm>
#include <exception>

namespace yard {


namespace {

PagedListOptions inventoryOptions()
{
    PagedListOptions options;
    options.name = QStringLiteral("yard equipment");
    options.path = QString::fromLatin1(YardService::kInventoryPath);
    options.perPage = YardService::kInventoryPageSize;
    options.firstFailureNotice = QStringLiteral("Failed to load yard equipment");
    options.moreFailureLog = QStringLiteral("Error loading more jobs: ");
    return options;
}

// One identity, by id and by number, serves both the reread of the selection and the read back in
// answerFailedChange(), so the two pick a row by the same rule. The static is built on first use
// and lasts for the run, which keeps the returned reference valid.
const RowIdentity<YardEqDatum> &sameEquipment()
{
    static const RowIdentity<YardEqDatum> identity{[](const YardEqDatum &row) { return row.id; },
                                                   [](const YardEqDatum &row) { return row.equipmentNumber; }};
    return identity;
}

// Page 1 of the yard's equipment for `filter`, its records.
QCoro::Task<std::vector<YardEqDatum>> readEquipmentPage(YardInventoryFilter filter)
{
    auto call = YardService::getYardEqPaginated(std::move(filter), 1);
    const YardEquipment reply = co_await std::move(call);
    co_return records::recordsOf<YardEqDatum>(reply.data, QStringLiteral("yard equipment"));
}

} // namespace

// The page fetcher reads the four filters anew for each page. A filter change therefore has to
// start again at page 1, or rows of two filters would stand in one list.
YardController::YardController()
    : yardEquipment(inventoryOptions(),
                    [this](int page) {
                        YardInventoryFilter filter;
                        filter.yardLocation = selectedYardLocation.value();
                        filter.equipmentNumber = eqNoController.value();
                        filter.equipmentType = equipmentTypeFilter.value();
                        filter.referenceNumber = bookingRefController.value();
                        return YardService::getYardEqPaginated(std::move(filter), page);
                    })
    , inTransitDebounce([] { return Timings::current().inTransitSearchDelayMs; }, QStringLiteral("in-transit equipment"))
{
    selectedYardLocation = CurrentYard::value();
    // An emptied in-transit search waits for its timer too.
    inTransitDebounce.setEmptiedFieldReloads(true);
}

void YardController::onInit()
{
    // The yard details show the selected record: a save about a unit has it
    // read again, so they show what was just saved.
    SectionEvents &events = SectionEvents::to();
    // The event's argument is ignored: whichever unit was saved, the selected record is read
    // again. With no number selected there is nothing to read.
    const auto reread = [this](const QString &) { return rereadSelectedAfterSave(); };
    events.react(&SectionEvents::inspectionSent, this, reread);
    events.react(&SectionEvents::pictureSent, this, reread);
    events.react(&SectionEvents::containerModified, this, reread);
    // The inventory and the schedule keep their first page once their
    // section is left (both load page 1 again as they open).
    whenSectionLeft(QStringLiteral("Yard"), this, [this] { yardEquipment.keepFirstPage(); });
    whenSectionLeft(QStringLiteral("Schedule"), this, [this] { scheduleEq.keepFirstPage(); });
    // This covers a start while the current yard is Away; the listener set up next handles later
    // changes.
    _initializeLocationList();
    _setupLocationListener();
}

void YardController::resetForSignOut()
{
    yardEquipment.reset();
    equipmentTypeFilter = QString::fromLatin1(kAllTypes);
    bookingRefController = QString();
    // Rereads are dropped before the selection is emptied, so that a late answer does not bring
    // the old record back.
    m_selectedReads.drop();
    selectedYardEq = YardEqDatum{};
    inTransitDebounce.stop();
    inTransitEquipment.drop();
    inTransitEquipment.set({});
    inTransitSearchController = QString();
    selectedYardLocation = CurrentYard::value();
    // The standard entries go back first, then _updateLocationList() adds Away if the current yard
    // still is. The selected yard was set to the current one just above, so the branch there that
    // reloads the inventory is not taken.
    yardLocations = sites::locationOrder();
    _updateLocationList(CurrentYard::value());
    resetSchedule();
    yardTrackList.drop();
    yardTrackList.set({});
}

// --- Inventory ------------------------------------------------------------------

QCoro::Task<void> YardController::getEquipmentYard()
{
    auto load = yardEquipment.loadFirst();
    co_await std::move(load);
}

QCoro::Task<void> YardController::getMoreEqYard()
{
    auto load = yardEquipment.loadMore();
    co_await std::move(load);
}

void YardController::onSearchChangedInbound(QString text)
{
    // The list's timer reloads for a text of 3 characters or more: the
    // changed text, or else the Booking/Ref # text, decides.
    const QString decides = text.size() >= SearchDebounce::kMinLength ? text : bookingRefController.value();
    // With AB in the changed field and BK1234 as the Booking/Ref # text, BK1234 is passed on and
    // the list reloads; with BK there, BK is passed on and is too short for the timer.
    yardEquipment.searchChanged(decides);
}

void YardController::chooseEquipmentType(QString type)
{
    // Set before the launch, since the fetcher takes the type from this property and not from an
    // argument.
    equipmentTypeFilter = std::move(type);
    launch(getEquipmentYard(), QStringLiteral("yard equipment of a type"));
}

void YardController::chooseYardLocation(QString location)
{
    selectedYardLocation = std::move(location);
    launch(getEquipmentYard(), QStringLiteral("yard equipment of a yard"));
}

// The save that led here is already over, so a failed reread must not look like a failed save: it
// is reported and the exception ends here.
QCoro::Task<void> YardController::rereadSelectedAfterSave()
{
    try {
        auto reread = refreshSelectedYeardEq();
        co_await std::move(reread);
    } catch (const std::exception &) {
        reportFailure(std::current_exception(), QStringLiteral("Selected yard equipment"),
                      QStringLiteral("Failed to load yard equipment"));
    }
}

QCoro::Task<void> YardController::refreshSelectedYeardEq()
{
    return m_selectedReads.run();
}

// Called from a member initializer while the controller is being built. The lambdas only keep
// `this` and look at the properties once a reread runs, so each reread uses the selection and
// filters of that moment.
SelectedRefetch<YardEqDatum>::Rules YardController::selectedEquipmentReads()
{
    return {
        .open = [this]() -> std::optional<YardEqDatum> {
            const YardEqDatum &selected = selectedYardEq.value();
            if (selected.equipmentNumber.value_or(QString()).isEmpty())
                return std::nullopt;
            return selected;
        },
        .replace = [this](YardEqDatum row) { selectedYardEq = std::move(row); },
        .identity = sameEquipment(),
        .fetch = [this](YardEqDatum open) {
            // The Booking/Ref # text is left out, unlike in the list's own filter, so a search
            // typed there does not hide the selected unit from its reread.
            YardInventoryFilter filter;
            filter.yardLocation = selectedYardLocation.value();
            filter.equipmentNumber = open.equipmentNumber.value_or(QString());
            filter.equipmentType = equipmentTypeFilter.value();
            return readEquipmentPage(std::move(filter));
        },
        .what = QStringLiteral("the selected yard equipment"),
    };
}

void YardController::_initializeLocationList()
{
    const QString location = CurrentYard::value();
    if (sites::isAway(location)) {
        QStringList locations = yardLocations.value();
        locations.append(QString::fromLatin1(sites::kAway));
        yardLocations = locations;
    }
}

void YardController::_setupLocationListener()
{
    CurrentYard::follow(this, [this](const QString &location) { _updateLocationList(location); });
}

void YardController::_updateLocationList(const QString &location)
{
    const QString away = QString::fromLatin1(sites::kAway);
    const bool isAway = sites::isAway(location);
    // Works on a copy and assigns it once at the end, so observers do not see a half-made list.
    // The contains() test keeps Away from being added twice.
    QStringList locations = yardLocations.value();
    if (isAway && !locations.contains(away))
        locations.append(away);
    else if (!isAway)
        locations.removeAll(away);
    if (locations != yardLocations.value())
        yardLocations = locations;
    // Only a selection of Away follows the current yard. When that goes from Away to BAYSIDE the
    // selection becomes BAYSIDE, while a real yard picked in the selector stays whatever the
    // current yard does.
    if (selectedYardLocation.value() == away && !isAway) {
        selectedYardLocation = location;
        // The inventory shown was of no yard: the new one loads, when the
        // list was loaded at all.
        if (yardEquipment.isLive())
            launch(getEquipmentYard(), QStringLiteral("yard equipment of the new yard"));
    }
}

// --- In transit -------------------------------------------------------------------

void YardController::openInTransit()
{
    // A search still waiting for its timer would otherwise load the list once more after this one.
    inTransitDebounce.stop();
    inTransitSearchController = QString();
    launch(fetchInTransitEquipment(), QStringLiteral("in-transit equipment"));
}

QCoro::Task<void> YardController::fetchInTransitEquipment()
{
    QPointer<YardController> self(this);
    // Begun before the request goes out: when another fetch starts during the wait, this load is
    // no longer current and its late answer is discarded below.
    auto load = inTransitEquipment.begin();
    const QString search = inTransitSearchController.value().trimmed();
    auto call = settle(YardService::getAllEquipmentInTransit(search.isEmpty() ? std::nullopt
                                                                              : std::optional<QString>(search)));
    Settled<YardMoveInTransit> reply = co_await std::move(call);
    // self is tested before anything else because the members used below are gone with the
    // controller.
    if (!self || !load.current())
        co_return;
    if (reply.error) {
        qWarning().noquote() << "Error fetching in-transit equipment: " + scrubbedFailureText(reply.error);
        // No rows of another search stay under this one.
        inTransitEquipment.set({});
        inTransitEquipment.setFailure(
            reportFailure(reply.error, QStringLiteral("In-transit equipment"),
                          QStringLiteral("Failed to load in-transit equipment")));
        co_return;
    }
    inTransitEquipment.set(std::move(reply.value->data));
}

void YardController::onSearchChangedInTransit(QString text)
{
    auto change = inTransitDebounce.changed(std::move(text), /*fieldEmpty=*/false,
                                            [this] { return fetchInTransitEquipment(); });
    launch(std::move(change), QStringLiteral("search in-transit equipment"));
}

QString YardController::inTransitDestination(const InTransitEquipment &row)
{
    // Only an absent toLocation falls back to the current yard. An empty result is refused by
    // completeInTransitMove() with the text for a missing yard.
    if (row.toLocation)
        return *row.toLocation;
    const QString current = CurrentYard::value();
    return CurrentYard::isReal(current) ? current : QString();
}

QCoro::Task<bool> YardController::completeInTransitMove(InTransitEquipment row, QDateTime movementDate,
                                                        QString toLocation)
{
    // An absent value and an empty one are treated alike, so the checks below need only isEmpty().
    const QString from = row.lastYardLocation.value_or(QString());
    const QString number = row.equipmentNumber.value_or(QString());
    if (from.isEmpty()) {
        notices::error(QStringLiteral("Missing from location for this yard move"));
        co_return false;
    }
    if (toLocation.isEmpty()) {
        notices::error(QString::fromLatin1(CurrentYard::kNoYardText));
        co_return false;
    }
    if (number.isEmpty()) {
        notices::error(QStringLiteral("Missing container number for this yard move"));
        co_return false;
    }

    QPointer<YardController> self(this);
    // The request takes a list of numbers; this move always sends exactly one.
    YardMoveCompletion move{{number}, from, movementDate, toLocation};
    auto call = settle(YardService::completeYardMove(std::move(move)));
    Settled<SaveAnswer> answer = co_await std::move(call);
    if (!self)
        co_return false;
    if (answer.error) {
        qWarning().noquote() << "Error completing yard move: " + scrubbedFailureText(answer.error);
        reportFailure(answer.error, QStringLiteral("Error completing in-transit move"));
        co_return false;
    }
    if (answer.value->done) {
        const std::optional<QStringList> messages = answer.value->messages();
        notices::success(messages ? messages->join(QStringLiteral(", ")) : QStringLiteral("Yard move completed"));
    }
    // Reached after a taken move and after a refused one, as a failure has returned above. The
    // reload is not waited for, so the caller gets its result while the list may still be loading.
    launch(fetchInTransitEquipment(), QStringLiteral("in-transit equipment after a yard move"));
    co_return answer.value->done;
}

QCoro::Task<bool> YardController::answerFailedChange(std::exception_ptr failure, QString action, QString equipmentId,
                                                     QString equipmentNumber, ReadBack found, QString what)
{
    // The error is copied out of the handler because co_await may not stand inside a catch block,
    // and the read back below has to wait. An exception of another type leaves this empty and is
    // told as an ordinary failure.
    std::optional<ServiceError> error;
    try {
        std::rethrow_exception(failure);
    } catch (const ServiceError &e) {
        error = e;
    } catch (...) {
    }
    if (!error || !error->outcomeUnknown()) {
        reportFailure(failure, what);
        co_return false;
    }
    // One notice says it all: the call's own dialog would say less.
    notices::holdNotice(error->notice());
    // Logged here and not reported, since reportFailure() would tell the operator a second time
    // beside the popup at the end.
    logFailure(failure, what);
    QPointer<YardController> self(this);
    QString text = ServiceError::outcomeUnknownText(action);
    QString readBack;
    // Without a number there is nothing to search by, so the popup then carries only the text
    // about the unknown outcome.
    if (!equipmentNumber.trimmed().isEmpty()) {
        YardInventoryFilter filter;
        filter.yardLocation = selectedYardLocation.value();
        filter.equipmentNumber = equipmentNumber;
        filter.equipmentType = equipmentTypeFilter.value();
        auto call = settle(readEquipmentPage(std::move(filter)));
        Settled<std::vector<YardEqDatum>> rows = co_await std::move(call);
        // Still true, because the outcome was unknown whether or not the controller survived; no
        // popup is shown in this case.
        if (!self)
            co_return true;
        if (rows.error) {
            readBack = QStringLiteral("It could not be read again: ") + scrubbedFailureText(rows.error);
        } else {
            YardEqDatum asked;
            // An empty id becomes an absent one, so the row is looked for by its number and not by
            // an empty id.
            asked.id = equipmentId.isEmpty() ? std::nullopt : std::optional<QString>(equipmentId);
            asked.equipmentNumber = equipmentNumber;
            // The pointer leads into rows.value, so rows has to outlive each use of it below.
            const YardEqDatum *row = sameRow(*rows.value, asked, sameEquipment());
            if (!row) {
                readBack = QStringLiteral("Read again, ") + equipmentNumber + QStringLiteral(" was not found in ")
                           + selectedYardLocation.value();
            } else {
                readBack = QStringLiteral("Read again, ") + equipmentNumber + QLatin1Char(' ') + found(*row);
                // The details show what was read.
                if (!equipmentId.isEmpty() && selectedYardEq.value().id == std::optional<QString>(equipmentId))
                    selectedYardEq = *row;
            }
        }
    }
    // For a hold this gives, for example, "The server did not answer: the hold may have been
    // saved. Read again, ABCU1234567 2 holds."
    if (!readBack.isEmpty())
        text += QStringLiteral(". ") + readBack + QLatin1Char('.');
    notices::error(text);
    co_return true;
}

QCoro::Task<bool> YardController::selectEquipmentByNumber(QString number)
{
    // This is the list's own search text, so the reload below filters by the number, and the field
    // keeps it even when no row is found.
    eqNoController = number;
    QPointer<YardController> alive(this);
    try {
        auto reload = getEquipmentYard();
        co_await std::move(reload);
    } catch (const std::exception &) {
        // The load has already told the operator, so the failure becomes a plain false here.
        co_return false;
    }
    if (!alive)
        co_return false;
    // Only the page just loaded is looked through, and the number must match exactly, letter case
    // included, unlike in a reread of the selection.
    const auto &rows = yardEquipment.rows();
    const auto found = std::find_if(rows.begin(), rows.end(),
                                    [&number](const YardEqRow &row) { return row.equipmentNumber == number; });
    if (found == rows.end()) {
        notices::error(QStringLiteral("Yard equipment not found"));
        co_return false;
    }
    // The iterator points into the list's rows, so the record is taken at once, with no wait in
    // between that could let a reload replace them.
    selectedYardEq = found->record();
    co_return true;
}

} // namespace yard

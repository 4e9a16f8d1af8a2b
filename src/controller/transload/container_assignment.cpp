// Container assignment of the transload workspace: the equipment that can be
// assigned, the two saves and the refresh after a change reported live.

#include "controller/transload/inbound_transload_controller.h"

#include "net/hub_event_log.h"
#include "net/notices.h"
#include "net/service_error.h"
#include "controller/loading_instruction/loading_instruction_controller.h"
#include "controller/current_yard.h"
#include "controller/section_events.h"
#include "services/transload/container_assignment_service.h"
#include "utils/date_time_utils.h"
#include "utils/json.h"
#include "utils/json_values.h"
#include "utils/launch.h"
#include "utils/settle.h"
#include "utils/clock.h"

#include <QDateTime>
#include <QPointer>

#include <vector>

namespace yard {

namespace {

constexpr QLatin1String kNoGateInDate("Selected equipment has no gate-in date; cannot assign");
constexpr QLatin1String kNoStorageChoice(
    "The loading instruction does not say whether it goes into storage; cannot assign");

// The rows at `positions`, in that order; none (after the popup) when a
// position lies off the list or a row has no gate-in date and `needGateIn`.
std::optional<std::vector<EquipmenetDatum>> pickRows(const EquipementModel &model, const QList<int> &positions,
                                                     bool needGateIn)
{
    std::vector<EquipmenetDatum> rows;
    for (int position : positions) {
        // The bounds are tested first, since the gate-in test after them indexes the same row. A
        // date that is present but not valid counts as missing.
        if (position < 0 || std::size_t(position) >= model.data.size()
            || (needGateIn && (!model.data[std::size_t(position)].inGateDate
                               || !model.data[std::size_t(position)].inGateDate->isValid()))) {
            notices::error(kNoGateInDate);
            // One bad position drops the whole pick, so an assignment is never sent for only part
            // of the chosen rows.
            return std::nullopt;
        }
        rows.push_back(model.data[std::size_t(position)]);
    }
    return rows;
}

// Ends a save whose rows pickRows() turned down. The popup has been shown by then, so this only
// carries the failure to the caller.
[[noreturn]] void refuse()
{
    throw ServiceError(ServiceError::Kind::Local, kNoGateInDate, std::nullopt, true);
}

// The instruction's storage choice, which decides what an assignment sends;
// without it nothing can be sent (after the popup).
bool storageChoiceOf(const LoadingInstructionDatum &instruction)
{
    // Tests whether the choice is present, not whether it is true: false is a valid answer and
    // leads to an outbound assignment.
    if (!instruction.isIntoStorage) {
        notices::error(kNoStorageChoice);
        throw ServiceError(ServiceError::Kind::Local, kNoStorageChoice, std::nullopt, true);
    }
    return *instruction.isIntoStorage;
}

// A refusal the server answered with HTTP 200; its errors were shown.
[[noreturn]] void refused(const AssignmentReply &reply)
{
    throw ServiceError(ServiceError::Kind::Refused, reply.text, 200, true);
}

} // namespace

// Offers the equipment that fits the selected instruction and booking in the current yard. A
// service failure is thrown on to the caller, and the list then stays empty.
QCoro::Task<void> InboundTransloadController::getAllAvailableEquipment()
{
    QPointer<InboundTransloadController> self(this);
    const LoadingInstructionController &chosen = LoadingInstructionController::to();
    const LoadingInstructionDatum instruction = chosen.selectedLoadingInstruction.value();
    if (!instruction.isIntoStorage) {
        // Nothing can be asked for an instruction that does not say where
        // its load goes; what an earlier instruction was offered goes too.
        availableEquipment.drop();
        // The drop above comes first, so that a reply still under way for the earlier instruction
        // can't refill the list emptied here.
        availableEquipment.set(EquipementModel{});
        isAvailableEquipmentEmpty = true;
        co_return;
    }
    auto load = availableEquipment.begin();
    // Emptied only after begin(), so the old rows are gone while the new request runs.
    availableEquipment.set(EquipementModel{});

    const Bookings booking = chosen.selectedBooking.value();
    AvailableEquipmentQuery query;
    query.yardLocation = CurrentYard::value();
    query.isIntoStorage = *instruction.isIntoStorage;
    query.shippingLine = booking.shippingLine.value_or(QString());
    // A size without a code still adds an entry, an empty one, so the query has as many sizes as
    // the booking.
    for (const auto &size : booking.containerSizes)
        query.equipmentSizes << size.code.value_or(QString());
    query.equipmentNumber = availableEquipmentSearchField.value();

    auto call = settle(ContainerAssignmentService::getAvailableEquipment(std::move(query)));
    Settled<EquipementModel> reply = co_await std::move(call);
    if (!self || !load.current())
        co_return;
    if (reply.value) {
        // Read before the move on the next line, which takes the rows out of the reply.
        const bool empty = reply.value->data.empty();
        availableEquipment.set(std::move(*reply.value));
        isAvailableEquipmentEmpty = empty;
    }
    // Thrown only after the test above, so the failure of an overtaken load isn't reported.
    if (reply.error)
        std::rethrow_exception(reply.error);
}

// Also passes whether the stored search text is still empty at this moment, read before the new
// text is handled.
QCoro::Task<void> InboundTransloadController::onSearchChangedAllAvailableEquipment(QString text)
{
    return availableEquipmentSearch.changed(std::move(text), availableEquipmentSearchField.value().isEmpty(),
                                            [this] { return getAllAvailableEquipment(); });
}

// The positions index the available equipment as it is listed now. True means the server took the
// save, false that the controller went away meanwhile; a refusal arrives as an exception.
QCoro::Task<bool> InboundTransloadController::assignContainers(QList<int> positions)
{
    QPointer<InboundTransloadController> self(this);
    LoadingInstructionController &li = LoadingInstructionController::to();
    const LoadingInstructionDatum instruction = li.selectedLoadingInstruction.value();
    // Throws when the instruction has no storage choice, so neither way of saving starts without
    // one.
    if (storageChoiceOf(instruction)) {
        auto storage = assignStorageContainer(std::move(positions));
        co_return co_await std::move(storage);
    }

    // The rows are copied out before the request, because the reloads that follow an assignment or
    // a live change can reorder or replace the list. An outbound assignment needs a gate-in date
    // on each row.
    std::optional<std::vector<EquipmenetDatum>> rows = pickRows(availableEquipment.value(), positions, true);
    if (!rows)
        refuse();
    const QString bookingId = li.selectedBooking.value().id.value_or(QString());
    auto call = ContainerAssignmentService::assignOutboundEquipement(instruction.transloadOrderId.value_or(QString()),
                                                                     bookingId, std::move(*rows));
    const AssignmentReply reply = co_await std::move(call);
    if (!self)
        co_return false;
    // Whatever the server said, what it holds may have changed. A taken
    // save answers at once (its dialog goes) and the reloads follow; a
    // refused one fails after them.
    if (reply.success) {
        launch(reloadAfterOutboundAssignment(), QStringLiteral("reloads after an assignment"));
        co_return true;
    }
    // The reloads are awaited before the refusal is thrown, so the caller learns of it with the
    // lists already brought up to date.
    auto reloads = reloadAfterOutboundAssignment();
    co_await std::move(reloads);
    refused(reply);
}

// The controller is tested again after each wait, since it can go away during any of these steps.
QCoro::Task<void> InboundTransloadController::reloadAfterOutboundAssignment()
{
    // The assigned containers, the ocean bookings, then the booking of the
    // instruction, each after the other.
    QPointer<InboundTransloadController> self(this);
    auto outbound = getOutBoundEquipment();
    co_await std::move(outbound);
    if (!self)
        co_return;
    auto oceanBookings = SectionEvents::to().publish(&SectionEvents::containersAssigned);
    co_await std::move(oceanBookings);
    if (!self)
        co_return;
    auto booking = LoadingInstructionController::to().refreshSelectedBooking();
    co_await std::move(booking);
}

// Only the containers are read again afterwards; the ocean bookings and the selected booking are
// reloaded just for an outbound assignment.
QCoro::Task<bool> InboundTransloadController::assignStorageContainer(QList<int> positions)
{
    QPointer<InboundTransloadController> self(this);
    const LoadingInstructionDatum instruction = LoadingInstructionController::to().selectedLoadingInstruction.value();
    // One assign date for every row of this save.
    const QString assignDate = DateTimeUtils::toUtcString(Clock::nowUtc());
    // Storage rows may lack a gate-in date, so only a position off the list stops this save.
    std::optional<std::vector<EquipmenetDatum>> rows = pickRows(availableEquipment.value(), positions, false);
    if (!rows)
        refuse();
    auto call = ContainerAssignmentService::assignStorageEquipement(
        instruction.transloadOrderId.value_or(QString()), instruction.loadingInstructionId.value_or(QString()),
        std::move(*rows), assignDate, CurrentYard::value());
    const AssignmentReply reply = co_await std::move(call);
    if (!self)
        co_return false;
    if (reply.success) {
        // As with an outbound save, success answers at once and the reload runs on its own, while
        // a refusal waits for the reload.
        launch(getOutBoundEquipment(), QStringLiteral("containers after a storage assignment"));
        co_return true;
    }
    auto outbound = getOutBoundEquipment();
    co_await std::move(outbound);
    refused(reply);
}

// Keeps the order of the list, leaves out rows without a number and names a repeated number once,
// which the before and after comparison relies on.
QStringList InboundTransloadController::availableEquipmentNumbers() const
{
    QStringList numbers;
    for (const EquipmenetDatum &row : availableEquipment.value().data) {
        if (row.equipmentNumber && !numbers.contains(*row.equipmentNumber))
            numbers << *row.equipmentNumber;
    }
    return numbers;
}

// Reloads the list after a live change and records what came and went. With A and B before and B
// and C after, A is logged as assigned and C as unassigned.
QCoro::Task<void> InboundTransloadController::refreshAvailableEquipmentForHubEvent(
    QList<std::optional<QString>> serverArgs)
{
    QPointer<InboundTransloadController> self(this);
    // Must be taken before the reload, which empties the list as it starts.
    const QStringList before = availableEquipmentNumbers();
    // A failed reload throws from here, so no event is recorded for it.
    auto load = getAllAvailableEquipment();
    co_await std::move(load);
    if (!self)
        co_return;
    const QStringList after = availableEquipmentNumbers();

    boost::json::array assigned;
    for (const QString &number : before) {
        if (!after.contains(number))
            assigned.push_back(json::toValue(number));
    }
    boost::json::array unassigned;
    for (const QString &number : after) {
        if (!before.contains(number))
            unassigned.push_back(json::toValue(number));
    }
    boost::json::array args;
    for (const std::optional<QString> &arg : serverArgs)
        args.push_back(json::toValue(arg));
    boost::json::object details;
    details["assigned"] = std::move(assigned);
    details["unassigned"] = std::move(unassigned);
    // Counts distinct equipment numbers and not rows, as both lists come from
    // availableEquipmentNumbers().
    details["availableBefore"] = before.size();
    details["availableAfter"] = after.size();
    details["yardLocation"] = json::toValue(CurrentYard::value());
    // Logged because the search narrows the list: a number can be missing through the search text
    // and not through an assignment.
    details["activeSearch"] = json::toValue(availableEquipmentSearchField.value());
    details["serverArgs"] = std::move(args);
    HubEventLog::record(QStringLiteral("ContainerAssignmentUpdated"), details);
}

// Follows the yard that is current at this call. The returned number identifies the opening and is
// what stopFollowingAssignments() needs to close it.
quint64 InboundTransloadController::followAssignments(AssignmentUpdates::OnUpdated onUpdated)
{
    return m_assignmentUpdates.open(CurrentYard::value(), std::move(onUpdated));
}

void InboundTransloadController::stopFollowingAssignments(quint64 opening)
{
    m_assignmentUpdates.close(opening);
}

} // namespace yard

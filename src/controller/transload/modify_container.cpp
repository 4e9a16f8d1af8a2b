// Changes to the workspace's records: a container's master data from
// "Modify Container", with the container sizes it offers, and the removal of
// a recorded transaction.

#include "controller/transload/inbound_transload_controller.h"

#include "net/failure_report.h"
#include "net/notices.h"
#include "net/service_error.h"
#include "controller/loading_instruction/loading_instruction_controller.h"
#include "controller/terminal/terminal_controller.h"
#include "controller/section_events.h"
#include "services/transload/container_change_service.h"
#include "utils/launch.h"
#include "utils/typed_number.h"

#include <QDebug>
#include <QPointer>

#include <cmath>
#include <exception>
#include <limits>
#include <optional>

namespace yard {

// The door picture is asked for whatever the status, a seal picture only for LOADED, and an
// equipment picture only when a known status differs from the unit's own. With own status EMPTY
// and chosen LOADED the list is CONTAINER DOOR, SEAL NUMBER, LOADED OUTBOUND EQUIPMENT; with both
// LOADED the last one is left out. An unknown chosen status leaves the door alone.
QList<PictureModel> InboundTransloadController::containerPictureSlots(const QString &chosenStatus,
                                                                      const QString &ownStatus)
{
    QList<PictureModel> slots{PictureModel{QStringLiteral("CONTAINER DOOR"), std::nullopt}};
    if (chosenStatus == QLatin1String("LOADED"))
        slots << PictureModel{QStringLiteral("SEAL NUMBER"), std::nullopt};
    const bool known = chosenStatus == QLatin1String("LOADED") || chosenStatus == QLatin1String("PARTIAL")
                       || chosenStatus == QLatin1String("EMPTY");
    // The comparison is case-sensitive, so an own status in other letter case counts as a change
    // and adds the slot.
    if (known && ownStatus != chosenStatus)
        slots << PictureModel{chosenStatus + QStringLiteral(" OUTBOUND EQUIPMENT"), std::nullopt};
    return slots;
}

// Fills the edit fields that adjustContainerSave reads later. It has to run for the container
// about to be edited, or the save would send the size and weights left from the one before. A
// missing weight becomes an empty text, which weightsRefusal accepts as no weight.
void InboundTransloadController::startContainerChanges(const OutboundEquipementDatum &container)
{
    selectedContainerSize = container.equipmentSize.value_or(QString());
    maxWeightField = container.maxWeight ? container.maxWeight->toString() : QString();
    tareWeightField = container.tareWeight ? container.tareWeight->toString() : QString();
}

QCoro::Task<void> InboundTransloadController::getContainerSizes()
{
    QPointer<InboundTransloadController> self(this);
    TerminalController &terminal = TerminalController::to();
    try {
        auto call = terminal.getContainerSizes();
        co_await std::move(call);
        // The controller may be destroyed while the call is suspended, so no member is touched
        // before this test.
        if (!self)
            co_return;
        // Gathered in a local list and assigned once, so the property never holds half a list. A
        // size without an id still takes an entry, as an empty text.
        QStringList ids;
        for (const container_size::ContainerSize &size : terminal.containerSizes.value())
            ids << size.id.value_or(QString());
        containerSizes = ids;
    } catch (...) {
        // The chips keep the sizes they had.
        logFailure(std::current_exception(), QStringLiteral("Container sizes not loaded"));
    }
}

namespace {

// A typed weight: none for an empty field, NaN for a text that is no
// number of at least 0.
std::optional<double> typedWeight(const QString &text)
{
    if (text.trimmed().isEmpty())
        return std::nullopt;
    const std::optional<double> value = typedNumber(text);
    // NaN keeps a rejected text apart from an empty field. It compares false with everything, so
    // callers must test it with std::isnan.
    if (!value || *value < 0)
        return std::numeric_limits<double>::quiet_NaN();
    return value;
}

} // namespace

// Gives the message of the first check that fails, or an empty text when the weights may be saved.
// Both NaN checks must come before the comparison: a NaN would make the negated test true and
// blame the wrong rule.
QString InboundTransloadController::weightsRefusal(const QString &maxWeight, const QString &tareWeight)
{
    const std::optional<double> max = typedWeight(maxWeight);
    const std::optional<double> tare = typedWeight(tareWeight);
    if (max && std::isnan(*max))
        return QStringLiteral("Max Weight must be a number of at least 0");
    if (tare && std::isnan(*tare))
        return QStringLiteral("Tare Weight must be a number of at least 0");
    // Equal weights are refused too: 4000 against 4000 fails, 3999 against 4000 passes. With
    // either field empty there is nothing to compare.
    if (max && tare && !(*tare < *max))
        return QStringLiteral("Tare Weight must be less than Max Weight");
    return QString();
}

// The id and number come from `container`, but the size and weights come from the edit fields. The
// result is true only when the service replied with success; refused weights, a failed call, a
// destroyed controller and an unsuccessful reply all give false.
QCoro::Task<bool> InboundTransloadController::adjustContainerSave(OutboundEquipementDatum container, QString status,
                                                                  QString sealText, QList<PictureModel> pictures,
                                                                  bool refreshTransloadContainers)
{
    QPointer<InboundTransloadController> self(this);
    const QString refusal = weightsRefusal(maxWeightField.value(), tareWeightField.value());
    if (!refusal.isEmpty()) {
        notices::error(refusal);
        co_return false;
    }
    ContainerUpdate update;
    update.equipmentId = container.equipmentId.value_or(QString());
    update.equipmentNumber = container.equipmentNumber.value_or(QString());
    update.equipmentSize = selectedContainerSize.value();
    // The weights go out as the typed text; the numbers parsed in weightsRefusal serve only the
    // check.
    update.maxWeight = maxWeightField.value();
    update.tareWeight = tareWeightField.value();
    update.equipmentStatus = std::move(status);
    update.sealText = std::move(sealText);
    update.pictures = std::move(pictures);

    std::optional<ContainerUpdateReply> reply;
    // The exception is kept instead of handled in the catch, so that one test of `self` covers
    // both outcomes before anything is reported.
    std::exception_ptr failure;
    try {
        auto call = ContainerChangeService::updateEquipment(std::move(update));
        reply = co_await std::move(call);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return false;
    if (failure) {
        // Nothing is refreshed; the dialog stays with what was entered.
        reportFailure(failure, QStringLiteral("Update Equipment"));
        co_return false;
    }
    // The sections that show the unit read it again.
    Q_EMIT SectionEvents::to().containerModified(container.equipmentId.value_or(QString()));
    // A directly connected receiver runs inside the emit and could delete this controller, so the
    // guard is tested again before a member is called.
    if (!self)
        co_return false;
    if (refreshTransloadContainers) {
        // A taken save answers at once (its dialog goes); a refused one
        // after the reload.
        if (reply->success) {
            launch(reloadContainersAfterChange(), QStringLiteral("containers after Update Equipment"));
        } else {
            auto reload = reloadContainersAfterChange();
            co_await std::move(reload);
        }
    }
    // `reply` lives in the coroutine's frame and holds a value here, since a failure returned
    // earlier; no member is read after the awaited reload.
    co_return reply->success;
}

// Standard exceptions end here, so a failed reload cannot replace the save's own result when
// adjustContainerSave awaits this task.
QCoro::Task<void> InboundTransloadController::reloadContainersAfterChange()
{
    try {
        auto reload = getOutBoundEquipment();
        co_await std::move(reload);
    } catch (const std::exception &) {
        // The containers' tab says that its reload failed.
        logFailure(std::current_exception(), QStringLiteral("Containers not reloaded after Update Equipment"));
    }
}

QCoro::Task<bool> InboundTransloadController::removeTransloadTransaction(QString transloadTransactionId)
{
    QPointer<InboundTransloadController> self(this);
    // A copy, so a change of selection during the call cannot alter what this removal refers to.
    const LoadingInstructionDatum instruction = LoadingInstructionController::to().selectedLoadingInstruction.value();
    std::exception_ptr failure;
    try {
        auto call = ContainerChangeService::deleteTransaction(instruction.transloadOrderId.value_or(QString()),
                                                              instruction.loadingInstructionId.value_or(QString()),
                                                              std::move(transloadTransactionId));
        co_await std::move(call);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return false;
    if (failure) {
        reportFailure(failure, QStringLiteral("Delete transaction"));
        co_return false;
    }
    // The dialog goes at once; the transactions are read again after.
    launch(reloadTransactionsAfterDelete(), QStringLiteral("transactions after a delete"));
    co_return true;
}

// Started without anyone awaiting it, so a failed reload is logged here and does not undo the true
// already returned for the delete.
QCoro::Task<void> InboundTransloadController::reloadTransactionsAfterDelete()
{
    try {
        auto reload = getAllTransloadTransaction();
        co_await std::move(reload);
    } catch (const std::exception &) {
        // The transactions' tab says that its reload failed.
        logFailure(std::current_exception(), QStringLiteral("Transactions not reloaded after a delete"));
    }
}

} // namespace yard

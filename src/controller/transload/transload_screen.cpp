// The Transload screen's own loads: the cargo amounts of its inbound card and
// the pictures of its packaging and pallet requirements.

#include "controller/transload/inbound_transload_controller.h"

#include "controller/loading_instruction/loading_instruction_controller.h"
#include "net/notices.h"
#include "controller/task_list/task_list_controller.h"
#include "utils/launch.h"
#include "services/transload/transload_screen_service.h"

#include <QPointer>
#include <QScopeGuard>

namespace yard {

// The old picture is cleared before the request, so a slow or failed load shows none instead of
// the previous one. If A is opened and then B, and A's reply comes last, A's load is no longer
// current and B's picture stays.
QCoro::Task<void> InboundTransloadController::getPackagingPicture(QString packagingId)
{
    QPointer<InboundTransloadController> self(this);
    auto load = packagingPictureLoads.begin(false);
    packagingPicturePath = QString();
    auto call = TransloadScreenService::getPackagingPicture(packagingId);
    const QString address = co_await std::move(call);
    // A reply for an earlier opening, or another instruction, is not this
    // screen's picture.
    if (!self || !load.current())
        co_return;
    packagingPicturePath = address;
}

// Uses the same service call as the packaging picture, but its own load state, so loading one
// picture does not supersede the other.
QCoro::Task<void> InboundTransloadController::getPalletPicture(QString palletId)
{
    QPointer<InboundTransloadController> self(this);
    auto load = palletPictureLoads.begin(false);
    palletPicturePath = QString();
    auto call = TransloadScreenService::getPackagingPicture(palletId);
    const QString address = co_await std::move(call);
    if (!self || !load.current())
        co_return;
    palletPicturePath = address;
}

// With `clearFirst` false the amounts on show stay until a reply replaces them, as
// refreshTransloadScreen wants after a save. Without an inbound selection, or with either id
// missing, no request is made.
QCoro::Task<void> InboundTransloadController::loadSelectedCargoAmounts(bool clearFirst)
{
    QPointer<InboundTransloadController> self(this);
    if (clearFirst) {
        cargoAmount = std::nullopt;
        cargoAmountInitial = std::nullopt;
    }
    const auto &instructions = LoadingInstructionController::to();
    if (instructions.selectionType.value() != LoadingInstructionController::InsSelectionType::inbound)
        co_return;
    const QString equipmentId = TaskListController::to().selectedInboundDatum.value().id.value_or(QString());
    const QString cargoId = instructions.selectedCargo.value().cargoId.value_or(QString());
    if (equipmentId.isEmpty() || cargoId.isEmpty())
        co_return;
    auto load = cargoAmountLoads.begin();
    const std::optional<CargoAmountsReply> amounts =
        co_await TransloadScreenService::getCargoAmountByCargoId(cargoId, equipmentId);
    if (!self || !load.current())
        co_return;
    // Without amounts in the reply both values stay as they were; otherwise they are replaced
    // together.
    if (amounts) {
        cargoAmount = amounts->cargoAmount;
        cargoAmountInitial = amounts->cargoAmountInitial;
    }
}

// True means removed and false means the service refused. No value covers the rest: a missing id,
// a removal of the same unit still running, a failed call or a destroyed controller.
QCoro::Task<std::optional<bool>> InboundTransloadController::removeAssignedContainers(QString equipmentId)
{
    QPointer<InboundTransloadController> self(this);
    if (equipmentId.isEmpty()) {
        notices::error(QStringLiteral("The container has no equipment id; it cannot be removed."));
        co_return std::nullopt;
    }
    // A second request for a unit whose removal is still running ends here without a call; other
    // units can be removed side by side.
    if (m_unassigning.contains(equipmentId))
        co_return std::nullopt;
    m_unassigning.insert(equipmentId);
    // Runs at every exit, also when an await throws. Otherwise the id would stay in the set and
    // block each later removal of that unit. It tests `self` because the coroutine can outlive the
    // controller.
    auto unassigned = qScopeGuard([self, equipmentId] {
        if (self)
            self->m_unassigning.remove(equipmentId);
    });
    const auto &selection = LoadingInstructionController::to();
    const LoadingInstructionDatum instruction = selection.selectedLoadingInstruction.value();
    const QString order = instruction.transloadOrderId.value_or(QString());
    TransloadScreenService::Unassign outcome = TransloadScreenService::Unassign::Failed;
    // An instruction into storage names the unit's assignment by the instruction's id, any other
    // by the selected booking's id.
    if (instruction.isIntoStorage.value_or(false)) {
        outcome = co_await TransloadScreenService::unassignStorageEquipment(
            order, instruction.loadingInstructionId.value_or(QString()), equipmentId);
    } else {
        outcome = co_await TransloadScreenService::unassignOutboundEquipment(
            order, selection.selectedBooking.value().id.value_or(QString()), equipmentId);
    }
    if (!self)
        co_return std::nullopt;
    if (outcome == TransloadScreenService::Unassign::Failed)
        co_return std::nullopt;
    if (outcome == TransloadScreenService::Unassign::Refused)
        co_return false;
    // Not awaited, so the caller gets its answer before the container list is read again.
    launch(getOutBoundEquipment(), QStringLiteral("containers after an unassign"));
    co_return true;
}

} // namespace yard

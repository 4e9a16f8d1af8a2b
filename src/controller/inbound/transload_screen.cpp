// The Transload screen's own loads: the cargo amounts of its inbound card and
// the pictures of its packaging and pallet requirements.

#include "controller/inbound/inbound_transload_controller.h"

#include "controller/loading_instruction_controller.h"
#include "controller/task_list_controller.h"
#include "services/transload_screen_service.h"

#include <QPointer>

namespace yard {

// Empties the path before the wait, so the previous packaging's picture does not stand in for the
// new one while its address is fetched.
QCoro::Task<void> InboundTransloadController::getPackagingPicture(QString packagingId)
{
    QPointer<InboundTransloadController> self(this);
    packagingPicturePath = QString();
    const QString address = co_await TransloadScreenService::getPackagingPicture(packagingId);
    // The controller may be destroyed during the wait; its members must not be touched after that.
    if (!self)
        co_return;
    packagingPicturePath = address;
}

QCoro::Task<void> InboundTransloadController::getPalletPicture(QString palletId)
{
    QPointer<InboundTransloadController> self(this);
    palletPicturePath = QString();
    const QString address = co_await TransloadScreenService::getPackagingPicture(palletId);
    if (!self)
        co_return;
    palletPicturePath = address;
}

// With `clearFirst` both amounts empty at once, even when a check below ends the load without a
// request; without it the old amounts stay until a reply replaces them.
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
    // A missing id reads as an empty string and ends here, before the busy flag is set, so this
    // exit has nothing to clear.
    if (equipmentId.isEmpty() || cargoId.isEmpty())
        co_return;
    isLoadingCargoAmounts = true;
    const std::optional<CargoAmountsReply> amounts =
        co_await TransloadScreenService::getCargoAmountByCargoId(cargoId, equipmentId);
    if (!self)
        co_return;
    // No reply value leaves both amounts as they stand, and the busy flag still clears below.
    if (amounts) {
        cargoAmount = amounts->cargoAmount;
        cargoAmountInitial = amounts->cargoAmountInitial;
    }
    isLoadingCargoAmounts = false;
}

} // namespace yard

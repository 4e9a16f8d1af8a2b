// The save of a bag, big-bag or bulk transaction and what follows it on the
// transload workspace.

#include "config/ui_services.h"
#include "controller/transload/inbound_transload_controller.h"
#include "controller/transload/transaction_follow_ups.h"
#include "controller/loading_instruction/loading_instruction_controller.h"
#include "controller/sidebar/sidebar_controller.h"
#include "services/transload/transload_service.h"
#include "utils/clock.h"
#include "utils/launch.h"
#include "utils/timings.h"

#include <QPointer>


#include <chrono>

namespace yard {

namespace transaction_follow_ups {

void offerRelease(const AddTransactionModel &saved)
{
    if (const auto &offer = uiServices().transactions.releaseOffer)
        offer(saved);
}

} // namespace transaction_follow_ups

namespace {

// The save path's mode: from the source the flow started from and the
// instruction ("IntoStorage" only when the instruction says so exactly).
QString transactionMode()
{
    const LoadingInstructionController &instructions = LoadingInstructionController::to();
    if (instructions.selectionType.value() != LoadingInstructionController::InsSelectionType::inbound)
        return QStringLiteral("FromStorage");
    const std::optional<bool> intoStorage = instructions.selectedLoadingInstruction.value().isIntoStorage;
    return intoStorage.value_or(false) ? QStringLiteral("IntoStorage") : QStringLiteral("FromInbound");
}

// "BAG" gives "Bag", "bgr" gives "Bgr".
QString transactionType(const QString &transloadType)
{
    if (transloadType.isEmpty())
        return transloadType;
    return transloadType.left(1).toUpper() + transloadType.mid(1).toLower();
}

} // namespace

namespace {

// Sends the transaction; once the server took it: the screen that saved
// (`origin`, when it is still on top) closes, the containers reload, the
// cargo amounts reload a moment later and the release may be offered.
QCoro::Task<void> saveAndFollowUp(QPointer<InboundTransloadController> self, AddTransactionModel model, QString type)
{
    const SidebarController::ScreenId origin =
        Registry::instance().has<SidebarController>() ? SidebarController::to().topScreenId() : 0;
    auto call = TransloadService::saveTransaction(model, transactionMode(), type);
    co_await std::move(call);
    if (!self)
        co_return;
    if (origin != 0)
        SidebarController::to().popScreen(origin);
    launch(self->getOutBoundEquipment(), QStringLiteral("container reload after a transaction"));
    launch(self->refreshTransloadScreen(), QStringLiteral("cargo amounts after a transaction"));
    transaction_follow_ups::offerRelease(model);
}

} // namespace

QCoro::Task<void> InboundTransloadController::saveBagBgrTransaction(AddTransactionModel model, QString transloadType)
{
    return saveAndFollowUp(QPointer<InboundTransloadController>(this), std::move(model),
                           transactionType(transloadType));
}

QCoro::Task<void> InboundTransloadController::blkTransload(AddTransactionModel model)
{
    return saveAndFollowUp(QPointer<InboundTransloadController>(this), std::move(model), QStringLiteral("Blk"));
}

QCoro::Task<void> InboundTransloadController::refreshTransloadScreen()
{
    QPointer<InboundTransloadController> self(this);
    auto delay = Clock::pause(Timings::current().transactionRefreshDelayMs);
    co_await std::move(delay);
    if (!self)
        co_return;
    auto load = loadSelectedCargoAmounts(false);
    co_await std::move(load);
}

} // namespace yard

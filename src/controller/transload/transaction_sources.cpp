// The material inventory and the packaging issue choices the transaction
// screens offer.

#include "controller/transload/inbound_transload_controller.h"

#include "controller/load_state.h"
#include "controller/current_yard.h"
#include "services/transload/transload_service.h"
#include "utils/settle.h"

#include <QDebug>
#include <QPointer>

namespace yard {

namespace {

// The loads of one value of the controller: a newer load of the same value
// supersedes the one still running. Created with the controller's first
// load of that value and owned by the controller.
OwnedLoadState<InboundTransloadController> &loadsOf(InboundTransloadController &controller, const QString &name)
{
    using Loads = OwnedLoadState<InboundTransloadController>;
    if (auto *loads = controller.findChild<LoadState *>(name, Qt::FindDirectChildrenOnly))
        return *static_cast<Loads *>(loads);
    auto *loads = new Loads(&controller);
    loads->setObjectName(name);
    return *loads;
}

} // namespace

QCoro::Task<void> InboundTransloadController::getMaterialInventory(QString itemId, QString kind)
{
    QPointer<InboundTransloadController> self(this);
    bagInventory = MaterialInventory{};
    palletInventory = MaterialInventory{};
    QProperty<MaterialInventory> *target = kind == QLatin1String("pallet") ? &palletInventory
                                         : kind == QLatin1String("bag")    ? &bagInventory
                                                                           : nullptr;
    if (!target)
        co_return;

    auto load = loadsOf(*this, QStringLiteral("inventory:") + kind).begin();
    auto call = settle(TransloadService::getMaterialInventory(
        {true, std::move(itemId), CurrentYard::value()}));
    Settled<MaterialInventory> reply = co_await std::move(call);
    if (!self || !load.current())
        co_return;
    if (reply.value) {
        qDebug().noquote() << "Material inventory" << kind << "loaded:" << reply.value->data.size() << "records";
        *target = std::move(*reply.value);
    }
    // A failure has told the operator; the inventory stays empty.
}

QCoro::Task<void> InboundTransloadController::getPackagingIssues()
{
    QPointer<InboundTransloadController> self(this);
    packagingIssues = QList<ConfigCache>();
    auto load = loadsOf(*this, QStringLiteral("packagingIssues")).begin();
    auto call = settle(TransloadService::getConfigCache(QString::fromLatin1(TransloadService::kPackagingIssuePath)));
    Settled<QList<ConfigCache>> reply = co_await std::move(call);
    if (!self || !load.current())
        co_return;
    if (reply.value)
        packagingIssues = std::move(*reply.value);
    // A failure has told the operator; the choices stay empty.
}

} // namespace yard

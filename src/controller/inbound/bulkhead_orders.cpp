// The transload orders of the Tags & Bulkhead list.

#include "controller/inbound/inbound_transload_controller.h"

#include "config/service_error.h"
#include "services/bulkhead_service.h"
#include "utils/settle.h"

#include <QDebug>
#include <QPointer>

namespace yard {

// Runs as a coroutine that may outlast its controller or be overtaken by a later load. Both are
// tested right after the wait, so an outdated reply changes neither the list nor the failure text.
QCoro::Task<void> InboundTransloadController::getAllTransloadOrders()
{
    QPointer<InboundTransloadController> self(this);
    auto load = transloadOrderLoads.begin();
    TransloadOrderFilter filter{bookingNumberSearchField.value(), storageNumberSearchField.value()};
    auto call = settle(BulkheadService::fetchAllTransloadOrder(std::move(filter)));
    Settled<AllTransloadOrder> reply = co_await std::move(call);
    if (!self || !load.current())
        co_return;
    if (reply.value) {
        // The list is stored before the signal, so that listeners read the new orders.
        transloadOrders = std::move(*reply.value);
        Q_EMIT transloadOrderLoads.changed();
        co_return;
    }
    QString text;
    // Rethrowing the stored error lets its type pick the text: a ServiceError gives its own
    // text(), other standard exceptions what().
    try {
        std::rethrow_exception(reply.error);
    } catch (const ServiceError &e) {
        text = e.text();
    } catch (const std::exception &e) {
        text = QString::fromUtf8(e.what());
    } catch (...) {
        text = QStringLiteral("unknown failure");
    }
    qWarning().noquote() << "Error fetching transload orders: " + text;
    transloadOrderLoads.setFailure(text);
}

} // namespace yard

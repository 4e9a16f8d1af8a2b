// The transload orders of the Tags & Bulkhead list.

#include "controller/transload/inbound_transload_controller.h"

#include "net/service_error.h"
#include "services/print/bulkhead_service.h"
#include "utils/redaction.h"
#include "utils/settle.h"

#include <QDebug>
#include <QPointer>

namespace yard {

// Both search fields go into the filter before the wait, so text typed while the reply is under
// way doesn't change this request.
QCoro::Task<void> InboundTransloadController::getAllTransloadOrders()
{
    QPointer<InboundTransloadController> self(this);
    auto load = transloadOrders.begin();
    TransloadOrderFilter filter{bookingNumberSearchField.value(), storageNumberSearchField.value()};
    auto call = settle(BulkheadService::fetchAllTransloadOrder(std::move(filter)));
    Settled<AllTransloadOrder> reply = co_await std::move(call);
    // Members may be touched only after this test: the controller can be gone, or a later load can
    // have taken over the list.
    if (!self || !load.current())
        co_return;
    if (reply.value) {
        transloadOrders.set(std::move(*reply.value));
        co_return;
    }
    const QString text = ServiceError::textOf(reply.error);
    // The log gets the scrubbed text, while the list below keeps the full one for display.
    qWarning().noquote() << "Error fetching transload orders: " + redaction::scrubText(text);
    transloadOrders.setFailure(text);
}

} // namespace yard

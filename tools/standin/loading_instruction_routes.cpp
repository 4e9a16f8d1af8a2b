// Loading instructions of an inbound unit, a storage cargo or a transload
// order, answered as one page in the usual envelope. The bookings seeded
// here are read through the transload routes.

#include "loading_instruction_data.h"
#include "standin_server.h"
#include "task_list_data.h"

#include <boost/json/array.hpp>

#include <QPointer>

namespace yard::standin {

namespace {

// Reads the page size from the query. A missing, non-numeric or out-of-range value falls back to
// 21 instead of failing: 500 is accepted, while 0, 501 and "abc" all give 21. The result is
// therefore at least 1.
int perPageOf(const StandinCall &call)
{
    bool ok = false;
    const int perPage = call.request.query.queryItemValue(QStringLiteral("perPage")).toInt(&ok);
    return ok && perPage >= 1 && perPage <= 500 ? perPage : 21;
}

ServedReply envelope(const QList<boost::json::object> &rows, int perPage)
{
    boost::json::array data;
    for (const auto &row : rows) {
        // The limit is tested before each push, and totalCount below still counts every row. With
        // 30 rows and a limit of 21, data holds the first 21 and totalCount says 30.
        if (int(data.size()) >= perPage)
            break;
        data.push_back(row);
    }
    return jsonReply(200, boost::json::object{{"success", true},
                                              {"errors", boost::json::array{}},
                                              {"messages", boost::json::array{}},
                                              {"totalCount", std::int64_t(rows.size())},
                                              {"data", std::move(data)}});
}

ServedReply instructions(LoadingInstructionStore &store, const StandinCall &call)
{
    const auto body = parseObject(call.request.body);
    if (!body)
        return errorReply(400, QStringLiteral("The body must be a JSON object."));
    QStringList orders;
    bool onlyAdditional = false;
    // The keys are tried in this order and the first one found decides; the others are then
    // ignored. An id the store doesn't know gives no orders, so the reply is a success with empty
    // data, not an error.
    if (const auto inbound = textAt(*body, "inboundEquipmentId")) {
        orders = store.ordersOfInbound.value(*inbound);
    } else if (const auto storage = textAt(*body, "storageEquipmentId")) {
        orders = store.ordersOfStorage.value(*storage);
    } else if (const auto order = textAt(*body, "transloadOrderId")) {
        orders = QStringList{*order};
        const auto *flag = body->if_contains("additionalServiceRequired");
        // The filter applies only when asking by transload order, and only a JSON true switches it
        // on; the string "true" or the number 1 leaves every row in.
        onlyAdditional = flag && flag->is_bool() && flag->get_bool();
    } else {
        return errorReply(400, QStringLiteral("Name an inbound equipment, a storage or a transload order."));
    }
    QList<boost::json::object> rows;
    for (const QString &order : orders) {
        // Rows follow the order of the ids and, within an order, the stored order. An order listed
        // twice would contribute its rows twice.
        for (const auto &row : store.instructionsByOrder.value(order)) {
            if (onlyAdditional) {
                const auto *flag = row.if_contains("additionalServiceRequired");
                if (!flag || !flag->is_bool() || !flag->get_bool())
                    continue;
            }
            rows.append(row);
        }
    }
    return envelope(rows, perPageOf(call));
}

} // namespace

void addLoadingInstructionRoutes(StandinServer &server)
{
    // The server is the QObject parent, so it owns the store and deletes it. Seeding reads the
    // task lists' rows, so they must exist before this function runs.
    auto *store = new LoadingInstructionStore(&server);
    store->seed(taskListStore(server));
    QPointer<LoadingInstructionStore> guard(store);
    // Adapts a handler that takes the store by reference to the signature a route expects. The
    // guard is captured by value and becomes null once the store is destroyed, so a late call gets
    // a 503 instead of a dangling reference.
    const auto bind = [guard](ServedReply (*handler)(LoadingInstructionStore &, const StandinCall &)) {
        return [guard, handler](const StandinCall &call, StandinData &) {
            if (!guard)
                return errorReply(503, QStringLiteral("The loading instructions are not available."));
            return handler(*guard, call);
        };
    };
    server.addRoute("POST", QStringLiteral("/LoadingInstruction/GetAllLoadingInstruction"),
                    StandinServer::Access::SignedIn, bind(instructions));
    // The bookings of these orders are served by the transload routes, which
    // keep them together with the containers assigned to them.
}

} // namespace yard::standin

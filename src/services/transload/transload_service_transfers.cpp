// The two transfers out of temporary storage: into permanent storage, and
// loaded out onto an outbound container.

#include "services/transload/transload_service.h"

#include "net/notices.h"
#include "net/service_call.h"
#include "utils/json.h"

#include <QStringList>

#include <optional>

namespace yard {

namespace {

// Notes of blanks only become null, and "  two torn bags " is sent as "two torn bags".
boost::json::value notesValue(const QString &notes)
{
    const QString trimmed = notes.trimmed();
    return trimmed.isEmpty() ? boost::json::value(nullptr) : json::toValue(trimmed);
}

// Keeps the order and any duplicates of the ids; an empty list is sent as [] and not as null.
boost::json::value idList(const QStringList &ids)
{
    boost::json::array list;
    for (const QString &id : ids)
        list.emplace_back(json::toValue(id));
    return list;
}

// Shared end of both transfers. The result is never false: a failed save leaves as an exception
// from the co_await, so callers must catch to notice it. The body and the rules are taken by value
// because the coroutine keeps them while it waits.
QCoro::Task<bool> putSave(const char *endpoint, QByteArray body, CallRules rules)
{
    auto call = service_call::send(makeRequest("PUT", QString::fromLatin1(endpoint), {}, std::move(body)),
                                   std::move(rules));
    co_await std::move(call);
    // Reached only when the send did not throw, so the success popup cannot follow a refusal.
    notices::success(QStringLiteral("Successfully saved"));
    co_return true;
}

} // namespace

// Not a coroutine itself: it builds the body at once and hands back putSave's task, which owns the
// serialized text, so the local object may end with this call.
QCoro::Task<bool> TransloadService::moveTemporaryToPermanentStorage(QStringList temporaryTransactionIds, TransferBy by)
{
    boost::json::object body;
    body["temporaryTransactionIdList"] = idList(temporaryTransactionIds);
    // The target is a fixed id and not a parameter, since this move has no real container to
    // choose.
    body["outboundEquipmentId"] = outbound_equipment_model::kWarehouseEquipmentId;
    // Without a crew member the key is still sent, with null as its value.
    body["employee"] = by.employee ? boost::json::value(by.employee->toJson()) : boost::json::value(nullptr);
    body["notes"] = notesValue(by.notes);
    // The errors in their bracketed list form: Failed: "[E1, E2]".
    return putSave(kMoveToPermanentStoragePath, json::serialize(body), call_rules::saveEnvelope([](const QStringList &errors) {
                       return QStringLiteral("[") + errors.join(QStringLiteral(", ")) + QStringLiteral("]");
                   }));
}

QCoro::Task<bool> TransloadService::saveTemporaryStorageToOutbound(TemporaryLoadOut loadOut)
{
    boost::json::object body;
    body["temporaryTransactionIdList"] = idList(loadOut.temporaryTransactionIds);
    body["bookingId"] = json::toValue(loadOut.bookingId);
    body["outboundEquipmentId"] = json::toValue(loadOut.outboundEquipmentId);
    // The key is singular but carries the whole list of seal numbers, [] when there are none.
    body["sealNumber"] = idList(loadOut.sealNumbers);
    body["isOutboundEquipmentLoaded"] = loadOut.isOutboundEquipmentLoaded;
    body["employee"] =
        loadOut.by.employee ? boost::json::value(loadOut.by.employee->toJson()) : boost::json::value(nullptr);
    body["notes"] = notesValue(loadOut.by.notes);
    // The errors joined: Failed: "E1, E2".
    return putSave(kLoadOutTemporaryPath, json::serialize(body),
                   call_rules::saveEnvelope());
}

} // namespace yard

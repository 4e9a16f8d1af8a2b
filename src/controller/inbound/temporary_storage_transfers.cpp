// The transfers out of temporary storage and the booking search of the
// load-out screen.

#include "config/notices.h"
#include "controller/equipment_check_controller.h"
#include "controller/inbound/inbound_transload_controller.h"
#include "controller/sidebar_controller.h"
#include "controller/task_list_controller.h"
#include "services/transload_service.h"
#include "utils/json.h"
#include "utils/launch.h"

#include <QPointer>

namespace yard {

namespace {

constexpr auto kNoEmployeeText = "Please select at least one employee for inspection.";

// The first selected crew member as {profileId, userId, name}; none when no
// one is selected.
std::optional<boost::json::value> firstEmployee()
{
    InspectionController &inspection = InspectionController::to();
    const QStringList selected = inspection.selectedEmployees.value();
    if (selected.isEmpty())
        return std::nullopt;
    const json::array payload = inspection.employeeListPayload(selected);
    // Calling front() on an empty array is undefined, so an empty payload also counts as no
    // employee.
    if (payload.empty())
        return std::nullopt;
    return payload.front();
}

// Notes are trimmed, and blank ones are sent as JSON null: "  ok " becomes "ok", while "   "
// becomes null.
boost::json::value notesValue(const QString &notes)
{
    const QString trimmed = notes.trimmed();
    return trimmed.isEmpty() ? boost::json::value(nullptr) : json::toValue(trimmed);
}

// Keeps order and duplicates. An empty list gives an empty array, not null. Seal numbers go
// through here as well as transaction ids.
boost::json::value idList(const QStringList &ids)
{
    boost::json::array list;
    for (const QString &id : ids)
        list.emplace_back(json::toValue(id));
    return list;
}

// After a done transfer: its screen closes, when it is still the one shown,
// and the list it came from reloads.
void finishTransfer(quint64 origin)
{
    SidebarController::to().popScreen(origin);
    // The reload is launched, not awaited, so the save that calls this reports its result without
    // waiting for the list.
    launch(TaskListController::to().temporaryStorage.loadFirst(), QStringLiteral("temporary-storage reload"));
}

} // namespace

// The target is the fixed warehouse id instead of a container chosen by the operator, and no
// booking, seal or loaded flag is sent.
boost::json::object InboundTransloadController::moveToPermanentStorageBody(const QString &notes,
                                                                            const QStringList &temporaryTransactionIds) const
{
    boost::json::object body;
    body["temporaryTransactionIdList"] = idList(temporaryTransactionIds);
    body["outboundEquipmentId"] = kWarehouseEquipmentId;
    // Becomes null when no crew is selected. The two save methods stop before building a body in
    // that case.
    body["employee"] = firstEmployee().value_or(boost::json::value(nullptr));
    body["notes"] = notesValue(notes);
    return body;
}

// Unlike the move to permanent storage, this names the booking and the outbound container, and
// adds the seals and whether the container is loaded.
boost::json::object InboundTransloadController::loadOutBody(const QString &bookingId, bool isOutboundEquipmentLoaded,
                                                            const QString &notes, const QString &outboundEquipmentId,
                                                            const QStringList &temporaryTransactionIds,
                                                            const QStringList &sealNumbers) const
{
    boost::json::object body;
    body["temporaryTransactionIdList"] = idList(temporaryTransactionIds);
    body["bookingId"] = json::toValue(bookingId);
    body["outboundEquipmentId"] = json::toValue(outboundEquipmentId);
    body["sealNumber"] = idList(sealNumbers);
    body["isOutboundEquipmentLoaded"] = isOutboundEquipmentLoaded;
    body["employee"] = firstEmployee().value_or(boost::json::value(nullptr));
    body["notes"] = notesValue(notes);
    return body;
}

// Gives whether the service reported the move as saved. The screen closes and the list reloads
// only on success, so after a failure the operator still has the inputs.
QCoro::Task<bool> InboundTransloadController::moveTemporaryToPermanentStorage(QString notes,
                                                                              QStringList temporaryTransactionIds,
                                                                              quint64 origin)
{
    // Checked before anything is sent. There is no wait between this test and the building of the
    // body, so both see the same crew selection.
    if (!firstEmployee()) {
        notices::error(QString::fromLatin1(kNoEmployeeText));
        co_return false;
    }
    QPointer<InboundTransloadController> self(this);
    auto call = TransloadService::moveTemporaryToPermanentStorage(moveToPermanentStorageBody(notes, temporaryTransactionIds));
    const bool saved = co_await std::move(call);
    // If the controller went away during the wait, the closing steps are skipped, but the caller
    // still gets the true result.
    if (saved && self)
        finishTransfer(origin);
    co_return saved;
}

// Follows the same steps as moveTemporaryToPermanentStorage(), except that the body is handed to
// the service as serialized JSON text.
QCoro::Task<bool> InboundTransloadController::saveTemporaryStorageToOutbound(QString bookingId,
                                                                            bool isOutboundEquipmentLoaded,
                                                                            QString notes, QString outboundEquipmentId,
                                                                            QStringList temporaryTransactionIds,
                                                                            QStringList sealNumbers, quint64 origin)
{
    if (!firstEmployee()) {
        notices::error(QString::fromLatin1(kNoEmployeeText));
        co_return false;
    }
    QPointer<InboundTransloadController> self(this);
    // Built before the wait, so the request holds the crew selected when the operator saved, even
    // if the selection changes while it is under way.
    const boost::json::object body = loadOutBody(bookingId, isOutboundEquipmentLoaded, notes, outboundEquipmentId,
                                                 temporaryTransactionIds, sealNumbers);
    auto call = TransloadService::saveTemporaryStorageToOutbound(json::serialize(body));
    const bool saved = co_await std::move(call);
    if (saved && self)
        finishTransfer(origin);
    co_return saved;
}

// Not a coroutine itself: it hands back the task made by bookingSearch, and the caller has to
// await or launch that one.
QCoro::Task<void> InboundTransloadController::onSearchChangedBooking(QString text, QString transloadOrderId)
{
    // The lambda holds its own copy of the order id, because the parameter is gone once this
    // function returns and the fetch may run later.
    return bookingSearch.changed(std::move(text), bookingSearchField.value().isEmpty(),
                                 [this, transloadOrderId] { return getTransloadBooking(transloadOrderId); });
}

} // namespace yard

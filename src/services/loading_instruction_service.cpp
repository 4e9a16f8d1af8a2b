/*
 * Fetches loading instructions and bookings as coroutines that each build a JSON body and a query,
 * then await service_call::fetch for the typed model. Both pass listRules, which decides how a
 * failure is worded for the thrown error and for the popup.
 */
#include "services/loading_instruction_service.h"

#include "config/service_call.h"
#include "utils/json.h"

#include <QUrlQuery>

namespace yard {

namespace {

// A refused status shows `failedText`; an unreadable reply tells nothing
// here (the caller does) and fails with the reader's reason.
CallRules listRules(QString failedText)
{
    // The lambda keeps its own copy of failedText because it is called after this function has
    // returned. For a refused status 404 the error reads "Failed to load data, status code: 404"
    // and the popup shows failedText; for other kinds the second text is empty.
    CallRules rules;
    rules.word = [failedText](const CallFailure &failure) {
        if (failure.kind == ServiceError::Kind::Status)
            return CallWording{QStringLiteral("Failed to load data, status code: %1").arg(failure.status), failedText};
        return CallWording{failure.reason, QString()};
    };
    return rules;
}

} // namespace

QCoro::Task<LoadingInstructionModel> LoadingInstructionService::getLoadingInstructions(LoadingInstructionQuery instructionsOf)
{
    boost::json::object body;
    // One id key is sent, picked by `by`; the additional-service flag goes only with a transload
    // order.
    switch (instructionsOf.by) {
    case LoadingInstructionQuery::By::InboundEquipment:
        body["inboundEquipmentId"] = json::toValue(instructionsOf.id);
        break;
    case LoadingInstructionQuery::By::StorageEquipment:
        body["storageEquipmentId"] = json::toValue(instructionsOf.id);
        break;
    case LoadingInstructionQuery::By::TransloadOrder:
        body["transloadOrderId"] = json::toValue(instructionsOf.id);
        body["additionalServiceRequired"] = true;
        break;
    }
    QUrlQuery query;
    // A single page of 100 is asked for, and nothing here requests a second one.
    query.addQueryItem(QStringLiteral("perPage"), QStringLiteral("100"));
    auto call = service_call::fetch<LoadingInstructionModel>(
        service_call::request("POST", QStringLiteral("/LoadingInstruction/GetAllLoadingInstruction"), query,
                              json::serialize(body)),
        listRules(QString::fromLatin1(kInstructionsFailedText)));
    co_return co_await std::move(call);
}

QCoro::Task<BookingModel> LoadingInstructionService::getBookings(QString transloadOrderId,
                                                                 std::optional<QString> bookingNumber)
{
    boost::json::object body;
    body["transloadOrderId"] = json::toValue(transloadOrderId);
    // No number means no key, which leaves the transload order as the only filter.
    if (bookingNumber)
        body["bookingNumber"] = json::toValue(*bookingNumber);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("perPage"), QStringLiteral("100"));
    query.addQueryItem(QStringLiteral("sortColumn"), QStringLiteral("Priority"));
    auto call = service_call::fetch<BookingModel>(
        service_call::request("POST", QStringLiteral("/TransloadOrder/GetAllTransloadBooking"), query,
                              json::serialize(body)),
        listRules(QString::fromLatin1(kBookingsFailedText)));
    co_return co_await std::move(call);
}

} // namespace yard

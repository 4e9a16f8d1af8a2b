/*
 * Builds the JSON bodies for the loading-instruction and booking lists and sends both through
 * postList, which adds the query, makes the call and reads the reply into the asked model. The two
 * public methods are not coroutines themselves: they fill the body and hand back postList's task.
 */
#include "services/loading_instruction/loading_instruction_service.h"

#include "net/service_call.h"
#include "utils/json.h"

#include <QUrlQuery>

namespace yard {

namespace {

// POSTs `body` with perPage=100 (and the further query items) and reads
// the reply into the list.
template <typename Model>
QCoro::Task<Model> postList(QString path, boost::json::object body, const char *failedText,
                            QList<std::pair<QString, QString>> moreQuery = {})
{
    // The path, body and extra items are taken by value, so this coroutine owns them after the
    // calling method has returned. One page of 100 is requested and no further page is fetched.
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("perPage"), QStringLiteral("100"));
    for (const auto &[name, value] : moreQuery)
        addQueryText(query, name, value);
    auto call = service_call::fetch<Model>(makeRequest("POST", path, query, json::serialize(body)),
                                           call_rules::load(QString::fromLatin1(failedText)));
    co_return co_await std::move(call);
}

} // namespace

QCoro::Task<LoadingInstructionModel> LoadingInstructionService::getLoadingInstructions(LoadingInstructionQuery instructionsOf)
{
    boost::json::object body;
    // The body names one kind of owner only, chosen by `by`; only a transload order also sends the
    // additional-service flag.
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
    return postList<LoadingInstructionModel>(QStringLiteral("/LoadingInstruction/GetAllLoadingInstruction"),
                                             std::move(body), kInstructionsFailedText);
}

QCoro::Task<BookingModel> LoadingInstructionService::getBookings(QString transloadOrderId,
                                                                 std::optional<QString> bookingNumber)
{
    boost::json::object body;
    body["transloadOrderId"] = json::toValue(transloadOrderId);
    // Without a number the key is left out altogether; a number that is set but empty is still
    // sent.
    if (bookingNumber)
        body["bookingNumber"] = json::toValue(*bookingNumber);
    return postList<BookingModel>(QStringLiteral("/TransloadOrder/GetAllTransloadBooking"), std::move(body),
                                  kBookingsFailedText, {{QStringLiteral("sortColumn"), QStringLiteral("Priority")}});
}

} // namespace yard

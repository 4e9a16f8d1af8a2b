/*
 * Loads the lists of the transload workspace: inbound equipment, incomplete pallets, bookings,
 * outbound containers and transactions. Each method fills a JSON body, posts it through postJson
 * with the paging in the URL, and awaits service_call::fetch, which gives back the typed record.
 * The CallRules passed along decide how a failure is worded and whether the operator sees a popup.
 * The first two loads stay quiet and leave the telling to the caller, the bookings and containers
 * show a notice, and the transactions add a second notice in their own catch blocks. No state is
 * kept between calls.
 */
#include "services/transload_service.h"

#include "config/notices.h"
#include "config/service_call.h"
#include "utils/json.h"

#include <QStringList>
#include <QUrlQuery>

namespace yard {

namespace {

// The items are added in the order given, so {{"perPage", 1000}, {"page", 1}} becomes
// perPage=1000&page=1.
QUrlQuery pagedQuery(std::initializer_list<std::pair<const char *, int>> items)
{
    QUrlQuery query;
    for (const auto &[name, value] : items)
        query.addQueryItem(QString::fromLatin1(name), QString::number(value));
    return query;
}

// Splits a call in two: the search values go into the body, the paging into the URL.
HttpRequest postJson(const char *endpoint, const boost::json::object &body, QUrlQuery query)
{
    return service_call::request("POST", QString::fromLatin1(endpoint), std::move(query), json::serialize(body));
}

QString statusText(const QString &prefix, int status)
{
    return prefix + QString::number(status);
}

// The reply's `errors` as one text: list entries joined with ", ", a text
// as it is; nothing readable gives "".
QString errorsText(const QByteArray &body)
{
    const std::optional<boost::json::value> document = json::tryParse(body);
    if (!document || !document->is_object())
        return QString();
    const boost::json::value *errors = document->get_object().if_contains("errors");
    // Only an absent key ends here; a present value that is no list goes to displayText at the
    // end.
    if (!errors)
        return QString();
    // ["Closed", "No cargo"] gives "Closed, No cargo", and an empty list gives "".
    if (errors->is_array()) {
        QStringList parts;
        for (const auto &entry : errors->get_array())
            parts << json::displayText(entry);
        return parts.join(QStringLiteral(", "));
    }
    return json::displayText(*errors);
}

// Every refusal of an envelope fetch fails with the one refusal text, an
// unreadable record with the reader's reason; nothing is told here: the
// caller tells.
CallRules quietEnvelope(QString prefix)
{
    // The prefix is captured by value, since the rules outlive this function and are used only
    // when the call fails. The second field of each wording, the popup text, stays empty.
    CallRules rules;
    rules.envelope = true;
    rules.word = [prefix](const CallFailure &failure) {
        // An unreadable record is worded by its reason, as a status code would not explain it. A
        // reply refused for its `success` does carry the code, so its text can end in "status
        // code: 200".
        if (failure.kind == ServiceError::Kind::Parse)
            return CallWording{failure.reason, QString()};
        return CallWording{statusText(prefix, failure.status), QString()};
    };
    return rules;
}

// A refused status shows `statusNotice`; an unreadable reply shows "Failed to
// read data <path>" and fails with the reader's reason.
CallRules shownRules(QString path, QString statusPrefix, std::function<QString(const CallFailure &)> statusNotice)
{
    // Unlike quietEnvelope this does not ask for the envelope check, which is why a booking reply
    // with status 200 is accepted whatever its `success` says.
    CallRules rules;
    rules.word = [path, statusPrefix, statusNotice](const CallFailure &failure) {
        // Only a status failure calls `statusNotice`, so a notice built from the server's errors
        // is never made from a reply that arrived with a good status.
        if (failure.kind == ServiceError::Kind::Status)
            return CallWording{statusText(statusPrefix, failure.status), statusNotice(failure)};
        const QString unread = QStringLiteral("Failed to read data ") + path;
        // The thrown text carries the reason, while the popup names only the path.
        return CallWording{unread + QStringLiteral(": ") + failure.reason, unread};
    };
    return rules;
}

} // namespace

// Awaits a quiet fetch, so a caller that wants the operator to know of a failure has to show it.
// The whole result is asked for as one page of up to 10000 entries.
QCoro::Task<AllInbound> TransloadService::getAllInbound(InboundQuery query)
{
    boost::json::object body;
    body["transloadOrderId"] = json::toValue(query.transloadOrderId);
    body["loadingInstructionId"] = json::toValue(query.loadingInstructionId);
    body["loadingInstructionStorageNumber"] = json::toValue(query.loadingInstructionStorageNumber);
    auto call = service_call::fetch<AllInbound>(postJson(kAllInboundPath, body, pagedQuery({{"page", 1}, {"perPage", 10000}})),
                                                quietEnvelope(QStringLiteral("Failed to load Inventory data, status code: ")));
    co_return co_await std::move(call);
}

// Works as getAllInbound does, with the cargo's properties as search values. The key names are
// written out here, so a renamed member of the query does not change what is sent.
QCoro::Task<IncompletePallet> TransloadService::getAllIncompletePallet(IncompletePalletQuery query)
{
    boost::json::object body;
    body["shipper"] = json::toValue(query.shipper);
    body["commodityName"] = json::toValue(query.commodityName);
    body["grade"] = json::toValue(query.grade);
    body["packagingCapacity"] = json::toValue(query.packagingCapacity);
    body["packagingAmount"] = json::toValue(query.packagingAmount);
    body["weightUnit"] = json::toValue(query.weightUnit);
    body["yardLocation"] = json::toValue(query.yardLocation);
    auto call = service_call::fetch<IncompletePallet>(
        postJson(kIncompletePalletsPath, body, pagedQuery({{"page", 1}, {"perPage", 10000}})),
        quietEnvelope(QStringLiteral("Failed to load GetAllIncompletePallets data, status code: ")));
    co_return co_await std::move(call);
}

QCoro::Task<transload_booking::TransloadBooking> TransloadService::getAllTransloadBooking(QString transloadOrderId,
                                                                                         QString bookingNumber)
{
    boost::json::object body;
    body["transloadOrderId"] = json::toValue(transloadOrderId);
    body["bookingNumber"] = json::toValue(bookingNumber);
    auto call = service_call::fetch<transload_booking::TransloadBooking>(
        postJson(kTransloadBookingPath, body, pagedQuery({{"perPage", 1000}, {"page", 1}})),
        shownRules(QString::fromLatin1(kTransloadBookingPath), QStringLiteral("Failed to load booking data, status code: "),
                   [](const CallFailure &failure) {
                       // A refusal with errors ["Closed"] shows Failed: "Closed"; without readable
                       // errors the quotes stay and are empty.
                       return QStringLiteral("Failed: \"") + errorsText(failure.body) + QStringLiteral("\"");
                   }));
    co_return co_await std::move(call);
}

QCoro::Task<OutboundEquipementModel> TransloadService::getAllOutboundEquipment(OutboundEquipmentQuery query)
{
    boost::json::object body;
    body["transloadOrderId"] = json::toValue(query.transloadOrderId);
    body["transloadBookingId"] = json::toValue(query.transloadBookingId);
    body["value"] = json::toValue(query.value);
    body["loadingInstructionStorageNumber"] = json::toValue(query.loadingInstructionStorageNumber);
    body["loadingInstructionId"] = json::toValue(query.loadingInstructionId);
    const QString path = QString::fromLatin1(kOutboundEquipmentPath);
    // Asks for up to 200 containers and names no page. The notice does not look at the failure, so
    // it is the same for each refused status.
    auto call = service_call::fetch<OutboundEquipementModel>(
        postJson(kOutboundEquipmentPath, body, pagedQuery({{"perPage", 200}})),
        shownRules(path, QStringLiteral("Failed to load data, status code: "),
                   [path](const CallFailure &) { return QStringLiteral("Failed to load data ") + path; }));
    co_return co_await std::move(call);
}

// A failure is told in two steps: the rules word it and show a popup for a refused status, then
// the catch blocks below add a notice with the path and pass the failure on. The caller still has
// to handle the exception.
QCoro::Task<TransloadTransaction> TransloadService::getAllTransaction(TransactionQuery query)
{
    boost::json::object body;
    body["transloadOrderId"] = json::toValue(query.transloadOrderId);
    body["transloadBookingId"] = json::toValue(query.transloadBookingId);
    body["value"] = json::toValue(query.value);
    const QString path = QString::fromLatin1(kTransactionPath);
    CallRules rules;
    // Failures other than a status get no popup here, because the catch block shows their reason;
    // a text at this place would tell them twice.
    rules.word = [path](const CallFailure &failure) {
        if (failure.kind == ServiceError::Kind::Status)
            return CallWording{statusText(QStringLiteral("Failed to load data, status code: "), failure.status),
                               QStringLiteral("Failed to load data ") + path};
        return CallWording{failure.reason, QString()};
    };
    auto call = service_call::fetch<TransloadTransaction>(postJson(kTransactionPath, body, pagedQuery({{"perPage", 200}})),
                                                          std::move(rules));
    try {
        // The await has to stay inside the try: the failure is thrown when the task is awaited,
        // and returning the task unawaited would bypass both handlers.
        co_return co_await std::move(call);
    } catch (ServiceError &failure) {
        // The sign-out has told the operator already.
        if (failure.kind() == ServiceError::Kind::Session)
            throw;
        // Every other failure, told or not, also shows where it happened.
        notices::error(QStringLiteral("Please try again later. Uri: ") + path + QStringLiteral("  Error: ")
                       + failure.text());
        // Marks the failure as already shown. It is caught by reference and rethrown with a bare
        // throw, so the caller receives this same object with the mark on it.
        failure.markTold();
        throw;
    } catch (const std::exception &e) {
        // Exceptions of other types have no mark to set; they are shown with their what() text and
        // rethrown unchanged.
        notices::error(QStringLiteral("Please try again later. Uri: ") + path + QStringLiteral("  Error: ")
                       + QString::fromUtf8(e.what()));
        throw;
    }
}

} // namespace yard

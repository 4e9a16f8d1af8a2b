/*
 * Loads the lists behind an order's transload work, each with one POST: the query struct becomes
 * the JSON body through its fields() table, and the paging goes into the URL. Each request is
 * paired with CallRules, which settle what a failure says and shows, and service_call::fetch turns
 * the reply into the model. Inbound units and incomplete pallets use the quiet rules, bookings and
 * outbound equipment word their popups through shownRules, and transactions use the load rules
 * plus a notice of their own in a catch. Changes to the rules must come before they are moved into
 * fetch.
 */
#include "services/transload/transload_service.h"

#include "model/record_fields.h"
#include "net/api_error.h"
#include "net/notices.h"
#include "net/service_call.h"
#include "utils/json.h"

#include <QStringList>
#include <QUrlQuery>

namespace yard {

// The bodies' key orders, here rather than in the header: the units that
// include the header never write a body.
constexpr auto InboundQuery::fields()
{
    return YARD_FIELDS(InboundQuery, transloadOrderId, loadingInstructionId, loadingInstructionStorageNumber);
}

constexpr auto IncompletePalletQuery::fields()
{
    return YARD_FIELDS(IncompletePalletQuery, shipper, commodityName, grade, packagingCapacity, packagingAmount,
                       weightUnit, yardLocation);
}

constexpr auto OutboundEquipmentQuery::fields()
{
    return YARD_FIELDS(OutboundEquipmentQuery, transloadOrderId, transloadBookingId, value,
                       loadingInstructionStorageNumber, loadingInstructionId);
}

constexpr auto TransactionQuery::fields()
{
    return YARD_FIELDS(TransactionQuery, transloadOrderId, transloadBookingId, value);
}

constexpr auto TransloadBookingQuery::fields()
{
    return YARD_FIELDS(TransloadBookingQuery, transloadOrderId, bookingNumber);
}

namespace {

// Keeps the items in the order given: {"page", 1}, {"perPage", 10000} becomes
// page=1&perPage=10000.
QUrlQuery pagedQuery(std::initializer_list<std::pair<const char *, int>> items)
{
    QUrlQuery query;
    for (const auto &[name, value] : items)
        query.addQueryItem(QString::fromLatin1(name), QString::number(value));
    return query;
}

// A POST of the query's fields, in its table's key order.
template <typename Query>
HttpRequest postJson(const char *endpoint, const Query &query, QUrlQuery urlQuery)
{
    // The body holds what the query's fields() table lists, so a member added to a query struct is
    // not sent until it is listed there too.
    return makeRequest("POST", QString::fromLatin1(endpoint), std::move(urlQuery),
                       json::serialize(records::writeRecord(query, Query::fields())));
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
    if (!errors)
        return QString();
    if (errors->is_array()) {
        QStringList parts;
        for (const auto &entry : errors->get_array())
            parts << json::displayText(entry);
        return parts.join(QStringLiteral(", "));
    }
    return json::displayText(*errors);
}

// A refused status shows `statusNotice`; an unreadable reply shows "Failed to
// read data <path>" and fails with the reader's reason.
CallRules shownRules(QString path, QString statusPrefix, std::function<QString(const CallFailure &)> statusNotice)
{
    // The lambda captures by value because it runs after this function has returned. In each
    // CallWording the first text is the failure's own and the second is the popup's. Only the
    // Status kind gets the caller's wording; the other kinds fall through to the unreadable-reply
    // text, so one that needs different words has to be picked out before this lambda is asked.
    CallRules rules;
    rules.word = [path, statusPrefix, statusNotice](const CallFailure &failure) {
        if (failure.kind == ServiceError::Kind::Status)
            return CallWording{statusText(statusPrefix, failure.status), statusNotice(failure)};
        const QString unread = QStringLiteral("Failed to read data ") + path;
        return CallWording{unread + QStringLiteral(": ") + failure.reason, unread};
    };
    return rules;
}

} // namespace

QCoro::Task<AllInbound> TransloadService::getAllInbound(InboundQuery query)
{
    // One page of up to 10000 rows is asked for, and no later page is fetched.
    auto call = service_call::fetch<AllInbound>(postJson(kAllInboundPath, query, pagedQuery({{"page", 1}, {"perPage", 10000}})),
                                                call_rules::quietEnvelope(QStringLiteral("Failed to load Inventory data, status code: ")));
    co_return co_await std::move(call);
}

QCoro::Task<IncompletePallet> TransloadService::getAllIncompletePallet(IncompletePalletQuery query)
{
    auto call = service_call::fetch<IncompletePallet>(
        postJson(kIncompletePalletsPath, query, pagedQuery({{"page", 1}, {"perPage", 10000}})),
        call_rules::quietEnvelope(QStringLiteral("Failed to load GetAllIncompletePallets data, status code: ")));
    co_return co_await std::move(call);
}

QCoro::Task<transload_booking::TransloadBooking> TransloadService::getAllTransloadBooking(TransloadBookingQuery query)
{
    CallRules rules =
        shownRules(QString::fromLatin1(kTransloadBookingPath), QStringLiteral("Failed to load booking data, status code: "),
                   [](const CallFailure &failure) {
                       // Errors ["a", "b"] show as Failed: "a, b"; a body without readable errors
                       // leaves the quotation marks empty.
                       return QStringLiteral("Failed: \"") + errorsText(failure.body) + QStringLiteral("\"");
                   });
    // The bookings are kept whatever the reply's `success` says.
    rules.refuseUnsuccessful = false;
    auto call = service_call::fetch<transload_booking::TransloadBooking>(
        postJson(kTransloadBookingPath, query, pagedQuery({{"perPage", 1000}, {"page", 1}})), std::move(rules));
    co_return co_await std::move(call);
}

QCoro::Task<OutboundEquipementModel> TransloadService::getAllOutboundEquipment(OutboundEquipmentQuery query)
{
    const QString path = QString::fromLatin1(kOutboundEquipmentPath);
    const QString notice = QStringLiteral("Failed to load data ") + path;
    CallRules rules = shownRules(path, QStringLiteral("Failed to load data, status code: "), [notice](const CallFailure &failure) {
        // The server's reason, when it gives one, follows the card's text.
        const std::optional<QStringList> errors = service_call::errorItems(failure.body);
        // The reason is shortened before it is joined to the notice, so the path stays in full.
        // Without a reason, or with a blank one, the notice stands alone with no trailing colon.
        const QString reason = errors ? ApiError::shortened(errors->join(QStringLiteral(", "))) : QString();
        return reason.trimmed().isEmpty() ? notice : notice + QStringLiteral(": ") + reason;
    });
    // A list the server refused (`success` false) names its reason too; it
    // is no unreadable reply.
    rules.word = [notice, statusWord = rules.word](const CallFailure &failure) {
        if (failure.kind == ServiceError::Kind::Refused)
            return CallWording{failure.reason, notice + QStringLiteral(": ") + failure.reason};
        // statusWord is the function shownRules made, copied before this lambda took its place in
        // the rules; without the copy there would be nothing left to pass the other kinds to.
        return statusWord(failure);
    };
    auto call = service_call::fetch<OutboundEquipementModel>(
        postJson(kOutboundEquipmentPath, query, pagedQuery({{"perPage", 200}})), std::move(rules));
    co_return co_await std::move(call);
}

QCoro::Task<TransloadTransaction> TransloadService::getAllTransaction(TransactionQuery query)
{
    const QString path = QString::fromLatin1(kTransactionPath);
    auto call = service_call::fetch<TransloadTransaction>(postJson(kTransactionPath, query, pagedQuery({{"perPage", 200}})),
                                                          call_rules::load(QStringLiteral("Failed to load data ") + path));
    try {
        // A failed call throws at this await, so it has to stay inside the try for the handlers
        // below to see it.
        co_return co_await std::move(call);
    } catch (ServiceError &failure) {
        // The sign-out has told the operator already.
        if (failure.kind() == ServiceError::Kind::Session)
            throw;
        // Every other failure, told or not, also shows where it happened.
        notices::error(QStringLiteral("Please try again later. Uri: ") + path + QStringLiteral("  Error: ")
                       + failure.text());
        // The handler holds a non-const reference and rethrows with a bare throw, so the mark
        // travels on with the same exception object and the next catch can see that the operator
        // was told.
        failure.markTold();
        throw;
    } catch (const std::exception &e) {
        // An exception that is no ServiceError has no mark to set, so it goes on without a sign
        // that this notice was shown.
        notices::error(QStringLiteral("Please try again later. Uri: ") + path + QStringLiteral("  Error: ")
                       + QString::fromUtf8(e.what()));
        throw;
    }
}

} // namespace yard

/*
 * Loads the lookup lists and details used at the terminal, and submits ingates, outgates and
 * scaled tare weights. The lookups share lookupRules() or similar load rules and let their
 * failures pass to the caller. The gate calls all end in gateCall(); the single-equipment ones
 * first have their query shaped by withLocations() and gateQuery(), so that each endpoint gets a
 * fixed set of items. A gate reply of 200 is returned even when it reports errors, so the caller
 * must still look at its `success`. Saving a tare is different: it answers yes or no.
 */
#include "services/terminal/terminal_service.h"

#include "net/notices.h"
#include "net/service_call.h"
#include "utils/json_values.h"

#include <QDebug>

namespace yard {

namespace {

// The reply's object: the document itself, or an object sent as JSON text;
// none when the reply holds no object.
std::optional<json::object> replyObject(const json::value &document)
{
    std::optional<json::value> inner = document;
    // Only one layer of text is opened: a string holding {"success":true} gives that object, while
    // a string that holds another string gives none. Blank text is not parsed at all.
    if (document.is_string()) {
        const std::string text(document.get_string());
        inner = QString::fromStdString(text).trimmed().isEmpty() ? std::nullopt
                                                                 : json::tryParse(QByteArray::fromStdString(text));
    }
    if (!inner || !inner->is_object())
        return std::nullopt;
    return inner->get_object();
}

CallRules lookupRules(const QString &notice, const QString &text)
{
    // The notice is the popup's text; the other becomes the failure's, as in "Failed to load
    // allCustomer data, status code: 404".
    return call_rules::load(notice, text + QStringLiteral(", status code: "));
}

} // namespace

QString TerminalService::apiErrorText(const json::object &reply)
{
    const json::value *success = reply.if_contains("success");
    // Only an explicit boolean false counts as a failure. A missing `success`, or one sent as the
    // text "false", gives an empty text.
    if (!success || !success->is_bool() || success->get_bool())
        return QString();
    const json::value *errors = reply.if_contains("errors");
    if (!errors || !errors->is_array() || errors->get_array().empty())
        return QString();
    // Only the first error is told: {"success":false,"errors":["A","B"]} gives "A".
    return json::displayText(errors->get_array().front());
}

void TerminalService::checkForApiErrors(const json::object &reply)
{
    // A reported failure without any errors gives no text, and so shows no notice.
    const QString text = apiErrorText(reply);
    if (!text.isEmpty())
        notices::error(text);
}

QCoro::Task<std::vector<AllCompany>> TerminalService::getAllCompany()
{
    const QString path = QString::fromLatin1(kTruckingCompaniesPath);
    // The popup names the path, the failure's text does not. The same reader, companyListFromJson,
    // also serves the shipping lines and the container terminals.
    auto call = service_call::fetch<std::vector<AllCompany>>(
        makeRequest("GET", path), lookupRules(QStringLiteral("Failed to load data ") + path, QStringLiteral("Failed to load data")),
        &companyListFromJson);
    co_return co_await std::move(call);
}

QCoro::Task<std::vector<AllCustomer>> TerminalService::getAllCustomer()
{
    // One text serves as the popup and as the start of the failure's text.
    const QString text = QStringLiteral("Failed to load allCustomer data");
    auto call = service_call::fetch<std::vector<AllCustomer>>(makeRequest("GET", QString::fromLatin1(kCustomersPath)),
                                                              lookupRules(text, text), &customerListFromJson);
    co_return co_await std::move(call);
}

QCoro::Task<std::vector<ShippingLine>> TerminalService::getAllShippingLine()
{
    const QString text = QStringLiteral("Failed to load shipping Line data");
    auto call = service_call::fetch<std::vector<ShippingLine>>(
        makeRequest("GET", QString::fromLatin1(kShippingLinesPath)), lookupRules(text, text), &companyListFromJson);
    co_return co_await std::move(call);
}

QCoro::Task<std::vector<ContainerTerminal>> TerminalService::getAllContainerTerminal()
{
    const QString text = QStringLiteral("Failed to load containerTerminal data");
    auto call = service_call::fetch<std::vector<ContainerTerminal>>(
        makeRequest("GET", QString::fromLatin1(kContainerTerminalsPath)), lookupRules(text, text),
        &companyListFromJson);
    co_return co_await std::move(call);
}

QCoro::Task<std::vector<container_size::ContainerSize>> TerminalService::getContainerSizes()
{
    const QString text = QStringLiteral("Failed to load containerSize data");
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("type"), QStringLiteral("ContainerSize"));
    auto call = service_call::fetch<std::vector<container_size::ContainerSize>>(
        makeRequest("GET", QString::fromLatin1(kContainerSizesPath), query), lookupRules(text, text),
        &container_size::containerSizeFromJson);
    // Awaited into a local, unlike in the other lookups, because the number of sizes is logged
    // before the list is returned.
    std::vector<container_size::ContainerSize> sizes = co_await std::move(call);
    qInfo().noquote() << QStringLiteral("Container sizes: %1").arg(sizes.size());
    co_return sizes;
}

QCoro::Task<MovingReference> TerminalService::getMovingReference(json::object body)
{
    const QString text = QStringLiteral("Failed to load MovingReference data");
    QUrlQuery query;
    // Asks for up to 1000 references in one request; no page is named.
    query.addQueryItem(QStringLiteral("perPage"), QStringLiteral("1000"));
    CallRules rules = lookupRules(text, text);
    rules.load = true;
    // A reply of 200 is read whatever its `success` says.
    rules.refuseUnsuccessful = false;
    auto call = service_call::fetch<MovingReference>(
        makeRequest("POST", QString::fromLatin1(kReferencesPath), query, json::serialize(body)), rules);
    co_return co_await std::move(call);
}

QCoro::Task<ContainerDetailsData> TerminalService::getContainerDetails(json::array body)
{
    CallRules rules = call_rules::load(QStringLiteral("Failed to load containerDetailsData"),
                                       QStringLiteral("Failed to load containerDetailsData data, status code: "));
    rules.load = true;
    // A reply of 200 is read whatever its `success` says: its `isOnYard`
    // and `data` are the answer.
    rules.refuseUnsuccessful = false;
    auto call = service_call::fetch<ContainerDetailsData>(
        makeRequest("POST", QString::fromLatin1(kContainerDetailsPath), {}, json::serialize(body)), rules);
    co_return co_await std::move(call);
}

QCoro::Task<User> TerminalService::getDriverBySearch(json::object body)
{
    const QString path = QString::fromLatin1(kDriverSearchPath);
    CallRules rules = call_rules::load(QStringLiteral("Failed to load data ") + path);
    rules.load = true;
    // The driver sits two levels down, at data.userData, so a reader of its own unwraps the reply.
    // If either level is missing it throws, which makes a reply of 200 without a driver object a
    // failed call.
    auto call = service_call::fetch<User>(makeRequest("POST", path, {}, json::serialize(body)), rules,
                                          [](const json::value &document) {
                                              const json::object &reply = json::asObject(document, QStringLiteral("reply"));
                                              const json::object *data = json::optObject(reply, "data");
                                              const json::object *user = data ? json::optObject(*data, "userData") : nullptr;
                                              if (!user)
                                                  throw JsonParseError(QStringLiteral("the reply names no driver"));
                                              return User::fromJson(*user);
                                          });
    User driver = co_await std::move(call);
    // A driver object without an id is still returned, so the caller has to check the id. The log
    // says only whether one came, without any of the driver's data.
    qInfo().noquote() << QStringLiteral("Driver search answered 200; driver found: %1")
                             .arg(driver.id && !driver.id->isEmpty() ? QStringLiteral("yes") : QStringLiteral("no"));
    co_return driver;
}

QUrlQuery TerminalService::gateQuery(const GateQuery &query)
{
    QUrlQuery items;
    addQueryText(items, QStringLiteral("movementDate"), query.movementDate);
    // An unset location is left out, but a set one is passed on even when it is empty.
    // withLocations() relies on this difference.
    if (query.fromLocation)
        addQueryText(items, QStringLiteral("fromLocation"), *query.fromLocation);
    if (query.toLocation)
        addQueryText(items, QStringLiteral("toLocation"), *query.toLocation);
    if (query.trucking) {
        const auto add = [&items](const char *key, const std::optional<QString> &text) {
            // The trucking texts follow another rule than the locations: they are trimmed, and
            // blank ones are dropped. " AB1 " is sent as "AB1", and "  " is not sent.
            const QString trimmed = text.value_or(QString()).trimmed();
            if (!trimmed.isEmpty())
                addQueryText(items, QString::fromLatin1(key), trimmed);
        };
        add("truckingCompanyCode", query.trucking->companyCode);
        add("truckingCompanyName", query.trucking->companyName);
        add("truckNumber", query.trucking->truckNumber);
    }
    return items;
}

// Shared by all gate submissions. The failure text is used twice: alone as the notice for a status
// other than 200, and with the status added as the text of the exception.
QCoro::Task<json::object> TerminalService::gateCall(QString path, QString failureText, json::value body,
                                                    QUrlQuery query)
{
    HttpRequest request = makeRequest("POST", path, std::move(query), json::serialize(body));
    request.queryEncoding = QueryEncoding::Form;
    auto call = service_call::save(std::move(request), [failureText](const SaveAnswer &answer) {
        if (answer.status != 200)
            return failureText;
        // For a reply of 200 this only chooses the notice, the first server error or an empty
        // text. It does not stop the reply from being returned below.
        return answer.document.is_object() ? apiErrorText(answer.document.get_object()) : QString();
    });
    const SaveAnswer answer = co_await std::move(call);
    // For example, "Failed to submit truck ingate, status code: 400".
    if (answer.status != 200)
        throw ServiceError(ServiceError::Kind::Status,
                           failureText + QStringLiteral(", status code: ") + QString::number(answer.status),
                           answer.status, true);
    // Callers are promised an object, so a 200 with any other body is thrown as a parse failure.
    if (!answer.document.is_object())
        throw ServiceError(ServiceError::Kind::Parse, QStringLiteral("The reply of %1 is not a JSON object").arg(path),
                           answer.status);
    // Copies the object into default storage, so the result does not depend on the memory of the
    // answer, which ends with this coroutine.
    co_return json::object(answer.document.get_object(), boost::json::storage_ptr());
}

namespace {

// Makes the query fit its endpoint whatever the caller filled in: a false flag removes the item, a
// true one makes sure it is set, if only to an empty text. Trucking set to empty texts still adds
// nothing, because gateQuery() drops blank ones.
GateQuery withLocations(GateQuery query, bool from, bool to, bool trucking)
{
    if (!from)
        query.fromLocation.reset();
    else if (!query.fromLocation)
        query.fromLocation = QString();
    if (!to)
        query.toLocation.reset();
    else if (!query.toLocation)
        query.toLocation = QString();
    if (!trucking)
        query.trucking.reset();
    else if (!query.trucking)
        query.trucking = TruckingTexts{};
    return query;
}

} // namespace

// Defines one gate method for each line below. The three flags say, in this order, whether
// fromLocation, toLocation and the trucking texts belong in the query. They are plain booleans, so
// swapping two of them compiles and sends the wrong items.
#define YARD_GATE_CALL(name, path, text, from, to, trucking)                                                           \
    QCoro::Task<json::object> TerminalService::name(json::value body, GateQuery query)                                \
    {                                                                                                                  \
        return gateCall(QStringLiteral(path), QStringLiteral(text), std::move(body),                                  \
                        gateQuery(withLocations(std::move(query), from, to, trucking)));                              \
    }

// Ingates of a truck, chassis or trailer keep only the destination, the matching outgates only the
// origin, and the single containers both. The trucking texts go with all but the two truck calls.
// Thus ingateTruck drops a fromLocation that the caller has set and sends toLocation even when it
// was left unset.
YARD_GATE_CALL(ingateTruck, "/Ingate/IngateTruck", "Failed to submit truck ingate", false, true, false)
YARD_GATE_CALL(ingateChassis, "/Ingate/IngateChassis", "Failed to submit chassis ingate", false, true, true)
YARD_GATE_CALL(ingateTrailer, "/Ingate/IngateTrailer", "Failed to submit trailer ingate", false, true, true)
YARD_GATE_CALL(ingateSingleEmptyContainer, "/Ingate/IngateSingleEmptyContainer",
               "Failed to submit empty container ingate", true, true, true)
YARD_GATE_CALL(ingateSingleLoadedContainer, "/Ingate/IngateSingleLoadedContainer",
               "Failed to submit loaded container ingate", true, true, true)
YARD_GATE_CALL(outgateTruck, "/Outgate/OutgateTruck", "Failed to submit truck outgate", true, false, false)
YARD_GATE_CALL(outgateChassis, "/Outgate/OutgateChassis", "Failed to submit chassis outgate", true, false, true)
YARD_GATE_CALL(outgateTrailer, "/Outgate/OutgateTrailer", "Failed to submit trailer outgate", true, false, true)
YARD_GATE_CALL(outgateSingleEmptyContainer, "/Outgate/OutgateSingleEmptyContainer",
               "Failed to submit empty container outgate", true, true, true)

#undef YARD_GATE_CALL

QCoro::Task<json::object> TerminalService::ingateMultipleEquipment(json::value body)
{
    // The query is empty here, without even a movementDate, so everything the server needs must be
    // in the body.
    return gateCall(QStringLiteral("/Ingate/IngateMultipleEquipment"),
                    QStringLiteral("Failed to submit multiple equipment ingate"), std::move(body), {});
}

QCoro::Task<json::object> TerminalService::outgateMultipleEquipment(json::value body)
{
    // As with the multiple ingate, nothing goes into the query.
    return gateCall(QStringLiteral("/Outgate/OutgateMultipleEquipment"),
                    QStringLiteral("Failed to submit multiple equipment outgate"), std::move(body), {});
}

QCoro::Task<bool> TerminalService::setScaledTare(QString equipmentId, qint64 scaledTare)
{
    json::object body;
    body["equipmentId"] = json::toStd(equipmentId);
    body["scaledTare"] = scaledTare;
    auto call = service_call::save(
        makeRequest("POST", QString::fromLatin1(kSetScaledTarePath), {}, json::serialize(body)),
        [](const SaveAnswer &answer) {
            if (answer.status != 200)
                return QStringLiteral("Failed to save Scaled Tare Weight");
            // Reads the object through replyObject(), so errors are also found in a reply sent as
            // JSON text. A reply without an object gives an empty text.
            const std::optional<json::object> object = replyObject(answer.document);
            return object ? apiErrorText(*object) : QString();
        });
    const SaveAnswer answer = co_await std::move(call);
    if (answer.done)
        co_return true;
    // A refused status is answered with false and not thrown, unlike in gateCall(); the notice was
    // chosen by the refusal above.
    if (answer.status != 200)
        co_return false;
    // What is left is a 200 that the save call did not count as done. The body is read again here
    // because an object sent as JSON text can still report success.
    const std::optional<json::object> object = replyObject(answer.document);
    // A reply without a readable object counts as saved.
    if (!object)
        co_return true;
    // With an object at hand, `success` must be a boolean true. The text {"success":true} gives
    // true, an object without the key gives false, and a blank text has already counted as saved
    // above.
    const json::value *success = object->if_contains("success");
    co_return success && success->is_bool() && success->get_bool();
}

} // namespace yard

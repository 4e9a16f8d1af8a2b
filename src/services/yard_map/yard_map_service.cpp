#include "services/yard_map/yard_map_service.h"

#include "net/api_error.h"
#include "model/yard_map/yard_map_fields.h"
#include "net/service_call.h"
#include "utils/json_values.h"
#include "utils/redaction.h"

#include <QDebug>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace yard {

YardMapException::YardMapException(Kind kind, QString message, std::optional<int> status)
    : ServiceError(kind, std::move(message), status)
{
}

namespace {

[[noreturn]] void fail(const QString &path, ServiceError::Kind kind, QString text, std::optional<int> status,
                       const QString &reason = QString())
{
    // The log names the call and why; never the body.
    qWarning().noquote() << "Yard map call" << path << "failed (" + ServiceError::kindName(kind)
                         << (status ? QStringLiteral("HTTP %1)").arg(*status) : QStringLiteral("not sent)"))
                         << redaction::scrubText(reason);
    throw YardMapException(kind, std::move(text), status);
}

// A reply whose status the call takes, read as JSON.
struct Accepted
{
    int status = 0;
    boost::json::value document;
};

// Sends the request and gives the reply's JSON document once its status is
// one of `accepted`.
QCoro::Task<Accepted> exchange(HttpRequest request, QList<int> accepted)
{
    const QString path = request.path;
    auto call = service_call::exchange(std::move(request));
    const HttpReply reply = co_await std::move(call);
    if (!accepted.contains(reply.status))
        fail(path, ServiceError::Kind::Status, YardMapService::errorText(reply.status, reply.body), reply.status);
    try {
        co_return Accepted{reply.status, json::parse(reply.body, path)};
    } catch (const JsonParseError &e) {
        fail(path, ServiceError::Kind::Parse, e.message(), reply.status, e.message());
    }
}

// Reads every entry of a list reply with `read`; an entry that is no object
// or does not read fails the whole list, and so does a reply of another shape.
template <typename Record>
QList<Record> readList(const boost::json::value &document, const QString &path)
{
    const boost::json::array *items = YardMapService::extractList(document);
    if (!items) {
        fail(path, ServiceError::Kind::Parse,
             QStringLiteral("The server's reply to %1 holds no list").arg(path), 200);
    }
    QList<Record> records;
    records.reserve(qsizetype(items->size()));
    std::size_t index = 0;
    try {
        for (const boost::json::value &item : *items) {
            records << Record::fromJson(item);
            ++index;
        }
    } catch (const JsonParseError &e) {
        const QString text = QStringLiteral("[%1]: %2").arg(index).arg(e.message());
        fail(path, ServiceError::Kind::Parse, text, 200, text);
    }
    return records;
}

// Whether a save's reply names the placement it saved: its id ("_id", else
// "id", as the placement reads it) is a text that is not empty. A null
// "_id" gives way to "id"; an id of another kind ({}, true, a number) names
// nothing.
bool namesAPlacement(const boost::json::object &reply)
{
    const boost::json::value *id = yard_map_fields::either(reply, "_id", "id");
    return id && id->is_string() && !id->get_string().empty();
}

// Whether the reply says it saved nothing: "success" false, "false" (any
// case, blanks around) or the number 0.
bool saysUnsuccessful(const boost::json::object &reply)
{
    const boost::json::value *success = reply.if_contains("success");
    if (!success)
        return false;
    if (success->is_bool())
        return !success->get_bool();
    if (success->is_string())
        return json::displayText(*success).trimmed().compare(QLatin1String("false"), Qt::CaseInsensitive) == 0;
    if (success->is_int64())
        return success->get_int64() == 0;
    if (success->is_uint64())
        return success->get_uint64() == 0;
    if (success->is_double())
        return success->get_double() == 0.0;
    return false;
}

// The placement a create, move or pick-up saved. The reply is a save only
// when it is an object that names the placement (its id) and does not say
// it failed; anything else, whatever its 2xx status (a body that is no
// JSON, an empty one, {}, "success" false, another shape), is the server's
// refusal: it fails as Refused with the server's "errors" (else "The
// server did not save the placement"), so that no caller takes it for a
// save.
Placement readSaved(const HttpReply &reply, const QString &path)
{
    const std::optional<boost::json::value> document = json::tryParse(reply.body);
    const boost::json::object *object = document && document->is_object() ? &document->get_object() : nullptr;
    if (!object || saysUnsuccessful(*object) || !namesAPlacement(*object)) {
        const std::optional<QStringList> errors =
            document ? service_call::textItems(*document, "errors", ApiError::kMaxTextChars) : std::nullopt;
        QString text = errors ? ApiError::shortened(errors->join(QStringLiteral(", "))) : QString();
        if (text.trimmed().isEmpty())
            text = QString::fromLatin1(YardMapService::kNotSaved);
        fail(path, ServiceError::Kind::Refused, text, reply.status,
             document ? QStringLiteral("the reply is no saved placement")
                      : QStringLiteral("the reply is no JSON"));
    }
    try {
        return Placement::fromJson(*document);
    } catch (const JsonParseError &e) {
        fail(path, ServiceError::Kind::Parse, e.message(), reply.status, e.message());
    }
}

// Sends a write and gives the placement it saved. Every 2xx status is an
// answer, judged by its body; any other status fails with the server's
// "message".
QCoro::Task<Placement> sendWrite(HttpRequest request)
{
    const QString path = request.path;
    auto call = service_call::exchange(std::move(request));
    const HttpReply reply = co_await std::move(call);
    if (reply.status < 200 || reply.status > 299)
        fail(path, ServiceError::Kind::Status, YardMapService::errorText(reply.status, reply.body), reply.status);
    co_return readSaved(reply, path);
}

void addFilter(QUrlQuery &query, const QString &key, const QStringList &items)
{
    for (const QString &item : items) {
        const QString value = item.trimmed();
        if (!value.isEmpty())
            addQueryText(query, key, value);
    }
}

QByteArray body(const boost::json::object &object)
{
    return json::serialize(object);
}

} // namespace

const boost::json::array *YardMapService::extractList(const boost::json::value &document)
{
    if (document.is_array())
        return &document.get_array();
    if (!document.is_object())
        return nullptr;
    for (const char *key : {"data", "items", "results", "docs"}) {
        const boost::json::value *v = document.get_object().if_contains(key);
        if (v && v->is_array())
            return &v->get_array();
    }
    return nullptr;
}

QString YardMapService::errorText(int status, const QByteArray &body)
{
    const std::optional<boost::json::value> document = json::tryParse(body);
    if (document && document->is_object()) {
        if (const boost::json::value *message = document->get_object().if_contains("message")) {
            if (message->is_string())
                return json::displayText(*message);
            if (message->is_array() && !message->get_array().empty()) {
                QStringList items;
                for (const boost::json::value &item : message->get_array())
                    items << json::displayText(item);
                return items.join(QStringLiteral(", "));
            }
        }
    }
    return QStringLiteral("Request failed (%1)").arg(status);
}

QCoro::Task<QList<Spot>> YardMapService::getSpots(QString yard)
{
    QUrlQuery query;
    addQueryText(query, QStringLiteral("yard"), yard);
    query.addQueryItem(QStringLiteral("limit"), QString::number(kSpotLimit));
    query.addQueryItem(QStringLiteral("page"), QStringLiteral("1"));
    const QString path = QString::fromLatin1(kSpotsPath);
    auto call = exchange(makeRequest("GET", path, query), {200});
    const Accepted reply = co_await std::move(call);
    QList<Spot> spots = readList<Spot>(reply.document, path);
    std::stable_sort(spots.begin(), spots.end(),
                     [](const Spot &a, const Spot &b) { return a.bayNumber < b.bayNumber; });
    co_return spots;
}

namespace {

// One page of placements and the total its reply names.
struct PlacementPage
{
    QList<Placement> placements;
    std::optional<qint64> total;
};

// The "total" of a page reply when it is a whole number; anything else
// names none (the total only tells the operator how much a cut map leaves
// out, it fails no load).
std::optional<qint64> totalOf(const boost::json::value &document)
{
    const boost::json::value *total = document.is_object() ? document.get_object().if_contains("total") : nullptr;
    if (total && total->is_int64())
        return total->get_int64();
    if (total && total->is_uint64() && total->get_uint64() <= std::uint64_t(std::numeric_limits<qint64>::max()))
        return qint64(total->get_uint64());
    return std::nullopt;
}

QCoro::Task<PlacementPage> placementPage(QString yard, PlacementFilters filters, int limit, int page)
{
    QUrlQuery query;
    addQueryText(query, QStringLiteral("yard"), yard);
    query.addQueryItem(QStringLiteral("isInPosition"), QStringLiteral("true"));
    query.addQueryItem(QStringLiteral("limit"), QString::number(limit));
    query.addQueryItem(QStringLiteral("page"), QString::number(page));
    addFilter(query, QStringLiteral("containerNumbers"), filters.containerNumbers);
    addFilter(query, QStringLiteral("containerIds"), filters.containerIds);
    addFilter(query, QStringLiteral("bookingNumbers"), filters.bookingNumbers);
    addFilter(query, QStringLiteral("shippingLines"), filters.shippingLines);
    const QString path = QString::fromLatin1(YardMapService::kPlacementsPath);
    auto call = exchange(makeRequest("GET", path, query), {200});
    const Accepted reply = co_await std::move(call);
    co_return PlacementPage{readList<Placement>(reply.document, path), totalOf(reply.document)};
}

} // namespace

QCoro::Task<QList<Placement>> YardMapService::getPlacements(QString yard, PlacementFilters filters, int limit, int page)
{
    auto call = placementPage(std::move(yard), std::move(filters), limit, page);
    PlacementPage read = co_await std::move(call);
    co_return std::move(read.placements);
}

QCoro::Task<PlacementPages> YardMapService::getAllPlacements(QString yard)
{
    PlacementPages all;
    for (int page = 1; page <= kMaxPlacementPages; ++page) {
        auto call = placementPage(yard, {}, kPlacementPageSize, page);
        PlacementPage read = co_await std::move(call);
        const bool last = read.placements.size() < kPlacementPageSize;
        all.placements.append(std::move(read.placements));
        all.total = read.total;
        if (last)
            break;
        if (page == kMaxPlacementPages)
            all.cut = all.total ? *all.total > all.placements.size() : true;
    }
    co_return all;
}

QCoro::Task<QList<EquipmentOnYard>> YardMapService::searchEquipmentInventory(QString equipmentNumber,
                                                                             QString yardLocation)
{
    boost::json::object filter;
    filter["yardLocation"] = json::toValue(yardLocation);
    filter["equipmentNumber"] = json::toValue(equipmentNumber);
    filter["equipmentType"] = "CONTAINER";
    filter["referenceNumber"] = "";
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("page"), QStringLiteral("1"));
    query.addQueryItem(QStringLiteral("perPage"), QStringLiteral("10"));
    const QString path = QString::fromLatin1(kInventoryPath);
    auto call = service_call::exchange(makeRequest("POST", path, query, body(filter)));
    const HttpReply reply = co_await std::move(call);
    if (reply.status != 200)
        fail(path, ServiceError::Kind::Status, QStringLiteral("Inventory search failed (%1)").arg(reply.status),
             reply.status);
    QList<EquipmentOnYard> hits;
    // A reply that does not read as a list of hits (no JSON, an empty body,
    // no "data" list) is a failed search, never a search that found nothing.
    const std::optional<boost::json::value> document = json::tryParse(reply.body.trimmed());
    const boost::json::value *data =
        document && document->is_object() ? document->get_object().if_contains("data") : nullptr;
    if (!data || !data->is_array()) {
        fail(path, ServiceError::Kind::Parse, QStringLiteral("The inventory's reply could not be read"), reply.status,
             document ? QStringLiteral("the reply holds no \"data\" list") : QStringLiteral("the reply is no JSON"));
    }
    for (const boost::json::value &entry : data->get_array()) {
        if (entry.is_object())
            hits << EquipmentOnYard::fromJson(entry);
    }
    co_return hits;
}

QCoro::Task<Placement> YardMapService::createPlacement(NewPlacement placement)
{
    auto call = sendWrite(makeRequest("POST", QString::fromLatin1(kPlacementsPath), {}, body(placement.toJson())));
    co_return co_await std::move(call);
}

QCoro::Task<Placement> YardMapService::pickup(QString placementId, PlacementMove move)
{
    const QString base = QString::fromLatin1(kPlacementsPath);
    if (placementId.isEmpty())
        fail(base, ServiceError::Kind::Local, QStringLiteral("This placement has no id, so it cannot be moved."),
             std::nullopt);
    const QString path = base + QLatin1Char('/') + QString::fromLatin1(QUrl::toPercentEncoding(placementId))
                         + QStringLiteral("/pickup");
    auto call = sendWrite(makeRequest("PATCH", path, {}, body(move.toJson())));
    co_return co_await std::move(call);
}

} // namespace yard

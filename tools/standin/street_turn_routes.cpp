// The street-turn requests of the EASTPIER yard: 57 requests (times the day
// scale) on the yard's containers, first the free containers the transload
// workspace lists, then further import containers. Their deadlines lie in
// the past, in the future or are not set; their containers are EMPTY,
// LOADED, PARTIAL or UNLOADED; one request lacks its equipment id. The list
// answers the unconfirmed ones, filtered as the application asks; an
// approval confirms a request (it leaves the list) and refuses an unknown
// id, weights that are no positive numbers, a tare not under the gross and a
// date that does not read.

#include "standin_server.h"
#include "street_turn_data.h"
#include "transload_data.h"

#include <boost/json/array.hpp>

#include <QDateTime>
#include <QPointer>
#include <QUrlQuery>

#include <cmath>

namespace yard::standin {

namespace {

// The number of requests at scale 1; seed multiplies it, so a scale of 2 makes 114 rows.
constexpr int kRequests = 57;

// When textAt yields nothing the result is an empty string, so callers cannot tell a missing value
// from an empty one. list takes that as "no filter" and approve as an id that matches no row.
QString text(const boost::json::object &o, std::string_view key)
{
    return textAt(o, key).value_or(QString());
}

// Only a truly empty text becomes null; a text of spaces stays a text.
boost::json::value textOrNull(const QString &value)
{
    return value.isEmpty() ? boost::json::value(nullptr) : boost::json::value(toJsonString(value));
}

// The closing Z is a plain letter of the format, not a computed zone, so the time has to be
// converted to UTC first; otherwise a local time would be sent labelled as UTC.
boost::json::value utcText(const QDateTime &at)
{
    return toJsonString(at.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ")));
}

// An empty search matches any value, which is how an unset filter lets rows through. Otherwise it
// is a substring test without regard to case: "mscu" finds each number that holds "MSCU".
bool contains(const QString &value, const QString &search)
{
    return search.isEmpty() || value.contains(search, Qt::CaseInsensitive);
}

// Filters the whole store first and cuts the page afterwards, so totalCount is the number of
// matches and not the number of rows sent.
ServedReply list(const StreetTurnStore &store, const StandinCall &call)
{
    const auto body = parseObject(call.request.body);
    if (!body)
        return errorReply(400, QStringLiteral("The body must be a JSON object."));
    // Trimming makes a filter of nothing but spaces count as unset.
    const QString number = text(*body, "equipmentNumber").trimmed();
    const QString line = text(*body, "shippingLine").trimmed();
    // Entries that are not strings are passed over. If none is left the list stays empty, and the
    // size filter below is then off rather than refusing each row.
    QStringList sizes;
    if (const auto *list = body->if_contains("equipmentSizeList"); list && list->is_array())
        for (const auto &size : list->as_array())
            if (size.is_string())
                sizes << QString::fromUtf8(size.as_string().data(), qsizetype(size.as_string().size())).trimmed();
    // Only a JSON true asks for confirmed requests. An absent, null or non-boolean flag reads as
    // false, so the plain call lists the requests still open.
    const auto *confirmed = body->if_contains("streetTurnConfirmed");
    const bool wantConfirmed = confirmed && confirmed->is_bool() && confirmed->as_bool();
    // Pointers into the store spare a copy of each match. They hold because nothing in this
    // function changes store.requests; the rows of the page are copied into data below.
    QList<const boost::json::object *> rows;
    for (const boost::json::object &r : store.requests) {
        const auto *flag = r.if_contains("streetTurnConfirmed");
        if ((flag && flag->is_bool() && flag->as_bool()) != wantConfirmed)
            continue;
        if (!contains(text(r, "equipmentNumber"), number) || !contains(text(r, "shippingLine"), line))
            continue;
        // Sizes must be equal apart from case, unlike the number and line filters, which accept a
        // part: "40" does not select "40HC".
        if (!sizes.isEmpty() && !sizes.contains(text(r, "equipmentSize"), Qt::CaseInsensitive))
            continue;
        rows.append(&r);
    }
    bool ok = false;
    int page = call.request.query.queryItemValue(QStringLiteral("page")).toInt(&ok);
    if (!ok || page < 1)
        page = 1;
    // A value outside 1 to 500 falls back to 21 instead of being clamped, so 501 gives 21 rows,
    // not 500.
    int perPage = call.request.query.queryItemValue(QStringLiteral("perPage")).toInt(&ok);
    if (!ok || perPage < 1 || perPage > 500)
        perPage = 21;
    boost::json::array data;
    // The cast comes before the product so that it is not computed in int. Page 3 of 21 starts at
    // index 42; a page past the end sends an empty data list with the full totalCount.
    const qsizetype first = qsizetype(page - 1) * perPage;
    for (qsizetype i = first; i < rows.size() && i < first + perPage; ++i)
        data.push_back(*rows.at(i));
    return jsonReply(200, boost::json::object{{"success", true},
                                              {"errors", nullptr},
                                              {"messages", boost::json::array{}},
                                              {"totalCount", std::int64_t(rows.size())},
                                              {"data", std::move(data)}});
}

// A refusal on business grounds travels with status 200, and only success = false and the errors
// list tell it from an approval. Bodies of the wrong shape get a 400 through errorReply instead.
ServedReply refused(const QString &error)
{
    return jsonReply(200, boost::json::object{{"success", false},
                                              {"errors", boost::json::array{toJsonString(error)}},
                                              {"messages", boost::json::array{}}});
}

// Takes integers and floating-point numbers alike, but not numbers written as text: "45000" in
// quotes yields nothing. Zero, negative and non-finite values yield nothing too.
std::optional<double> positive(const boost::json::object &o, std::string_view key)
{
    const auto *v = o.if_contains(key);
    if (!v || !v->is_number())
        return std::nullopt;
    const double value = v->to_number<double>();
    if (!std::isfinite(value) || value <= 0)
        return std::nullopt;
    return value;
}

// Checks the body's shape, the date and the weights before it looks for the row, and writes only
// once they have all passed, so a refusal leaves the request as it was. The weights serve the
// check alone and are not kept in the row.
ServedReply approve(StreetTurnStore &store, const StandinCall &call)
{
    const auto body = parseObject(call.request.body);
    if (!body)
        return errorReply(400, QStringLiteral("The body must be a JSON object."));
    // The order of these tests matters: front() needs a non-empty array, and as_object() below
    // needs the element to be an object.
    const auto *equipment = body->if_contains("equipment");
    if (!equipment || !equipment->is_array() || equipment->as_array().size() != 1
        || !equipment->as_array().front().is_object())
        return errorReply(400, QStringLiteral("equipment must be a list of one object."));
    const boost::json::object &item = equipment->as_array().front().as_object();
    const QString equipmentId = text(item, "equipmentId");
    // A text ending in Z reads as UTC. One without a zone reads as local time and one with an
    // offset such as +02:00 keeps that offset; both are refused by the timeSpec test. A missing
    // date is simply invalid.
    const QDateTime date = QDateTime::fromString(text(*body, "streetTurnDate"), Qt::ISODateWithMs);
    if (!date.isValid() || date.timeSpec() != Qt::UTC)
        return refused(QStringLiteral("streetTurnDate must be a UTC date and time."));
    const auto gross = positive(item, "maxGrossWeight");
    const auto tare = positive(item, "tareWeight");
    // This test goes first because the next one dereferences gross. With a gross of 67200 a tare
    // of 8400 passes, while a tare of 67200 is refused.
    if (!gross)
        return refused(QStringLiteral("Max Gross Weight must be a number above 0."));
    if (!tare || *tare >= *gross)
        return refused(QStringLiteral("Tare Weight must be above 0 and below the Max Gross Weight."));
    // An empty id must be skipped by hand: the seeded row with a null equipmentId also reads as
    // empty and would otherwise match a call that names no id.
    for (boost::json::object &r : store.requests) {
        if (equipmentId.isEmpty() || text(r, "equipmentId") != equipmentId)
            continue;
        // A second approval is refused, so the date and user of the first one stay.
        if (r["streetTurnConfirmed"].is_bool() && r["streetTurnConfirmed"].as_bool())
            return refused(QStringLiteral("The street turn of %1 is confirmed already.").arg(text(r, "equipmentNumber")));
        // r refers to the row inside the store, so these writes are what the next list call reads.
        r["streetTurnConfirmed"] = true;
        r["streetTurnDate"] = utcText(date);
        r["status"] = "CONFIRMED";
        r["confirmedBy"] = textOrNull(call.subject.value_or(QString()));
        r["confirmedDate"] = utcText(QDateTime::currentDateTimeUtc());
        return jsonReply(200, boost::json::object{
                                  {"success", true},
                                  {"errors", boost::json::array{}},
                                  {"messages", boost::json::array{toJsonString(
                                                   QStringLiteral("Street turn of %1 confirmed").arg(text(r, "equipmentNumber")))}}});
    }
    return refused(QStringLiteral("Unknown equipment id %1.").arg(equipmentId));
}

} // namespace

StreetTurnStore::StreetTurnStore(QObject *parent)
    : QObject(parent)
{
    // unconfirmedStreetTurnRequests finds the store by this name; the two strings must stay equal.
    setObjectName(QStringLiteral("streetTurnStore"));
}

// Each row follows from its index n and one common "now", so a given scale repeats the same mix of
// cases. Rows are appended without clearing the list. With a null transload all containers are
// made up here.
void StreetTurnStore::seed(const TransloadStore *transload, int scale)
{
    struct Container
    {
        QString id;
        QString number;
        QString size;
        QString line;
    };
    QList<Container> containers;
    if (transload)
        for (const boost::json::object &row : transload->yardContainers)
            if (text(row, "equipmentStatus") == QLatin1String("EMPTY"))
                containers.append({text(row, "id"), text(row, "equipmentNumber"), text(row, "equipmentSize"),
                                   text(row, "shippingLine")});
    const char *lines[] = {"MSC", "MAERSK", "CMA CGM", "ONE", "HAPAG"};
    const char *owners[] = {"MSCU", "MRKU", "CMAU", "ONEU", "HLXU"};
    const char *sizes[] = {"40HC", "20SD", "40SD", "45HC"};
    const char *customers[] = {"Halvorsen Polymers", "Bayline Resins", "Corda Plastics", "Tessaro Foods",
                               "Northgate Paper"};
    const char *statuses[] = {"EMPTY", "LOADED", "PARTIAL", "UNLOADED"};
    const int total = kRequests * scale;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Statuses: n = 5 gives PARTIAL, as 5 % 3 is 2 and 1 + (5 / 3) % 3 is 2. Deadlines: n = 4
    // passed six hours ago, n = 7 has none, n = 0 lies six hours ahead. n = 16 meets both the
    // first and the second deadline test and counts as passed, because that test comes first.
    for (int n = 0; n < total; ++n) {
        Container c;
        if (n < containers.size()) {
            c = containers.at(n);
        } else {
            // Owner prefix and line share the index k so that they belong together: n = 61 gives
            // MRKU with MAERSK, size 20SD and id EQ-ST-0062.
            const int k = n % 5;
            c = {QStringLiteral("EQ-ST-%1").arg(n + 1, 4, 10, QLatin1Char('0')), containerNumber(owners[k], 520100 + n * 13),
                 QString::fromLatin1(sizes[n % 4]), QString::fromLatin1(lines[k])};
        }
        boost::json::object r;
        r["id"] = toJsonString(QStringLiteral("ST-%1").arg(n + 1, 4, 10, QLatin1Char('0')));
        // One request reached the yard without its container's id; its
        // container is empty and its deadline ahead, so that Submit gets as
        // far as the missing id.
        r["equipmentId"] = n == 12 ? boost::json::value(nullptr) : boost::json::value(toJsonString(c.id));
        r["equipmentNumber"] = toJsonString(c.number);
        r["equipmentType"] = "CONTAINER";
        r["equipmentSize"] = textOrNull(c.size);
        // Two in three containers are empty; the others LOADED, PARTIAL or UNLOADED.
        r["equipmentStatus"] = n % 3 == 2 ? statuses[1 + (n / 3) % 3] : statuses[0];
        r["tracingStatus"] = "IN YARD";
        r["inboundCustomer"] = toJsonString(QString::fromLatin1(customers[n % 5]));
        // Some requests name no current customer, or a blank one.
        r["currentCustomer"] = n % 4 == 1   ? boost::json::value(nullptr)
                               : n % 4 == 3 ? boost::json::value("  ")
                                            : boost::json::value(toJsonString(QString::fromLatin1(customers[(n + 2) % 5])));
        r["shippingLine"] = textOrNull(c.line);
        // Deadlines: passed, none, or days ahead.
        if (n % 6 == 4)
            r["deadlineDate"] = utcText(now.addSecs(-3600 * (2 + n % 30)));
        else if (n % 9 == 7)
            r["deadlineDate"] = nullptr;
        else
            r["deadlineDate"] = utcText(now.addSecs(3600 * (6 + (n * 7) % 90)));
        r["ingateDate"] = utcText(now.addSecs(-3600 * (20 + (n * 5) % 200)));
        // The fields an approval fills are present from the start, so a row has the same keys
        // before and after it.
        r["streetTurnDate"] = nullptr;
        r["streetTurnConfirmed"] = false;
        r["status"] = "PENDING";
        r["requestedBy"] = toJsonString(QString::fromLatin1(customers[n % 5]));
        r["requestDate"] = utcText(now.addSecs(-3600 * (30 + n % 48)));
        r["confirmedBy"] = nullptr;
        r["confirmedDate"] = nullptr;
        requests.append(std::move(r));
    }
}

// Returns copies: changing the result does not touch the store.
boost::json::array unconfirmedStreetTurnRequests(StandinServer &server)
{
    boost::json::array out;
    const auto *store = server.findChild<StreetTurnStore *>(QStringLiteral("streetTurnStore"), Qt::FindDirectChildrenOnly);
    if (!store)
        return out;
    for (const boost::json::object &r : store->requests) {
        // Reads the flag as list does, so a missing or non-boolean flag counts as unconfirmed in
        // both places.
        const auto *flag = r.if_contains("streetTurnConfirmed");
        if (!(flag && flag->is_bool() && flag->as_bool()))
            out.push_back(r);
    }
    return out;
}

void addStreetTurnRoutes(StandinServer &server)
{
    // The server is the parent and deletes the store. The transload store is read once, on the
    // next line, so its free containers are used only if it exists by now.
    auto *store = new StreetTurnStore(&server);
    store->seed(transloadStore(server), server.dayScale());
    // The pointer turns null when the store is destroyed, so a handler that runs later answers 503
    // instead of using a deleted object.
    QPointer<StreetTurnStore> guard(store);
    const auto unavailable = [] { return errorReply(503, QStringLiteral("The street turn data is not available.")); };
    server.addRoute("POST", QStringLiteral("/Equipment/GetAllStreetTurnRequest"), StandinServer::Access::SignedIn,
                    [guard, unavailable](const StandinCall &call, StandinData &) {
                        return guard ? list(*guard, call) : unavailable();
                    });
    server.addRoute("POST", QStringLiteral("/Equipment/ApproveStreetTurnRequest"), StandinServer::Access::SignedIn,
                    [guard, unavailable](const StandinCall &call, StandinData &) {
                        return guard ? approve(*guard, call) : unavailable();
                    });
}

} // namespace yard::standin

// The Terminal Operations section: the gate form's look-up lists, the
// release references of a steamship line, the driver search, the container
// look-up, and the gate moves themselves. A move updates the gate's own
// record of the containers it has seen and is handed to the gate hooks
// (gate_data.h), which tell the yard's inventory.

#include "gate_data.h"
#include "ocean_booking_data.h"
#include "standin_server.h"
#include "transload_data.h"

#include <boost/json/array.hpp>
#include <boost/json/parse.hpp>

#include <QDir>
#include <QHash>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>

namespace yard::standin {

namespace {

// For fields whose readers expect null rather than an empty text when there is no value.
boost::json::value textOrNull(const QString &text)
{
    if (text.isEmpty())
        return nullptr;
    return toJsonString(text);
}

boost::json::object company(std::int64_t value, const char *code, const char *name, bool withCode = true)
{
    // The code appears in the label only when the company has one: "Gulf Dray (GDR)" against plain
    // "Walk-in Customer". `companyCode` follows the same flag and is null for the latter.
    const QString label = QString::fromUtf8(name) + (withCode ? QStringLiteral(" (%1)").arg(QLatin1String(code)) : QString());
    return boost::json::object{{"value", value},
                               {"label", toJsonString(label)},
                               {"companyName", name},
                               {"companyCode", withCode ? boost::json::value(code) : boost::json::value(nullptr)},
                               {"website", nullptr},
                               {"email", nullptr},
                               {"companyLogo", nullptr},
                               {"attention", nullptr},
                               {"rateTierCommodityTypes", boost::json::array{}},
                               {"addresses", boost::json::array{}},
                               {"isForwarderOnly", false}};
}

boost::json::array truckingCompanies()
{
    return {company(101, "GDR", "Gulf Dray"), company(102, "HHL", "Harbor Haulage"),
            company(103, "BLX", "Bayline Express")};
}

boost::json::array shippingLines()
{
    // These codes are the ones `kReferences` uses for its lines, so each of the four finds at
    // least one release. A code changed here has to change there as well.
    return {company(201, "MSC", "Mediterranean Lines"), company(202, "CMA", "Coastal Maritime"),
            company(203, "MAEU", "Meridian Ocean"), company(204, "HLC", "Hanse Line")};
}

boost::json::array containerTerminals()
{
    return {company(301, "BCT", "Bayport Terminal"), company(302, "NPT", "North Pier Terminal"),
            company(303, "GCT", "Gulf Container Terminal")};
}

boost::json::array customers()
{
    // Only this customer gets an attention line and an address; they replace the null and the
    // empty list that `company` puts in. The other two show a form what a customer without an
    // address looks like.
    boost::json::object first = company(401, "HPC", "Halvorsen Polymers");
    first["attention"] = "Receiving";
    first["addresses"] = boost::json::array{boost::json::object{{"value", 1},
                                                                {"label", "Main"},
                                                                {"companyName", "Halvorsen Polymers"},
                                                                {"companyId", 401},
                                                                {"streetAddress", "12 Dock Rd"},
                                                                {"zipCode", "77001"},
                                                                {"regionCityCode", "USHOU"},
                                                                {"phone", nullptr},
                                                                {"fax", nullptr},
                                                                {"mainAddress", true},
                                                                {"addressDescription", nullptr},
                                                                {"isSoftDeleted", false}}};
    return {first, company(402, "NRA", "Nordic Resin"), company(403, "", "Walk-in Customer", false)};
}

// The fields point at string literals, which lets the table be `constexpr`. Empty texts stand for
// missing values and turn into null in the reply.
struct ReferenceSeed
{
    const char *line;
    const char *number;
    const char *size;     // "" for none
    const char *terminal; // "" for none
    const char *releaseType;
    int available;
};

// One release names a terminal the terminal list does not hold (XYZ).
constexpr ReferenceSeed kReferences[] = {
    {"MSC", "REL-MSC-1001", "40HC", "BCT", "EXPORT", 4},
    {"MSC", "REL-MSC-1002", "40' High Cube", "Bayport Terminal", "", 2},
    {"CMA", "REL-CMA-2001", "20SD", "NPT", "EXPORT", 6},
    {"MAEU", "REL-MAEU-3001", "40HC", "XYZ", "REPO", 1},
    {"HLC", "REL-HLC-4001", "", "GCT", "IMPORT", 3},
};

ServedReply references(const StandinCall &call)
{
    const auto body = parseObject(call.request.body);
    if (!body)
        return errorReply(400, QStringLiteral("The request is no JSON object."));
    // A missing line code becomes the empty text, which equals none of the seeded lines. The reply
    // is then a success with no rows, the same as for an unknown line.
    const QString line = textAt(*body, "SSLineCode").value_or(QString());
    boost::json::array data;
    for (const ReferenceSeed &ref : kReferences) {
        if (line.compare(QLatin1String(ref.line), Qt::CaseInsensitive) != 0)
            continue;
        // Sizes and terminals go out as seeded, without being brought into one form: one release
        // says "40HC" and "BCT", the next "40' High Cube" and "Bayport Terminal". The client has
        // to cope with codes and names alike.
        data.push_back(boost::json::object{{"type", "RELEASE"},
                                           {"referenceNumber", ref.number},
                                           {"equipmentSize", textOrNull(QString::fromUtf8(ref.size))},
                                           {"ssLineCode", ref.line},
                                           {"releaseTerminal", textOrNull(QString::fromUtf8(ref.terminal))},
                                           {"releaseType", textOrNull(QString::fromUtf8(ref.releaseType))},
                                           {"qtyAvailable", ref.available}});
    }
    // Counted before the reply is built, because `data` is moved into it.
    const auto count = std::int64_t(data.size());
    return jsonReply(200, boost::json::object{{"success", true},
                                              {"errors", boost::json::array{}},
                                              {"errorDetail", nullptr},
                                              {"messages", boost::json::array{}},
                                              {"totalCount", count},
                                              {"data", std::move(data)}});
}

// The three company fields belong together: `company` alone decides whether all three are sent or
// all three are null.
struct DriverSeed
{
    const char *id;
    const char *first;
    const char *last;
    const char *phone;
    const char *license;
    const char *portPass;
    const char *company; // "" for none
    const char *companyCode;
    const char *companyId;
};

// One driver works for no company: the form asks for the company under "Company Name".
constexpr DriverSeed kDrivers[] = {
    {"drv-101", "Sam", "Ortiz", "555-0101", "TX-DL-44120", "PP-9001", "Gulf Dray", "GDR", "101"},
    {"drv-102", "Lena", "Brooks", "555-0102", "TX-DL-55230", "PP-9002", "Harbor Haulage", "HHL", "102"},
    {"drv-103", "Omar", "Diaz", "555-0103", "TX-DL-66340", "PP-9003", "", "", ""},
};

// Looks for a driver by part of the phone, licence or port pass number; names are not searched.
// Finding no one is still a success, with `data` as an empty object, so a client has to test for
// `userData`.
ServedReply driverSearch(const StandinCall &call)
{
    const auto body = parseObject(call.request.body);
    if (!body)
        return errorReply(400, QStringLiteral("The request is no JSON object."));
    const QString key = textAt(*body, "searchKey").value_or(QString()).trimmed();
    boost::json::object data;
    for (const DriverSeed &d : kDrivers) {
        // Fewer than three characters, counted after trimming, match no one. "0102" finds drv-102
        // by phone. "555" fits all three phones, and drv-101 is returned as the first in the
        // table.
        const bool matches = key.size() >= 3
                             && (QString::fromUtf8(d.phone).contains(key, Qt::CaseInsensitive)
                                 || QString::fromUtf8(d.license).contains(key, Qt::CaseInsensitive)
                                 || QString::fromUtf8(d.portPass).contains(key, Qt::CaseInsensitive));
        if (!matches)
            continue;
        const bool hasCompany = *d.company != '\0';
        data["userData"] = boost::json::object{
            {"id", d.id},
            {"firstName", d.first},
            {"lastName", d.last},
            {"phoneNumber", d.phone},
            {"company", hasCompany ? boost::json::value(d.company) : boost::json::value(nullptr)},
            {"companyId", hasCompany ? boost::json::value(d.companyId) : boost::json::value(nullptr)},
            {"companyCode", hasCompany ? boost::json::value(d.companyCode) : boost::json::value(nullptr)},
            {"driverLicenseNumber", d.license},
            {"portPass", d.portPass}};
        break;
    }
    return jsonReply(200, boost::json::object{{"success", true}, {"errors", boost::json::array{}}, {"data", data}});
}

// Whole weights go out as JSON integers, so 3750.0 reads 3750, while 2200.5 keeps its fraction.
boost::json::value weight(double value)
{
    if (std::trunc(value) == value)
        return std::int64_t(value);
    return value;
}

// The unit of the yard inventory of that number (any letter case) standing
// on a yard, with the workspace's seals and booking; null when none.
const boost::json::object *inventoryUnit(const GateStore &store, const QString &number)
{
    // Without an inventory or a number there is nothing to search. An empty number has to stop
    // here, as it would otherwise match a unit that has no number.
    if (!store.inventory || number.isEmpty())
        return nullptr;
    // Brings the inventory up to date with the workspace before reading it; without this the unit
    // could be returned with old seals or bookings.
    followWorkspace(*store.inventory, store.workspace.data());
    // The returned pointer leads into the inventory's own list, so it holds only until that list
    // changes; callers copy what they want to keep. A unit without a yard location is passed over
    // as not standing on a yard.
    for (const boost::json::object &unit : std::as_const(store.inventory->yardUnits))
        if (textAt(unit, "equipmentNumber").value_or(QString()).compare(number, Qt::CaseInsensitive) == 0
            && !textAt(unit, "lastYardLocation").value_or(QString()).isEmpty())
            return &unit;
    return nullptr;
}

// The transload booking the gate knows a container by (its terminal is
// where a loaded container goes out to); empty when none.
boost::json::array gateBookings(const GateContainer &c)
{
    boost::json::array bookings;
    if (!c.bookingTerminal.isEmpty())
        bookings.push_back(boost::json::object{{"bookingNumber", "EBKG8812300"},
                                               {"terminalCode", toJsonString(c.bookingTerminal)}});
    return bookings;
}

// Asks three sources in turn: the inventory, then the hook, then the gate's own record. A unit the
// inventory lists on a yard settles it. A hook that answers false settles it too, while one that
// returns no value passes the question on.
bool isOnYard(const GateStore &store, const QString &number)
{
    if (inventoryUnit(store, number))
        return true;
    if (gateHooks().isOnYard) {
        if (const std::optional<bool> known = gateHooks().isOnYard(number))
            return *known;
    }
    // The gate's records are keyed in upper case and this look-up is exact, so callers have to
    // pass the number in upper case.
    const auto found = store.containers.constFind(number);
    return found != store.containers.constEnd() && found->onYard;
}

// Answers from the yard inventory when the unit stands there, otherwise from the gate's record,
// otherwise with no rows. An unknown number is still a success with `totalCount` 0; status 400 is
// kept for a body that cannot be read.
ServedReply findEquipment(const GateStore &store, const StandinCall &call)
{
    boost::json::value body;
    try {
        // The body is a list here, so `parseObject` does not fit and the text is parsed directly.
        // Boost reports bad JSON by throwing, which the handler turns into a 400 reply.
        body = boost::json::parse(std::string_view(call.request.body.constData(), std::size_t(call.request.body.size())));
    } catch (const std::exception &) {
        return errorReply(400, QStringLiteral("The request is no JSON list."));
    }
    // Only the first entry of the list is looked up; further ones are ignored.
    if (!body.is_array() || body.get_array().empty() || !body.get_array().front().is_object())
        return errorReply(400, QStringLiteral("The request names no equipment."));
    const QString number =
        textAt(body.get_array().front().get_object(), "equipmentNumber").value_or(QString()).trimmed().toUpper();
    boost::json::array data;
    const auto found = store.containers.constFind(number);
    const bool onYard = isOnYard(store, number);
    if (const boost::json::object *unit = inventoryUnit(store, number)) {
        // Works on a copy, so the booking added below shows in this reply without being written
        // into the yard inventory.
        boost::json::object record = *unit;
        // A container the gate knows keeps the booking it goes out for.
        const boost::json::value *listed = record.if_contains("transloadBookings");
        // The gate's booking fills a gap only: a non-empty booking list from the inventory is left
        // as it is. HLXU8801233 has no booking terminal, so it gets an empty list.
        if (found != store.containers.constEnd() && (!listed || !listed->is_array() || listed->get_array().empty()))
            record["transloadBookings"] = gateBookings(*found);
        data.push_back(std::move(record));
    } else if (found != store.containers.constEnd()) {
        const GateContainer &c = *found;
        boost::json::array bookings = gateBookings(c);
        // Built by hand with the same keys the client reads from an inventory record. Weights of 0
        // and empty texts mean unknown and become null. The record holds no yard name, so a unit
        // on the yard is given the one the seeded containers use.
        data.push_back(boost::json::object{{"equipmentNumber", toJsonString(c.number)},
                                           {"equipmentType", toJsonString(c.type)},
                                           {"equipmentStatus", textOrNull(c.status)},
                                           {"equipmentSize", textOrNull(c.size)},
                                           {"line", textOrNull(c.line)},
                                           {"tare", c.tare > 0 ? weight(c.tare) : nullptr},
                                           {"maxWeight", c.maxWeight > 0 ? weight(c.maxWeight) : nullptr},
                                           {"currentSealNumber", textOrNull(c.seal)},
                                           {"lastReferenceNumber", textOrNull(c.lastReference)},
                                           {"lastYardLocation", onYard ? boost::json::value("EASTPIER") : nullptr},
                                           {"transloadBookings", std::move(bookings)},
                                           {"id", toJsonString(c.id)}});
    }
    const auto count = std::int64_t(data.size());
    return jsonReply(200, boost::json::object{{"isOnYard", onYard},
                                              {"isOnSchedule", false},
                                              {"isTurnaround", false},
                                              {"success", true},
                                              {"errors", boost::json::array{}},
                                              {"errorDetail", nullptr},
                                              {"messages", boost::json::array{}},
                                              {"totalCount", count},
                                              {"data", std::move(data)}});
}

// The query as a form sends it: "+" is a blank, "%XX" a byte.
QHash<QString, QString> formQuery(const QByteArray &raw)
{
    QHash<QString, QString> items;
    // Splits before decoding, so an encoded "&" (%26) inside a value does not cut it in two.
    for (const QByteArray &pair : raw.split('&')) {
        if (pair.isEmpty())
            continue;
        // The first "=" separates key and value, and any later one belongs to the value. A pair
        // without one is a key with an empty value.
        const qsizetype equals = pair.indexOf('=');
        QByteArray key = equals < 0 ? pair : pair.left(equals);
        QByteArray value = equals < 0 ? QByteArray() : pair.mid(equals + 1);
        // Plus signs have to become blanks before the percent codes are decoded. "EAST+PIER%2B1"
        // gives "EAST PIER+1"; the other way round the real plus would be lost as well.
        key.replace('+', ' ');
        value.replace('+', ' ');
        // A key that comes twice keeps its last value, since `insert` replaces the earlier one.
        items.insert(QString::fromUtf8(QByteArray::fromPercentEncoding(key)),
                     QString::fromUtf8(QByteArray::fromPercentEncoding(value)));
    }
    return items;
}

// A refusal by the gate's rules goes out with status 200 and `success` false, so the client can
// show the text. Requests that cannot be read get a 400 through `errorReply` instead.
ServedReply refused(const QString &error)
{
    return jsonReply(200, boost::json::object{{"success", false},
                                              {"errors", boost::json::array{toJsonString(error)}},
                                              {"messages", boost::json::array{}}});
}

// Missing and blank values both come back as the empty text, so callers need a single test for
// either.
QString textOf(const boost::json::object &o, std::string_view key)
{
    return textAt(o, key).value_or(QString()).trimmed();
}

// The units of one call, each a move.
struct GateCall
{
    // Repeated in each move; kept here as well so that `takeMoves` can choose the checks, the hook
    // and the wording once for the call.
    QString movementType;
    QList<GateMove> moves;
};

// Takes the moves: refuses the whole call when one of them cannot be made,
// otherwise records each and tells the hooks.
ServedReply takeMoves(GateStore &store, const GateCall &call)
{
    if (call.moves.isEmpty())
        return refused(QStringLiteral("No equipment to gate."));
    // All units are checked before the first one is recorded. If a truck is fine but its second
    // container is already on the yard, the call is refused and the truck is not gated in either.
    for (const GateMove &move : call.moves) {
        if (move.equipmentNumber.isEmpty())
            return refused(QStringLiteral("Equipment number is required."));
        // No unit comes in twice: a truck on the yard is refused as a
        // container is.
        if (call.movementType == QLatin1String("INGATE") && isOnYard(store, move.equipmentNumber.toUpper())) {
            // Brings the type into sentence form: "CONTAINER" becomes "Container", as in
            // "Container MAEU6120984 is already on the yard."
            const QString kind = move.equipmentType.left(1).toUpper() + move.equipmentType.mid(1).toLower();
            return refused(QStringLiteral("%1 %2 is already on the yard.").arg(kind, move.equipmentNumber));
        }
    }
    QStringList numbers;
    // Taken once, so the units of one call share the same time in the journal and in the
    // inventory.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // A copy on purpose: `recordGateMove` fills in missing values, and the caller's list is
    // constant.
    for (GateMove move : call.moves) {
        numbers << move.equipmentNumber;
        move.takenAt = now;
        // Has to come before the journal and the hook, so that both get the move with the seal,
        // reference, size, line and weights the gate already knew.
        recordGateMove(store, move);
        store.journal << move;
        // Picks the hook by direction for each unit. A hook may be unset, and calling an empty
        // `std::function` would throw, hence the test below.
        const auto &hook = call.movementType == QLatin1String("INGATE") ? gateHooks().ingate : gateHooks().outgate;
        if (hook)
            hook(move);
    }
    // Saved once after the last unit, because each save rewrites the whole file. The reply does
    // not depend on it: a journal that cannot be written leaves the moves in memory.
    saveGateJournal(store);
    const QString verb = call.movementType == QLatin1String("INGATE") ? QStringLiteral("in") : QStringLiteral("out");
    return jsonReply(200, boost::json::object{
                              {"success", true},
                              {"errors", boost::json::array{}},
                              {"messages", boost::json::array{toJsonString(
                                               QStringLiteral("Gated %1: %2").arg(verb, numbers.join(QStringLiteral(", "))))}},
                              {"data", nullptr}});
}

// Reads what single and multiple moves have in common for a container. The status comes from the
// caller, that is from the route or the list the container was in, not from the item. Direction,
// places and date are left for the caller to set.
GateMove containerMove(const boost::json::object &item, const QString &status)
{
    GateMove move;
    move.equipmentType = QStringLiteral("CONTAINER");
    move.equipmentNumber = textOf(item, "equipmentNumber");
    move.equipmentStatus = status;
    move.equipmentSize = textOf(item, "equipmentSize");
    move.line = textOf(item, "line");
    const auto number = [&item](std::string_view key) -> std::optional<double> {
        const boost::json::value *v = item.if_contains(key);
        // A weight sent as text counts as not sent. `recordGateMove` then supplies the recorded
        // one, if there is any.
        if (!v || !v->is_number())
            return std::nullopt;
        return v->to_number<double>();
    };
    move.tare = number("tare");
    move.maxWeight = number("maxWeight");
    move.reference = textOf(item, "referenceNumber");
    QStringList seals;
    // Entries that are not text or are empty are skipped. The rest are joined as "S1, S2", the
    // form that the inventory side splits at the commas again.
    if (const boost::json::value *list = item.if_contains("sealNumbers"); list && list->is_array()) {
        for (const boost::json::value &seal : list->get_array())
            if (seal.is_string() && !seal.get_string().empty())
                seals << QString::fromUtf8(seal.get_string().data(), qsizetype(seal.get_string().size())).trimmed();
    }
    move.seal = seals.join(QStringLiteral(", "));
    return move;
}

// A single move: the unit is the body, the locations are in the query.
ServedReply singleMove(GateStore &store, const StandinCall &call, const QString &movementType, const QString &type,
                       const QString &fixedStatus)
{
    const auto body = parseObject(call.request.body);
    if (!body)
        return errorReply(400, QStringLiteral("The request is no JSON object."));
    // Read from the raw query, so that `formQuery` can do the splitting and decoding in the right
    // order.
    const QHash<QString, QString> query = formQuery(call.request.rawQuery);
    if (query.value(QStringLiteral("movementDate")).isEmpty())
        return errorReply(400, QStringLiteral("movementDate is required."));
    // Only a container's body carries size, line, weights and seals, so other kinds start from a
    // blank move. That also means `fixedStatus` has no effect on them.
    GateMove move = type == QLatin1String("CONTAINER") ? containerMove(*body, fixedStatus) : GateMove{};
    move.movementType = movementType;
    move.equipmentType = type;
    move.equipmentNumber = textOf(*body, "equipmentNumber");
    if (type == QLatin1String("TRUCK")) {
        move.companyName = textOf(*body, "transportationCompanyName").trimmed();
        move.driverName = textOf(*body, "driverName").trimmed();
    }
    if (type == QLatin1String("TRAILER")) {
        // A boolean `isLoaded` takes precedence: true gives LOADED and false gives EMPTY, whatever
        // `equipmentStatus` says. The status text is read only when the flag is missing or not a
        // boolean.
        const auto *loaded = body->if_contains("isLoaded");
        move.equipmentStatus = loaded && loaded->is_bool() ? (loaded->get_bool() ? QStringLiteral("LOADED")
                                                                                 : QStringLiteral("EMPTY"))
                                                           : textOf(*body, "equipmentStatus");
    }
    move.fromLocation = query.value(QStringLiteral("fromLocation"));
    move.toLocation = query.value(QStringLiteral("toLocation"));
    move.movementDate = query.value(QStringLiteral("movementDate"));
    // Goes through the same path as a call of several units, as a list of one, so the checks, the
    // journal and the hooks are the same for both.
    return takeMoves(store, GateCall{movementType, {move}});
}

// A truck with up to three chassis and three containers: the whole form.
ServedReply multipleMove(GateStore &store, const StandinCall &call, const QString &movementType)
{
    const auto body = parseObject(call.request.body);
    if (!body)
        return errorReply(400, QStringLiteral("The request is no JSON object."));
    GateCall gate{movementType, {}};
    // Places and date stand once in the body here and hold for all its units, whereas a single
    // move has them in the query. The date is not required on this path.
    const QString from = textOf(*body, "fromLocation");
    const QString to = textOf(*body, "toLocation");
    const QString date = textOf(*body, "movementDate");
    // Takes the move by value and stamps the shared values on it, so the readers below only deal
    // with what belongs to one unit.
    const auto add = [&](GateMove move) {
        move.movementType = movementType;
        move.fromLocation = from;
        move.toLocation = to;
        move.movementDate = date;
        gate.moves << move;
    };
    // The truck may be left out. An object without a number still becomes a move, and `takeMoves`
    // then refuses the whole call for the missing number.
    if (const auto *truck = body->if_contains("truck"); truck && truck->is_object()) {
        GateMove move;
        move.equipmentType = QStringLiteral("TRUCK");
        move.equipmentNumber = textOf(truck->get_object(), "equipmentNumber");
        move.companyName = textOf(truck->get_object(), "transportationCompanyName").trimmed();
        move.driverName = textOf(truck->get_object(), "driverName").trimmed();
        add(move);
    }
    // A missing list simply adds nothing, and items that are no objects are passed over. If no
    // unit is left in the end, `takeMoves` refuses the call.
    const auto each = [&](const char *key, const std::function<GateMove(const boost::json::object &)> &read) {
        const auto *list = body->if_contains(key);
        if (!list || !list->is_array())
            return;
        for (const auto &item : list->get_array()) {
            if (item.is_object())
                add(read(item.get_object()));
        }
    };
    // Units are added as truck, chassis, empty, loaded and then the remaining containers. They are
    // recorded in that order and listed in that order in the reply's message.
    each("chassisList", [](const boost::json::object &item) {
        GateMove move;
        move.equipmentType = QStringLiteral("CHASSIS");
        move.equipmentNumber = textOf(item, "equipmentNumber");
        return move;
    });
    each("emptyContainerList", [](const boost::json::object &item) { return containerMove(item, QStringLiteral("EMPTY")); });
    each("loadedContainerList",
         [](const boost::json::object &item) { return containerMove(item, QStringLiteral("LOADED")); });
    // This list does not say whether its containers are loaded. The empty status tells
    // `recordGateMove` to keep the one already recorded.
    each("containerList", [](const boost::json::object &item) { return containerMove(item, QString()); });
    return takeMoves(store, gate);
}

} // namespace

// Builds the gate's state in a fixed order, seeds first and then the journal, before it registers
// the routes. The two neighbouring stores are looked up once, here, so they have to exist on the
// server by now; without an inventory the gate works from its own records.
void addGateRoutes(StandinServer &server)
{
    // Shared ownership: the route handlers that need the store each hold a copy of the pointer, so
    // it lives on after this function returns.
    auto store = std::make_shared<GateStore>(seededGateStore());
    store->inventory = oceanBookingStore(server);
    store->workspace = transloadStore(server);
    // The containers the gate starts with on the yard stand in the yard
    // inventory too (after its own units), as the gate has them.
    if (store->inventory) {
        QList<GateContainer> onYard;
        for (const GateContainer &c : std::as_const(store->containers))
            if (c.onYard)
                onYard << c;
        // A `QHash` has no dependable order, so the units are sorted by number to give the
        // inventory the same order at each start: HLXU8801233, then MAEU6120984.
        std::sort(onYard.begin(), onYard.end(),
                  [](const GateContainer &a, const GateContainer &b) { return a.number < b.number; });
        for (const GateContainer &c : std::as_const(onYard)) {
            GateMove move;
            move.movementType = QStringLiteral("INGATE");
            move.equipmentType = QStringLiteral("CONTAINER");
            move.equipmentNumber = c.number;
            move.equipmentStatus = c.status;
            move.equipmentSize = c.size;
            move.line = c.line;
            move.tare = c.tare;
            move.maxWeight = c.maxWeight;
            move.toLocation = QStringLiteral("EASTPIER");
            move.seal = c.seal;
            move.reference = c.lastReference;
            // Called directly, not through the hooks or the journal: these units are seeds, set up
            // anew at each start, and not moves that were taken.
            ingateIntoInventory(*store->inventory, move);
            // `ingateIntoInventory` leaves the unit at the front, so it is moved to the end at
            // once. The inventory's own units stay first, and the seeds line up behind them in
            // sorted order.
            store->inventory->yardUnits.append(store->inventory->yardUnits.takeFirst());
        }
    }
    // The moves taken before a restart, kept in the data folder.
    if (!server.options().dataDir.isEmpty()) {
        // The path has to be set before the replay, which does nothing without one. The replay in
        // turn has to follow the seeding above: if MAEU6120984 was gated out before the restart,
        // its seed is put in first and the old move takes it out again.
        store->journalPath = QDir(server.options().dataDir).filePath(QStringLiteral("gate.json"));
        replayGateJournal(*store);
    }
    // Registers a look-up list under its path. The handler keeps the function, not its result, so
    // the rows are built afresh for each request.
    const auto list = [&server](const QString &path, boost::json::array (*rows)()) {
        server.addRoute("GET", path, StandinServer::Access::SignedIn,
                        [rows](const StandinCall &, StandinData &) { return jsonReply(200, rows()); });
    };
    list(QStringLiteral("/CRMCompany/GetAllCompanyTypesSelect/drayageProvider"), &truckingCompanies);
    list(QStringLiteral("/CRMCompany/GetAllCompanyTypesSelect/steamshipLine"), &shippingLines);
    list(QStringLiteral("/CRMCompany/GetAllCompanyTypesSelect/containerTerminal"), &containerTerminals);
    list(QStringLiteral("/CRMCompany/GetAllCompanyRolesSelect/customer"), &customers);
    server.addRoute("POST", QStringLiteral("/Terminal/GetMovementReferences"), StandinServer::Access::SignedIn,
                    [](const StandinCall &call, StandinData &) { return references(call); });
    server.addRoute("POST", QStringLiteral("/Auth/TerminalAccess"), StandinServer::Access::SignedIn,
                    [](const StandinCall &call, StandinData &) { return driverSearch(call); });
    server.addRoute("POST", QStringLiteral("/Equipment/FindEquipmentOnSystem"), StandinServer::Access::SignedIn,
                    [store](const StandinCall &call, StandinData &) { return findEquipment(*store, call); });

    // One row per route for a single unit: the path fixes direction, kind and, for containers
    // coming in, the status. Another such route needs only another row.
    struct Single
    {
        const char *path;
        const char *movement;
        const char *type;
        const char *status;
    };
    // The gate-out of a container names no status, so the gate's record keeps the one from before.
    // For trucks, chassis and trailers the column has no effect.
    const Single singles[] = {
        {"/Ingate/IngateTruck", "INGATE", "TRUCK", ""},
        {"/Ingate/IngateChassis", "INGATE", "CHASSIS", ""},
        {"/Ingate/IngateTrailer", "INGATE", "TRAILER", ""},
        {"/Ingate/IngateSingleEmptyContainer", "INGATE", "CONTAINER", "EMPTY"},
        {"/Ingate/IngateSingleLoadedContainer", "INGATE", "CONTAINER", "LOADED"},
        {"/Outgate/OutgateTruck", "OUTGATE", "TRUCK", ""},
        {"/Outgate/OutgateChassis", "OUTGATE", "CHASSIS", ""},
        {"/Outgate/OutgateTrailer", "OUTGATE", "TRAILER", ""},
        {"/Outgate/OutgateSingleEmptyContainer", "OUTGATE", "CONTAINER", ""},
    };
    for (const Single &s : singles) {
        const QString movement = QString::fromLatin1(s.movement);
        const QString type = QString::fromLatin1(s.type);
        const QString status = QString::fromLatin1(s.status);
        // The lambda takes copies of the three texts, because `singles` and the loop's variables
        // are gone when a request arrives.
        server.addRoute("POST", QString::fromLatin1(s.path), StandinServer::Access::SignedIn,
                        [store, movement, type, status](const StandinCall &call, StandinData &) {
                            return singleMove(*store, call, movement, type, status);
                        });
    }
    // The multiple moves differ only in direction. They stand outside the table because
    // `multipleMove` reads kind and status from the form's lists, not from the route.
    server.addRoute("POST", QStringLiteral("/Ingate/IngateMultipleEquipment"), StandinServer::Access::SignedIn,
                    [store](const StandinCall &call, StandinData &) {
                        return multipleMove(*store, call, QStringLiteral("INGATE"));
                    });
    server.addRoute("POST", QStringLiteral("/Outgate/OutgateMultipleEquipment"), StandinServer::Access::SignedIn,
                    [store](const StandinCall &call, StandinData &) {
                        return multipleMove(*store, call, QStringLiteral("OUTGATE"));
                    });
}

} // namespace yard::standin

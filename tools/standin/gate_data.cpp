/*
 * Keeps the gate's own records, the yard inventory and the journal file in step for each move
 * through the gate. A move first goes through `recordGateMove`, which updates the gate's record
 * and fills in what the move left out; then the inventory takes the unit in or lets it go, either
 * through the hooks or directly during a replay. That order matters, because the inventory and the
 * journal should get the completed move. `saveGateJournal` writes the list of moves, and
 * `replayGateJournal` runs them again over the seeded containers at start. The hooks are one
 * object for the whole process, while the rest of the state lives in the `GateStore` passed in.
 */
#include "gate_data.h"

#include "ocean_booking_data.h"
#include "standin_server.h"

#include <boost/json/array.hpp>
#include <boost/json/serialize.hpp>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace yard::standin {

namespace {

// Turns a whole number into a JSON integer, since Boost.JSON writes doubles in exponent form:
// 30480.0 becomes 30480 rather than 3.048E4. A weight such as 2200.5 stays a double.
boost::json::value gateWeight(double value)
{
    if (std::trunc(value) == value)
        return std::int64_t(value);
    return value;
}

} // namespace

GateHooks &gateHooks()
{
    // Built on the first call and returned by reference, so hooks assigned by one caller are the
    // ones later callers see.
    static GateHooks hooks;
    return hooks;
}

namespace {

// Converts to UTC before it writes the literal Z, which would otherwise be untrue for a local
// time: 14:05 at two hours ahead of UTC comes out as 12:05:00.000Z. `moveOfEntry` reads this form
// back with its milliseconds.
QString utcText(const QDateTime &at)
{
    return at.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz'Z'"));
}

QStringList sealsOf(const QString &seal)
{
    QStringList seals;
    // Blank parts are dropped, so "S1, ,S2" gives S1 and S2, and an empty text gives an empty list
    // instead of one empty seal. Order and repeats are kept.
    for (const QString &part : seal.split(QLatin1Char(','))) {
        if (const QString trimmed = part.trimmed(); !trimmed.isEmpty())
            seals << trimmed;
    }
    return seals;
}

// The keys of a movement of the inventory's record, in their order.
constexpr const char *kMovementKeys[] = {
    "movementDate", "isCurrentMovement", "movementType", "isInTransit", "fromLocation", "toLocation",
    "referenceNumber", "referenceType", "releaseType", "customerName", "shipperName", "transportationType",
    "transportationCompanyName", "transportationCompanyCode", "transportationCompanyId", "transportationNumber",
    "chassisNumber", "driverId", "driverName", "driverPhoneNumber", "sealNumberList", "sealNumber", "receiptUrl",
    "ediStatus", "transloadOrders", "transloadBookings", "oceanBookings", "positions", "assignmentType", "cargo",
    "invalidFields", "transloadTransactions"};

// A unit the gate brought in for the first time: the inventory's record
// with every key, holding only what the gate knows (the caller writes the
// rest of the gate's values); lists are empty and other values null.
boost::json::object gateOnlyRecord(const boost::json::object &sample)
{
    // The sample sets the shape: each of its keys appears in the result, so a reader of the
    // inventory finds the same fields on a gated unit as on others. Only the keys named below
    // carry their value over.
    boost::json::object unit;
    for (const auto &entry : sample) {
        const std::string_view key = entry.key();
        if (key == "equipmentNumber" || key == "lastDateIn" || key == "lastYardLocation" || key == "equipmentType"
            || key == "equipmentStatus" || key == "equipmentSize" || key == "id")
            unit[key] = entry.value();
        else if (entry.value().is_array())
            unit[key] = boost::json::array{};
        else
            unit[key] = nullptr;
    }
    unit["isSoftDeleted"] = false;
    // The unit's creation and last change are taken to be its arrival, so the caller has to write
    // `lastDateIn` into the sample before this runs.
    if (const boost::json::value *in = sample.if_contains("lastDateIn")) {
        unit["createdDate"] = *in;
        unit["lastModifiedDate"] = *in;
    }
    boost::json::object movement;
    // Sets all keys to null first, which fixes their order; the loop after it then replaces the
    // list-valued ones with empty arrays without moving them.
    for (const char *key : kMovementKeys)
        movement[key] = nullptr;
    for (const char *key : {"sealNumberList", "transloadOrders", "transloadBookings", "oceanBookings", "positions",
                            "cargo", "invalidFields", "transloadTransactions"})
        movement[key] = boost::json::array{};
    // `ingateIntoInventory` looks for this flag to find the movement it fills in. Without it the
    // new unit would keep a movement full of nulls.
    movement["isCurrentMovement"] = true;
    movement["isInTransit"] = false;
    boost::json::array movements;
    movements.push_back(std::move(movement));
    unit["movements"] = std::move(movements);
    return unit;
}

} // namespace

void ingateIntoInventory(OceanBookingStore &inventory, const GateMove &move)
{
    // The destination names the yard, and the origin stands in when the move has none. With
    // neither, or without a unit number, the inventory is left as it is.
    const QString yardName = move.toLocation.isEmpty() ? move.fromLocation : move.toLocation;
    if (move.equipmentNumber.isEmpty() || yardName.isEmpty())
        return;
    // This has to be asked before `ingateUnit` runs, because afterwards the unit is in the list
    // whether it was known or not. The number is compared in any letter case.
    const bool known = std::any_of(inventory.yardUnits.cbegin(), inventory.yardUnits.cend(), [&](const auto &unit) {
        const boost::json::value *number = unit.if_contains("equipmentNumber");
        return number && number->is_string()
               && QString::fromUtf8(number->get_string().data(), qsizetype(number->get_string().size()))
                          .compare(move.equipmentNumber, Qt::CaseInsensitive) == 0;
    });
    ingateUnit(inventory, move.equipmentNumber, move.equipmentType.toUpper(), yardName, move.equipmentSize,
               move.equipmentStatus);
    // The unit stands first now; its card shows what the gate wrote.
    boost::json::object &unit = inventory.yardUnits.front();
    // Written before the record is cut down, since `gateOnlyRecord` copies this date into the
    // created and modified dates. A move without a valid time leaves the date that `ingateUnit`
    // put there.
    if (move.takenAt.isValid())
        unit["lastDateIn"] = toJsonString(utcText(move.takenAt));
    // A unit new to the inventory has only what the gate knows of it, not
    // a sample's badges, cargo, weights, pictures or inspections.
    if (!known)
        unit = gateOnlyRecord(unit);
    if (const boost::json::value *in = unit.if_contains("lastDateIn"))
        unit["lastModifiedDate"] = *in;
    // From here an empty or absent value means the gate does not know, so a known unit keeps its
    // line and weights instead of having them blanked.
    if (!move.line.isEmpty())
        unit["line"] = toJsonString(move.line);
    if (move.tare)
        unit["tare"] = gateWeight(*move.tare);
    if (move.maxWeight)
        unit["maxWeight"] = gateWeight(*move.maxWeight);
    // Its current movement is this gate-in.
    if (boost::json::value *movements = unit.if_contains("movements"); movements && movements->is_array()) {
        // Fills in the first movement marked as current and stops. Entries that are no objects, or
        // whose flag is missing or not `true`, are passed over. Origin, company and driver become
        // null when the move has none, so nothing of an earlier movement shows through.
        for (boost::json::value &entry : movements->get_array()) {
            boost::json::object *movement = entry.if_object();
            const boost::json::value *current = movement ? movement->if_contains("isCurrentMovement") : nullptr;
            if (!current || !current->is_bool() || !current->get_bool())
                continue;
            (*movement)["movementType"] = "INGATE";
            if (const boost::json::value *in = unit.if_contains("lastDateIn"))
                (*movement)["movementDate"] = *in;
            (*movement)["fromLocation"] =
                move.fromLocation.isEmpty() ? boost::json::value(nullptr) : boost::json::value(toJsonString(move.fromLocation));
            (*movement)["toLocation"] = toJsonString(yardName);
            (*movement)["transportationCompanyName"] =
                move.companyName.isEmpty() ? boost::json::value(nullptr) : boost::json::value(toJsonString(move.companyName));
            (*movement)["driverName"] =
                move.driverName.isEmpty() ? boost::json::value(nullptr) : boost::json::value(toJsonString(move.driverName));
            break;
        }
    }
    // The seal and reference the gate has, not the sample's.
    if (move.equipmentType.compare(QLatin1String("CONTAINER"), Qt::CaseInsensitive) == 0) {
        // The seal text is split once and written in two forms: "S1,S2" becomes the text "S1, S2"
        // and the list [S1, S2]. Unlike line and weights, an empty seal overwrites, leaving an
        // empty text and an empty list.
        const QStringList seals = sealsOf(move.seal);
        unit["currentSealNumber"] = toJsonString(seals.join(QStringLiteral(", ")));
        boost::json::array list;
        for (const QString &seal : seals)
            list.push_back(toJsonString(seal));
        unit["currentSealNumberList"] = std::move(list);
        unit["lastReferenceNumber"] =
            move.reference.isEmpty() ? boost::json::value(nullptr) : boost::json::value(toJsonString(move.reference));
    }
}

GateHooks inventoryGateHooks(OceanBookingStore *inventory, std::function<void(const GateMove &move)> log)
{
    // Both hooks hold the plain `inventory` pointer, so the inventory has to outlive them; null is
    // allowed and leaves only the log. `isOnYard` stays unset, so the gate falls back on its own
    // records for that question.
    GateHooks hooks;
    hooks.ingate = [inventory, log](const GateMove &move) {
        if (log)
            log(move);
        if (inventory)
            ingateIntoInventory(*inventory, move);
    };
    hooks.outgate = [inventory, log](const GateMove &move) {
        if (log)
            log(move);
        if (inventory && !move.equipmentNumber.isEmpty())
            outgateUnit(*inventory, move.equipmentNumber);
    };
    return hooks;
}

// Merges a move into the gate's record, then completes the move from that record. The merge runs
// first, so a value the move does carry wins over the older one. For example, MAEU6120984 sent out
// without a seal leaves with the recorded SL55120 in `move.seal`.
void recordGateMove(GateStore &store, GateMove &move)
{
    const QString key = move.equipmentNumber.toUpper();
    // The index operator adds a blank record for an unknown unit, and its empty number is how the
    // next line tells a new unit from a known one. Keys are upper case, so "mscu4410021" finds
    // MSCU4410021.
    GateContainer &c = store.containers[key];
    if (c.number.isEmpty()) {
        c.number = key;
        c.id = QStringLiteral("gate-%1").arg(key.toLower());
        c.type = move.equipmentType;
    }
    if (!move.equipmentStatus.isEmpty())
        c.status = move.equipmentStatus;
    if (!move.equipmentSize.isEmpty())
        c.size = move.equipmentSize;
    if (!move.line.isEmpty())
        c.line = move.line;
    if (move.tare)
        c.tare = *move.tare;
    if (move.maxWeight)
        c.maxWeight = *move.maxWeight;
    if (!move.seal.isEmpty())
        c.seal = move.seal;
    if (!move.reference.isEmpty())
        c.lastReference = move.reference;
    // The last move decides: any type other than "INGATE" takes the unit off the yard.
    c.onYard = move.movementType == QLatin1String("INGATE");
    if (move.equipmentType != QLatin1String("CONTAINER"))
        return;
    // What the move leaves out, the gate's record of the container tells.
    move.equipmentSize = c.size;
    move.line = c.line;
    // A recorded weight of 0 means unknown, so it is not passed on as if it were a real one.
    if (!move.tare && c.tare > 0)
        move.tare = c.tare;
    if (!move.maxWeight && c.maxWeight > 0)
        move.maxWeight = c.maxWeight;
    move.seal = c.seal;
    move.reference = c.lastReference;
}

namespace {

boost::json::object journalEntry(const GateMove &move)
{
    boost::json::object entry;
    // Empty texts are left out of the entry. `moveOfEntry` reads a missing key as an empty text,
    // so the move comes back the same.
    const auto text = [&entry](const char *key, const QString &value) {
        if (!value.isEmpty())
            entry[key] = toJsonString(value);
    };
    text("movementType", move.movementType);
    text("equipmentType", move.equipmentType);
    text("equipmentNumber", move.equipmentNumber);
    text("equipmentStatus", move.equipmentStatus);
    text("equipmentSize", move.equipmentSize);
    text("line", move.line);
    if (move.tare)
        entry["tare"] = *move.tare;
    if (move.maxWeight)
        entry["maxWeight"] = *move.maxWeight;
    text("seal", move.seal);
    text("reference", move.reference);
    text("fromLocation", move.fromLocation);
    text("toLocation", move.toLocation);
    text("movementDate", move.movementDate);
    text("companyName", move.companyName);
    text("driverName", move.driverName);
    text("takenAt", utcText(move.takenAt.isValid() ? move.takenAt : QDateTime::currentDateTimeUtc()));
    return entry;
}

GateMove moveOfEntry(const boost::json::object &entry)
{
    const auto text = [&entry](std::string_view key) { return textAt(entry, key).value_or(QString()); };
    const auto number = [&entry](std::string_view key) -> std::optional<double> {
        const boost::json::value *v = entry.if_contains(key);
        // Takes integers as well as decimals. Anything else counts as no weight, which
        // `recordGateMove` treats as a value the move did not send.
        return v && v->is_number() ? std::optional(v->to_number<double>()) : std::nullopt;
    };
    GateMove move;
    move.movementType = text("movementType");
    move.equipmentType = text("equipmentType");
    move.equipmentNumber = text("equipmentNumber");
    move.equipmentStatus = text("equipmentStatus");
    move.equipmentSize = text("equipmentSize");
    move.line = text("line");
    move.tare = number("tare");
    move.maxWeight = number("maxWeight");
    move.seal = text("seal");
    move.reference = text("reference");
    move.fromLocation = text("fromLocation");
    move.toLocation = text("toLocation");
    move.movementDate = text("movementDate");
    move.companyName = text("companyName");
    move.driverName = text("driverName");
    move.takenAt = QDateTime::fromString(text("takenAt"), Qt::ISODateWithMs);
    return move;
}

} // namespace

// Writes the whole journal anew each time, so the cost grows with the number of moves. Without a
// path, or when the file cannot be opened, it returns quietly and the moves stay in memory.
void saveGateJournal(const GateStore &store)
{
    if (store.journalPath.isEmpty())
        return;
    boost::json::array moves;
    for (const GateMove &move : store.journal)
        moves.push_back(journalEntry(move));
    const std::string text = boost::json::serialize(boost::json::object{{"moves", std::move(moves)}});
    QDir().mkpath(QFileInfo(store.journalPath).absolutePath());
    // `QSaveFile` writes to a temporary file and replaces the real one only at `commit`, so a
    // crash or a failed write leaves the previous journal whole.
    QSaveFile file(store.journalPath);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(text.data(), qint64(text.size()));
    file.commit();
}

// Rebuilds the state by running the old moves in their original order, so the last move of a unit
// decides where it stands. It does not go through the gate hooks, so their log hears nothing of a
// replay.
void replayGateJournal(GateStore &store)
{
    if (store.journalPath.isEmpty())
        return;
    QFile file(store.journalPath);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const std::optional<boost::json::object> saved = parseObject(file.readAll());
    const boost::json::value *moves = saved ? saved->if_contains("moves") : nullptr;
    if (!moves || !moves->is_array())
        return;
    for (const boost::json::value &entry : moves->get_array()) {
        if (!entry.is_object())
            continue;
        GateMove move = moveOfEntry(entry.get_object());
        // Such entries cannot be matched to a unit and are skipped. They do not join
        // `store.journal` either, so the next save leaves them out of the file.
        if (move.equipmentNumber.isEmpty() || move.equipmentType.isEmpty())
            continue;
        recordGateMove(store, move);
        if (store.inventory) {
            if (move.movementType == QLatin1String("INGATE"))
                ingateIntoInventory(*store.inventory, move);
            else
                outgateUnit(*store.inventory, move.equipmentNumber);
        }
        store.journal << move;
    }
}

GateStore seededGateStore()
{
    GateStore store;
    // The values follow the field order of `GateContainer`, where the maximum weight comes before
    // the tare. The last two containers start on the yard, and `addGateRoutes` puts those into the
    // inventory too.
    const GateContainer seeds[] = {
        {"gate-c1", "MSCU4410021", "MSC", "EMPTY", "40HC", "", "REL-MSC-1001", 30480, 3750, false, "", "CONTAINER"},
        {"gate-c2", "CMAU2230457", "CMA", "LOADED", "20SD", "SL40771", "REL-CMA-2001", 30480.0, 2200.5, false, "BCT", "CONTAINER"},
        {"gate-c3", "HLXU8801233", "HLC", "EMPTY", "40SD", "", "", 30480, 3800, true, "", "CONTAINER"},
        {"gate-c4", "MAEU6120984", "MAEU", "LOADED", "40HC", "SL55120", "REL-MAEU-3001", 32500, 3900, true, "GCT", "CONTAINER"},
    };
    for (const GateContainer &c : seeds)
        store.containers.insert(c.number, c);
    return store;
}

} // namespace yard::standin

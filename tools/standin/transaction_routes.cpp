// Transload transactions (bag, big bag, bulk, and the scan-out's big bags):
// a saved transaction joins the transactions the Transload screen lists,
// raises its container's loaded amount, lowers the inbound unit's remaining
// cargo and the material inventory it used. Also the material inventory and
// packaging-issue lookups the transaction screens read, and the release of
// an emptied inbound unit.

#include "rail_data.h"
#include "ocean_booking_data.h"
#include "standin_server.h"
#include "task_list_data.h"
#include "transload_data.h"

#include <QDateTime>
#include <QHash>
#include <QPointer>
#include <QStringList>

#include <boost/json/array.hpp>

namespace yard::standin {

namespace {

// Serves the saving of a transload transaction, two lookups for the transaction screens and the
// setting of equipment dates. A transaction is checked in full by checkBody before addTransaction
// changes anything, so a refused body leaves the stores as they were. The inventory lookup and the
// transactions share one MaterialStore: the lookup creates an item's records, and a transaction
// can draw only on records created that way. Dates are offered to the rail store, then to the yard
// units, then to the task lists, and the first that answers ends the request.
const QStringList kModes{QStringLiteral("IntoStorage"), QStringLiteral("FromInbound"), QStringLiteral("FromStorage")};
// The type decides how the amount is read: Blk is a weight and must be whole, while Bag and Bgr
// are counted at 55 lb each. The match is case-sensitive, so a path with "blk" gets the 404.
const QStringList kTypes{QStringLiteral("Bag"), QStringLiteral("Bgr"), QStringLiteral("Blk")};

// The keys of a transaction body, in the order the client writes them.
constexpr std::string_view kTransactionKeys[] = {
    "transloadOrderId", "loadingInstructionId", "bookingId",        "inboundEquipmentId", "cargoId",
    "isInboundEquipmentEmpty", "outboundEquipmentId", "isOutboundEquipmentLoaded", "sealNumber", "amount",
    "toteWeightList",   "employeesList",        "transloadIssue",   "scaleTickets",       "inventoryBags",
    "inventoryPallets", "palletTransactions",   "dunnageItems",     "notes",              "waterWashingNeeded"};

// Material inventory by item id: records made the first time an item is
// asked for, so any packaging or pallet of the sample instructions has some.
class MaterialStore : public QObject
{
public:
    using QObject::QObject;

    // Returns the item's two records, making them on the first request, as a reference into
    // m_items. Amounts lowered by take therefore show in the next lookup. A later insert for
    // another item may move the stored lists, so use the reference at once and do not keep it.
    QList<boost::json::object> &of(const QString &itemId)
    {
        auto it = m_items.find(itemId);
        if (it == m_items.end()) {
            QList<boost::json::object> rows;
            for (int i = 0; i < 2; ++i) {
                boost::json::object row;
                // Item p7 gets the ids p7-mi1 and p7-mi2. take searches by this id alone, across
                // the records of all items, so it has to be unique in the whole store.
                row["id"] = toJsonString(QStringLiteral("%1-mi%2").arg(itemId).arg(i + 1));
                row["item"] = i == 0 ? "Warehouse stock" : "Overflow stock";
                row["type"] = "Packaging";
                row["packagingMaterial"] = i == 0 ? "Polypropylene" : "Wood";
                row["packagingColor"] = i == 0 ? "White" : "Natural";
                row["height"] = 30;
                row["width"] = 20;
                row["length"] = 6;
                row["sizeUnit"] = "IN";
                row["weightCapacity"] = 55.0;
                row["weightUnit"] = "LB";
                row["itemId"] = toJsonString(itemId);
                row["yardLocation"] = "EASTPIER";
                row["locationType"] = "WAREHOUSE";
                row["locationCode"] = toJsonString(QStringLiteral("WH-M-%1").arg(i + 1));
                row["beginningAmount"] = 500;
                // The first record starts at 400 and the second at 250. take lowers this amount
                // and availableAmount by the same number, so the two stay equal.
                row["remainingAmount"] = 400 - 150 * i;
                row["availableAmount"] = 400 - 150 * i;
                row["reservedItems"] = boost::json::array{};
                row["transactions"] = boost::json::array{};
                row["notesList"] = boost::json::array{};
                rows.append(std::move(row));
            }
            it = m_items.insert(itemId, rows);
        }
        return it.value();
    }

    // Takes `amount` off the record `id`; false when there is no such record
    // or it holds less.
    bool take(const QString &id, std::int64_t amount, bool apply)
    {
        // A transaction line carries only the record id, so the records of every item are walked.
        // An item that was never looked up has no records yet, and its ids fail here even for an
        // amount of zero.
        for (QList<boost::json::object> &rows : m_items) {
            for (boost::json::object &row : rows) {
                if (textAt(row, "id").value_or(QString()) != id)
                    continue;
                const std::int64_t available = row.at("availableAmount").to_number<std::int64_t>();
                // Taking exactly what is left is allowed: 250 of 250 leaves zero, while 251 is
                // refused.
                if (amount > available)
                    return false;
                // With apply false the call is only a trial. checkBody uses it that way while the
                // body can still be refused, and addTransaction repeats it with true.
                if (apply) {
                    row["availableAmount"] = available - amount;
                    row["remainingAmount"] = row.at("remainingAmount").to_number<std::int64_t>() - amount;
                }
                return true;
            }
        }
        return false;
    }

private:
    // Keyed by item id and filled only by of. Nothing is written to disk here, so a new store
    // starts again from the full amounts.
    QHash<QString, QList<boost::json::object>> m_items;
};

// A request that breaks a rule is answered with status 200 and success false, so a client has to
// read the success field. A body that is not a JSON object goes through errorReply instead.
ServedReply refused(const QString &text)
{
    return jsonReply(200, boost::json::object{{"success", false}, {"errors", boost::json::array{toJsonString(text)}}});
}

ServedReply saved(const QString &message)
{
    return jsonReply(200, boost::json::object{{"success", true},
                                              {"messages", boost::json::array{toJsonString(message)}},
                                              {"errors", boost::json::array{}}});
}

// Where textAt gives no value the result is an empty text. Callers test isEmpty and cannot tell a
// missing key from an empty one.
QString text(const boost::json::object &object, std::string_view key)
{
    return textAt(object, key).value_or(QString());
}

// Null stands for a missing key as well as for a value of another kind. The pointer looks into the
// object and is good only while that object lives and the key is not replaced.
const boost::json::array *arrayAt(const boost::json::object &object, std::string_view key)
{
    const boost::json::value *value = object.if_contains(key);
    return value && value->is_array() ? &value->get_array() : nullptr;
}

// Judges how the number is stored, not its value: 12 passes, 12.0 is a double and fails, and -1
// fails. Zero passes, so a caller that needs a positive amount has to test for that itself.
bool isWhole(const boost::json::value &value)
{
    return (value.is_int64() && value.get_int64() >= 0) || (value.is_uint64());
}

// Entries that are not strings are skipped silently, so the result can be shorter than the list.
QStringList texts(const boost::json::array &list)
{
    QStringList out;
    for (const boost::json::value &v : list)
        if (v.is_string())
            out << QString::fromUtf8(v.get_string().data(), qsizetype(v.get_string().size()));
    return out;
}

// The container `equipmentId` among every booking's containers; null when
// none (the warehouse).
boost::json::object *containerOf(TransloadStore *store, const QString &equipmentId)
{
    // The result points into the store so that addTransaction can change the row in place. It must
    // be used before containers are added or removed.
    if (!store)
        return nullptr;
    for (QList<boost::json::object> &rows : store->containers)
        for (boost::json::object &row : rows)
            if (text(row, "equipmentId") == equipmentId)
                return &row;
    return nullptr;
}

// Why the body cannot be a transaction of `type`; empty when it can.
QString checkBody(const boost::json::object &body, const QString &mode, const QString &type, MaterialStore &materials)
{
    // This has to come first, because the checks below and addTransaction read keys with at, which
    // throws when a key is missing. A key that holds null counts as present and is left to the
    // later checks, where there is one for it.
    for (std::string_view key : kTransactionKeys)
        if (!body.contains(key))
            return QStringLiteral("The transaction lacks %1.").arg(QString::fromLatin1(key.data(), qsizetype(key.size())));
    if (text(body, "transloadOrderId").isEmpty() || text(body, "loadingInstructionId").isEmpty())
        return QStringLiteral("The order and the loading instruction are required.");
    if (text(body, "inboundEquipmentId").isEmpty() || text(body, "outboundEquipmentId").isEmpty())
        return QStringLiteral("The inbound and the outbound equipment are required.");
    // A Bag or Bgr amount may have a fraction, such as 12.5. Zero is refused for every type.
    const boost::json::value &amount = body.at("amount");
    if (!amount.is_number() || amount.to_number<double>() <= 0)
        return QStringLiteral("amount must be a positive number.");
    if (type == QLatin1String("Blk") && !isWhole(amount))
        return QStringLiteral("A bulk amount must be a whole number.");
    const boost::json::array *crew = arrayAt(body, "employeesList");
    if (!crew || crew->empty())
        return QStringLiteral("An employee is required.");
    // After this loop the six lists are known to be arrays, so the code below and addTransaction
    // dereference arrayAt without testing it. A new list key that is read that way must be added
    // here. Empty lists are accepted.
    for (std::string_view key : {"sealNumber", "toteWeightList", "scaleTickets", "inventoryBags", "inventoryPallets",
                                 "palletTransactions"})
        if (!arrayAt(body, key))
            return QStringLiteral("%1 must be a list.").arg(QString::fromLatin1(key.data(), qsizetype(key.size())));
    if (!body.at("isOutboundEquipmentLoaded").is_bool() || !body.at("isInboundEquipmentEmpty").is_bool()
        || !body.at("waterWashingNeeded").is_bool())
        return QStringLiteral("The loaded, empty and water-washing flags must be true or false.");
    // Goods going into storage may be flagged as loaded without seals. In the other two modes a
    // loaded container with an empty sealNumber is refused, while a part load passes without one.
    if (body.at("isOutboundEquipmentLoaded").get_bool() && arrayAt(body, "sealNumber")->empty()
        && mode != QLatin1String("IntoStorage"))
        return QStringLiteral("A loaded container needs its seal numbers.");
    for (const boost::json::value &weight : *arrayAt(body, "toteWeightList"))
        if (!isWhole(weight))
            return QStringLiteral("Tote weights must be whole numbers.");
    for (const boost::json::value &entry : *arrayAt(body, "palletTransactions")) {
        // The order of the tests matters: get_object is reached only once the entry is known to be
        // an object, and at only once the key is known to exist. An empty palletNumbers list is
        // accepted.
        if (!entry.is_object() || !arrayAt(entry.get_object(), "palletNumbers")
            || !entry.get_object().contains("packagingQty") || !isWhole(entry.get_object().at("packagingQty")))
            return QStringLiteral("Each pallet transaction needs its packagingQty and palletNumbers.");
    }
    // The stock is only tried here, so a refusal on a later line leaves the amounts untouched. An
    // entry without a materialInventoryId searches for an empty id, which no record has, and is
    // refused as well.
    for (std::string_view key : {"inventoryBags", "inventoryPallets"}) {
        for (const boost::json::value &entry : *arrayAt(body, key)) {
            if (!entry.is_object() || !entry.get_object().contains("amount") || !isWhole(entry.get_object().at("amount")))
                return QStringLiteral("Each inventory line needs a whole amount.");
            const QString id = text(entry.get_object(), "materialInventoryId");
            if (!materials.take(id, entry.get_object().at("amount").to_number<std::int64_t>(), false))
                return QStringLiteral("Material inventory %1 does not hold that amount.").arg(id);
        }
    }
    return {};
}

ServedReply addTransaction(TransloadStore *transload, TaskListStore *tasks, MaterialStore &materials,
                           StandinServer *server, const StandinCall &call)
{
    const QString mode = call.params.value(QStringLiteral("mode"));
    const QString type = call.params.value(QStringLiteral("type"));
    if (!kModes.contains(mode) || !kTypes.contains(type))
        return errorReply(404, QStringLiteral("Unknown transaction mode or type."));
    const auto body = parseObject(call.request.body);
    if (!body)
        return errorReply(400, QStringLiteral("The body must be a JSON object."));
    // This is the last point where the request can be refused. What follows changes the stores
    // step by step and has no way back, so a new check belongs in checkBody.
    if (const QString problem = checkBody(*body, mode, type, materials); !problem.isEmpty())
        return refused(problem);

    // The amount is used in two units. loadedAmount grows by the number as sent, while netWeight
    // and the inbound balance move by kilograms. For 40 bags that is 40 * 55 * 0.4535924, about
    // 997.9 kg; a bulk amount of 12000 stays 12000 in both.
    const double amount = body->at("amount").to_number<double>();
    // A bulk amount is in kilograms; the sample instructions pack 55 lb a bag.
    const double kilograms = type == QLatin1String("Blk") ? amount : amount * 55 * 0.4535924;
    const QString outboundId = text(*body, "outboundEquipmentId");
    boost::json::object *container = containerOf(transload, outboundId);
    // Without a container the transaction is still saved, and its row names WAREHOUSE as the
    // outbound equipment.
    if (container) {
        // A loadedAmount that is missing or not a number counts as zero. Later transactions add
        // up: 20 bags followed by 15 give 35.
        const boost::json::value *loaded = container->if_contains("loadedAmount");
        const double before = loaded && loaded->is_number() ? loaded->to_number<double>() : 0.0;
        (*container)["loadedAmount"] = before + amount;
        const boost::json::value *net = container->if_contains("netWeight");
        (*container)["netWeight"] = (net && net->is_number() ? net->to_number<double>() : 0.0) + kilograms;
        const boost::json::array &seals = *arrayAt(*body, "sealNumber");
        // A part load without seals keeps the numbers already on the container. A list that is not
        // empty replaces them and is not merged with them.
        if (!seals.empty())
            (*container)["sealNumber"] = seals;
        (*container)["equipmentStatus"] = body->at("isOutboundEquipmentLoaded").get_bool() ? "LOADED" : "PARTIAL";
    }
    // The unit's remaining cargo: the balance the cargo amounts are read from.
    const QString inboundId = text(*body, "inboundEquipmentId");
    // IntoStorage and FromInbound both lower the unit's balance; FromStorage leaves it alone. A
    // balance that is missing or not a number counts as zero before the weight is taken off.
    if (tasks && mode != QLatin1String("FromStorage")) {
        for (StandinInboundTask &task : tasks->inbound) {
            if (text(task.record, "id") != inboundId)
                continue;
            const boost::json::value *balance = task.record.if_contains("balance");
            const double before = balance && balance->is_number() ? balance->to_number<double>() : 0.0;
            task.record["balance"] = before - kilograms;
        }
    }
    // These are the lines checkBody tried with apply false. Now they are taken for good, and the
    // next inventory lookup shows the lower amounts.
    for (std::string_view key : {"inventoryBags", "inventoryPallets"})
        for (const boost::json::value &entry : *arrayAt(*body, key))
            materials.take(text(entry.get_object(), "materialInventoryId"),
                           entry.get_object().at("amount").to_number<std::int64_t>(), true);

    // The numbers of all pallet entries are joined into one list in body order. It is used twice:
    // for forgetScannedPallets and for the row that the transaction list shows.
    QStringList palletNumbers;
    for (const boost::json::value &entry : *arrayAt(*body, "palletTransactions"))
        palletNumbers << texts(*arrayAt(entry.get_object(), "palletNumbers"));
    if (server && !palletNumbers.isEmpty())
        forgetScannedPallets(*server, palletNumbers);

    if (transload) {
        QStringList crew;
        for (const boost::json::value &member : *arrayAt(*body, "employeesList"))
            if (member.is_object())
                crew << text(member.get_object(), "name");
        // The row should show the unit's equipmentNumber. An id that is not among the inbound
        // units is shown as it came.
        QString inboundCode = inboundId;
        if (tasks)
            for (const StandinInboundTask &task : std::as_const(tasks->inbound))
                if (text(task.record, "id") == inboundId)
                    inboundCode = text(task.record, "equipmentNumber");
        boost::json::object row;
        row["transloadOrderId"] = toJsonString(text(*body, "transloadOrderId"));
        row["loadingInstructionId"] = toJsonString(text(*body, "loadingInstructionId"));
        // The number counts all saved transactions, not those of one type: with three rows in the
        // list, a bulk transaction becomes tx-blk-4. The ids stay distinct as long as rows are
        // only appended.
        row["transloadTransactionId"] =
            toJsonString(QStringLiteral("tx-%1-%2").arg(type.toLower()).arg(transload->transactions.size() + 1));
        row["transloadBookingId"] = toJsonString(text(*body, "bookingId"));
        row["inboundEquipmentCode"] = toJsonString(inboundCode);
        row["outboundEquipmentCode"] =
            toJsonString(container ? text(*container, "equipmentNumber") : QStringLiteral("WAREHOUSE"));
        row["transactionDate"] =
            toJsonString(QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ")));
        row["sealNumber"] = *arrayAt(*body, "sealNumber");
        boost::json::array names;
        for (const QString &name : std::as_const(crew))
            names.push_back(toJsonString(name));
        row["employees"] = std::move(names);
        // The amount is stored as text: 40 becomes "40" and 12.5 becomes "12.50". A number sent as
        // 40.0 is a double and becomes "40.00".
        const bool whole = body->at("amount").is_int64() || body->at("amount").is_uint64();
        row["amount"] = toJsonString(whole ? QString::number(body->at("amount").to_number<std::int64_t>())
                                           : QString::number(amount, 'f', 2));
        boost::json::array listed;
        for (const QString &number : std::as_const(palletNumbers))
            listed.push_back(toJsonString(number));
        row["palletNumbers"] = std::move(listed);
        transload->transactions.push_back(std::move(row));
    }
    return saved(QStringLiteral("Transaction Saved"));
}

// The release of inbound units: their task rows get the release date.
ServedReply setEquipmentDates(TaskListStore *tasks, RailStore *rail, OceanBookingStore *yardUnits,
                              const StandinCall &call)
{
    const auto body = parseObject(call.request.body);
    if (!body)
        return errorReply(400, QStringLiteral("The body must be a JSON object."));
    const QString action = text(*body, "action");
    const QString date = text(*body, "newDate");
    const boost::json::array *ids = arrayAt(*body, "equipmentIds");
    // These are tested before a store is asked, so the stores get a date that parses and a list
    // with at least one entry.
    if (action.isEmpty() || !QDateTime::fromString(date, Qt::ISODateWithMs).isValid() || !ids || ids->empty())
        return refused(QStringLiteral("action, newDate and equipmentIds are required."));
    if (text(*body, "yardLocation").isEmpty())
        return refused(QStringLiteral("yardLocation is required."));
    // Railcars of the tracks: released and outgated there.
    if (rail && rail->ownsAll(texts(*ids))) {
        // The confirmation has three states: true, false, and empty when the flag is missing or
        // not a boolean. The rail store can thus tell an unanswered question from a no.
        std::optional<bool> confirm;
        if (const boost::json::value *flag = body->if_contains("ConfirmReleaseEmpty"); flag && flag->is_bool())
            confirm = flag->get_bool();
        return rail->setDates(action, date, texts(*ids), confirm);
    }
    // An empty result means that the rail store did not deal with the arrival, and the request
    // goes on to the yard units below.
    if (rail && action == QLatin1String("ARRIVE"))
        if (std::optional<ServedReply> arrived = rail->arriveScheduledContainers(date, texts(*ids)))
            return *arrived;
    const QStringList wantedIds = texts(*ids);
    // The task lists' inbound units are released as the task lists know
    // them (the transload release offer sends no confirmation); the other
    // units of the yard inventory go by their own status.
    bool inboundUnits = tasks != nullptr;
    // A single id without a task row makes inboundUnits false for the whole list: if only one of
    // two ids is an inbound unit, both are offered to the yard units together.
    if (tasks)
        for (const QString &id : wantedIds) {
            bool known = false;
            for (const StandinInboundTask &task : std::as_const(tasks->inbound))
                known = known || text(task.record, "id") == id;
            inboundUnits = inboundUnits && known;
        }
    // The yard units are passed over only when the action is RELEASE and all ids are inbound
    // units. An empty reply from setYardUnitDates lets the request fall through to the task lists.
    if (yardUnits && !(inboundUnits && action == QLatin1String("RELEASE"))) {
        std::optional<bool> confirm;
        if (const boost::json::value *flag = body->if_contains("ConfirmReleaseEmpty"); flag && flag->is_bool())
            confirm = flag->get_bool();
        if (std::optional<ServedReply> reply = setYardUnitDates(*yardUnits, action, date, text(*body, "yardLocation"),
                                                                wantedIds, confirm))
            return *reply;
    }
    // The task lists only know a release, so another action that neither the rail store nor the
    // yard units answered ends here.
    if (action != QLatin1String("RELEASE"))
        return refused(QStringLiteral("Only RELEASE is supported here."));
    const QStringList wanted = texts(*ids);
    int changed = 0;
    if (tasks)
        for (StandinInboundTask &task : tasks->inbound)
            if (wanted.contains(text(task.record, "id"))) {
                task.record["releaseDate"] = toJsonString(date);
                ++changed;
            }
    if (changed != wanted.size())
        return refused(QStringLiteral("Unknown equipment."));
    // The yard inventory was passed over for these units, so it is told of the release here, after
    // each wanted id was matched to a task row.
    if (yardUnits)
        markYardUnitsReleased(*yardUnits, wanted, date);
    return saved(QStringLiteral("Equipment released"));
}

} // namespace

// The handlers run long after this function has returned, so they hold the stores through
// QPointer: a store deleted in the meantime reads as null and does not dangle. Each call makes a
// MaterialStore of its own.
void addTransactionRoutes(StandinServer &server)
{
    QPointer<TransloadStore> transload(transloadStore(server));
    QPointer<TaskListStore> tasks(taskListStore(server));
    // The server is the QObject parent and deletes the store. The handlers capture guard, not this
    // raw pointer.
    auto *materials = new MaterialStore(&server);
    QPointer<MaterialStore> guard(materials);
    QPointer<StandinServer> self(&server);
    server.addRoute("PUT", QStringLiteral("/TransloadTransaction/AddTransloadTransactionTablet/{mode}/{type}"),
                    StandinServer::Access::SignedIn, [transload, tasks, guard, self](const StandinCall &call, StandinData &) {
                        // Only the material store is indispensable. The transload and task stores
                        // may be null, and addTransaction then skips the steps that need them.
                        if (!guard)
                            return errorReply(503, QStringLiteral("Not available."));
                        return addTransaction(transload.data(), tasks.data(), *guard, self.data(), call);
                    });
    server.addRoute("POST", QStringLiteral("/MaterialInventory/GetAllMaterialInventory"),
                    StandinServer::Access::SignedIn, [guard](const StandinCall &call, StandinData &) {
                        const auto body = parseObject(call.request.body);
                        if (!body || !guard)
                            return errorReply(400, QStringLiteral("The body must be a JSON object."));
                        const QString itemId = text(*body, "itemId");
                        const QString yard = text(*body, "yardLocation");
                        boost::json::array rows;
                        // An empty item id gives an empty list and creates no records. Without a
                        // yard there is no filter; with one, only EASTPIER matches, since the
                        // created records all lie there.
                        if (!itemId.isEmpty())
                            for (const boost::json::object &row : guard->of(itemId))
                                if (yard.isEmpty() || text(row, "yardLocation") == yard)
                                    rows.push_back(row);
                        // The count is read before rows is moved into the reply, because the array
                        // no longer holds its rows afterwards.
                        const auto count = std::int64_t(rows.size());
                        return jsonReply(200, boost::json::object{{"success", true},
                                                                  {"errors", boost::json::array{}},
                                                                  {"messages", boost::json::array{}},
                                                                  {"totalCount", count},
                                                                  {"data", std::move(rows)}});
                    });
    server.addRoute("GET", QStringLiteral("/ConfigCache/PackagingIssue"), StandinServer::Access::SignedIn,
                    [](const StandinCall &, StandinData &) {
                        boost::json::array issues;
                        const char *const names[] = {"TORN BAG", "WET BAG", "BROKEN PALLET", "LEAKING"};
                        // The counter goes up before it is used, so the ids run from pi-1 for TORN
                        // BAG to pi-4 for LEAKING.
                        int n = 0;
                        for (const char *name : names)
                            issues.push_back(boost::json::object{{"type", "PackagingIssue"},
                                                                 {"id", toJsonString(QStringLiteral("pi-%1").arg(++n))},
                                                                 {"name", name},
                                                                 {"description", name}});
                        return jsonReply(200, issues);
                    });
    server.addRoute("POST", QStringLiteral("/Equipment/SetEquipmentDates"), StandinServer::Access::SignedIn,
                    [tasks, self](const StandinCall &call, StandinData &) {
                        // The rail and ocean booking stores are looked up on each request and not
                        // at registration. When the server is gone both are null, and
                        // setEquipmentDates skips their branches.
                        return setEquipmentDates(tasks.data(), self ? railStore(*self) : nullptr,
                                                 self ? oceanBookingStore(*self) : nullptr, call);
                    });
}

} // namespace yard::standin

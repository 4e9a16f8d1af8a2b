// Loading instructions and bookings of the EASTPIER yard's transload orders.

#include "loading_instruction_data.h"

#include "standin_server.h"
#include "task_list_data.h"

#include <boost/json/array.hpp>

#include <QDateTime>
#include <QTimeZone>

#include <array>

namespace yard::standin {

namespace {

// One commodity row. cargoEntry() and instruction() copy its three strings together, so type,
// commodity and grade agree in the generated JSON.
struct Grade
{
    const char *commodityType;
    const char *commodity;
    const char *grade;
};

constexpr std::array<Grade, 4> kGrades{{
    {"Resin", "Polyethylene", "HDPE 5502"},
    {"Resin", "Polypropylene", "PP 1024"},
    {"Resin", "Polystyrene", "GPPS 535"},
    {"Grain", "Soybeans", "US No. 2"},
}};

constexpr std::array<const char *, 4> kLines{"MSC", "MAERSK", "CMA CGM", "ONE"};
constexpr std::array<const char *, 4> kTerminals{"BCT", "PNCT", "APMT", "GCT"};
// Runs parallel to kLines: booking() uses the same index n % 4 for both, so each vessel sits at
// the position of its shipping line. Reorder or resize the two arrays together.
constexpr std::array<const char *, 4> kVessels{"MSC AURORA", "MAERSK EMDEN", "CMA CGM TAGE", "ONE HARMONY"};
constexpr std::array<const char *, 3> kTypes{"BAG", "BGR", "BLK"};

boost::json::string str(const QString &text)
{
    return toJsonString(text);
}

// Builds a repeatable id in the 8-4-4-4-12 layout of a UUID. The first group is the kind letter
// plus n as seven hex digits, and the last is a fixed base plus n * 104729 as twelve. idLike('b',
// 1) gives b0000001-7b31-4f0e-8c55-3c0000019919. The kind letter keeps ids of different record
// types apart even when n is equal; some letters used here are not hex digits, so treat the result
// as plain text.
QString idLike(char kind, int n)
{
    return QStringLiteral("%1%2-7b31-4f0e-8c55-%3")
        .arg(QLatin1Char(kind))
        .arg(n, 7, 16, QLatin1Char('0'))
        .arg(0x3c0000000000LL + n * 104729LL, 12, 16, QLatin1Char('0'));
}

// The Z in the format is quoted literal text, not a computed offset, so it is true only because
// toUTC() runs first.
QString utc(const QDateTime &t)
{
    return t.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz'Z'"));
}

// Folds a value that textAt() does not deliver into an empty string, which lets seed() test
// isEmpty() instead of handling an optional.
QString textAtOr(const boost::json::object &o, std::string_view key)
{
    return textAt(o, key).value_or(QString());
}

// Builds one row of an instruction's cargoAssignedList. Amount and weight are written as strings,
// not JSON numbers: n = 3 gives "27000" and "24251.5". seed() may overwrite the commodity, grade
// and lot fields afterwards.
boost::json::object cargoEntry(int n, const Grade &g, const QString &equipmentId, const QString &equipmentNumber)
{
    boost::json::object c;
    c["equipmentId"] = str(equipmentId);
    c["equipmentNumber"] = str(equipmentNumber);
    c["cargoId"] = str(idLike('c', n));
    c["cargoType"] = n % 2 ? "Bagged" : "Bulk";
    c["commodityType"] = g.commodityType;
    c["commodityName"] = g.commodity;
    c["grade"] = g.grade;
    c["lotNumber"] = str(QStringLiteral("LOT-L%1").arg(6100 + n));
    c["totalAssigned"] = str(QString::number(24000 + (n % 5) * 1000));
    c["cargoWeight"] = str(QString::number(22000.0 + (n % 4) * 750.5, 'f', 1));
    return c;
}

boost::json::object palletInstruction(int n, int pallets, int packages)
{
    return boost::json::object{
        {"palletInstructionId", str(QStringLiteral("PI-%1").arg(3300 + n))},
        {"palletQty", pallets},
        {"packagingQty", packages},
    };
}

// Builds the k-th instruction of an order; the cargo list is left for seed() to add. The flags and
// the detail objects further down repeat the same tests on n, so a changed condition must be
// changed in both places or a flag will disagree with its detail.
boost::json::object instruction(int order, int k, const QString &orderId, const QString &orderNumber)
{
    // The stride of 4 keeps n unique while k stays below 4. It also makes n % 4 equal to k, so
    // grade and special load limit depend on the position within the order, while the tests on n %
    // 3 and n % 5 vary from order to order. Order 1 with k = 2 gives n = 6.
    const int n = order * 4 + k;
    const Grade &g = kGrades[std::size_t(n) % kGrades.size()];
    const bool intoStorage = k == 2;
    const bool additional = n % 3 == 0;
    boost::json::object d;
    d["transloadOrderId"] = str(orderId);
    d["loadingInstructionId"] = str(idLike('l', n));
    d["transloadOrderNumber"] = str(orderNumber);
    d["transloadType"] = kTypes[std::size_t(n) % kTypes.size()];
    d["isIntoStorage"] = intoStorage;
    // Both branches are wrapped in boost::json::value because the conditional operator needs one
    // common type. The key is present either way, as null when the load does not go into storage.
    d["loadingInstructionStorageNumber"] = intoStorage ? boost::json::value(str(QStringLiteral("ST-%1").arg(880 + n)))
                                                       : boost::json::value(nullptr);
    d["commodityType"] = g.commodityType;
    d["commodity"] = g.commodity;
    d["commoditySpecification"] = "Pellets, prime";
    d["grade"] = g.grade;
    d["lotNumber"] = str(QStringLiteral("LOT-L%1").arg(6100 + n));
    d["amountRequest"] = k == 0 ? "SPECIFIC AMOUNT" : "ALL";
    // Goes with amountRequest: only the first instruction asks for a specific amount, and the
    // "ALL" ones carry null instead of a number.
    d["amountValue"] = k == 0 ? boost::json::value(std::int64_t(22000 + (n % 4) * 500)) : boost::json::value(nullptr);
    d["shipper"] = "Halvorsen Polymers Gulf";
    d["specialLoadLimit"] = n % 4 == 1 ? 42500 : 0;
    d["bagWeight"] = "55";
    d["palletRequired"] = true;
    d["packagingRequired"] = true;
    d["tagRequired"] = n % 2 == 0;
    d["qualityAssuranceRequired"] = n % 2 == 1;
    d["additionalServiceRequired"] = additional;
    d["customizableLabelRequired"] = additional ? boost::json::value(true) : boost::json::value(nullptr);
    d["dunnageServiceRequired"] = n % 3 == 1;
    d["packagingInfo"] = boost::json::object{
        {"packagingOwner", "Customer"},  {"packagingType", "Bag"},       {"packagingWeight", 0.45},
        {"packagingCapacity", 55},       {"weightUnit", "LB"},          {"isFromInventory", true},
        {"packagingId", str(idLike('k', n))}, {"packagingMaterial", "PE"}, {"width", 20},
        {"length", 30},                  {"height", 6},                 {"sizeUnit", "IN"},
        {"packagingColor", "White"},
    };
    boost::json::array instructions;
    // The first instruction has three pallet lines and the others one. Numbering them n * 3 + i
    // leaves room for three per instruction, so a higher count would make PI numbers overlap. The
    // first instruction's lines run 20/40, 22/45 and 24/50 for pallets and packages.
    const int count = k == 0 ? 3 : 1;
    for (int i = 0; i < count; ++i)
        instructions.push_back(palletInstruction(n * 3 + i, 20 + i * 2, 40 + i * 5));
    d["palletInfo"] = boost::json::object{
        {"isFromInventory", true}, {"palletId", str(idLike('p', n))}, {"palletOwner", "Yard"},
        {"palletType", "GMA"},     {"palletWeight", 42},             {"palletCapacity", 2500},
        {"weightUnit", "LB"},      {"material", "Wood"},             {"width", 40},
        {"length", 48},            {"height", 6},                    {"sizeUnit", "IN"},
        {"color", "Natural"},      {"stackable", true},              {"rackable", false},
        {"spillContainment", false}, {"skidMates", false},           {"heatTreated", true},
        {"instructions", std::move(instructions)},
    };
    // Filled exactly when qualityAssuranceRequired is true. The other case is an empty array,
    // unlike additionalService and dunnageService, which become null.
    d["qualityAssurance"] = n % 2 == 1 ? boost::json::array{boost::json::object{
                                             {"qualityAssuranceId", str(idLike('q', n))},
                                             {"serviceProvider", "Gulf Inspection Services"},
                                             {"serviceType", "Sampling"},
                                             {"samplingAmount", 2},
                                         }}
                                       : boost::json::array{};
    d["additionalService"] = additional ? boost::json::value(boost::json::object{
                                              {"taggingService", nullptr},
                                              {"silicaGelPackQty", 4},
                                              {"rebag", false},
                                              {"debag", false},
                                              {"unitCount", true},
                                              {"sorting", false},
                                              {"pictures", boost::json::array{}},
                                              {"customizableLabel",
                                               boost::json::object{{"showCustomerName", true},
                                                                   {"showLotNumber", "yes"},
                                                                   {"other", "KEEP DRY"}}},
                                          })
                                        : boost::json::value(nullptr);
    d["dunnageService"] = n % 3 == 1 ? boost::json::value(boost::json::object{{"airBags", 6}, {"cardboard", 2}})
                                     : boost::json::value(nullptr);
    d["specialNote"] = k == 0 ? boost::json::value("Load heaviest bags first.\n\rKeep doors sealed until pickup.")
                              : boost::json::value(nullptr);
    d["notes"] = boost::json::array{};
    d["actionsRequired"] = n % 5 == 0 ? boost::json::array{"EMPTY CONTAINER INSPECTION"} : boost::json::array{};
    d["tagging"] = nullptr;
    return d;
}

// Builds the k-th booking of an order. Id, number and customer come from the caller so that the
// first booking can repeat what the task list holds; the rest derives from n and base.
boost::json::object booking(int order, int k, const QString &id, const QString &number,
                            const QString &customer, const QDateTime &base)
{
    const int n = order * 5 + k;
    // With k below 5, n % 5 equals k, so the requested count is 6 + k.
    const int requested = 6 + n % 5;
    // Ranges from 2 to 4, below the minimum request of 6. The loaded amount is n % 3, always two
    // less than this, so the counts keep the order loaded < assigned < requested.
    const int assigned = 2 + n % 3;
    boost::json::object b;
    b["id"] = str(id);
    b["bookingId"] = str(id);
    b["bookingNumber"] = str(number);
    b["customer"] = str(customer);
    b["isFlexContainer"] = n % 4 == 0;
    b["shippingLine"] = kLines[std::size_t(n) % kLines.size()];
    b["priority"] = k + 1;
    b["forwarder"] = "Bayline Forwarding";
    b["bookingType"] = "Export";
    b["containerSizes"] = boost::json::array{boost::json::object{
        {"code", "40HC"},
        {"name", "40' High Cube"},
        {"quantityOfContainerRequested", requested},
        {"quantityOfContainerAssigned", assigned},
    }};
    b["vesselName"] = kVessels[std::size_t(n) % kVessels.size()];
    b["voyageNumber"] = str(QStringLiteral("%1W").arg(410 + n % 7));
    // Later bookings move out by a day each, and the latest receiving date falls one day after the
    // document cut-off.
    b["documentCutOffDate"] = str(utc(base.addDays(3 + k)));
    b["latestReceivingDate"] = str(utc(base.addDays(4 + k)));
    b["terminalName"] = kTerminals[std::size_t(n) % kTerminals.size()];
    b["destination"] = "Rotterdam";
    b["status"] = "Open";
    b["quantityOfContainerRequested"] = requested;
    b["quantityOfContainerAssigned"] = assigned;
    b["loadedContainersAmount"] = n % 3;
    return b;
}

} // namespace

LoadingInstructionStore::LoadingInstructionStore(QObject *parent)
    : QObject(parent)
{
    // This name is the key loadingInstructionStore() searches for, so the two literals must stay
    // the same.
    setObjectName(QStringLiteral("loadingInstructionStore"));
}

// Rebuilds all four maps. It first collects the orders named by inbound tasks, or makes up four if
// there are none, then spreads the storage rows over them, and last generates instructions and
// bookings for each order. A null tasks is accepted and leads to the made-up orders.
void LoadingInstructionStore::seed(const TaskListStore *tasks)
{
    instructionsByOrder.clear();
    bookingsByOrder.clear();
    // Clearing this matters beyond stale data: the contains() check below also decides whether a
    // unit joins unitsOfOrder, so leftover entries would leave orders without their units on a
    // second seed.
    ordersOfInbound.clear();
    ordersOfStorage.clear();

    struct Order
    {
        QString id;
        QString number;
        QString bookingId;
        QString bookingNumber;
        QString customer;
    };
    QList<Order> orders;
    // Returns the position of an order id, or -1. The list keeps the order of first appearance,
    // and that position later drives the generated numbers.
    const auto orderIndex = [&orders](const QString &id) {
        for (int i = 0; i < orders.size(); ++i)
            if (orders.at(i).id == id)
                return i;
        return -1;
    };

    // The inbound units whose work belongs to each order: the cargo its
    // instructions name is theirs.
    QHash<QString, QList<const boost::json::object *>> unitsOfOrder;
    if (tasks) {
        // Iterating by reference is required, since unitsOfOrder keeps pointers to these records.
        // They are used only within this call, while the task list stays unchanged.
        for (const StandinInboundTask &task : tasks->inbound) {
            const QString equipmentId = textAtOr(task.record, "id");
            const auto *bookings = task.record.if_contains("transloadBookings");
            if (!bookings || !bookings->is_array())
                continue;
            for (const auto &entry : bookings->get_array()) {
                if (!entry.is_object())
                    continue;
                const auto &b = entry.get_object();
                const QString orderId = textAtOr(b, "transloadOrderId");
                if (orderId.isEmpty())
                    continue;
                // The first booking that names an order supplies its number, booking and customer;
                // later mentions do not alter them.
                if (orderIndex(orderId) < 0)
                    orders.append({orderId, textAtOr(b, "transloadOrderNumber"), textAtOr(b, "bookingId"),
                                   textAtOr(b, "bookingNumber"), textAtOr(b, "customer")});
                // A unit with several bookings for the same order is linked to it once, so it is
                // not repeated among the order's units.
                if (!ordersOfInbound[equipmentId].contains(orderId)) {
                    ordersOfInbound[equipmentId].append(orderId);
                    unitsOfOrder[orderId].append(&task.record);
                }
            }
        }
    }
    // Guarantees at least one order, which the modulo by orders.size() below depends on. The
    // made-up orders run from TO-24100 to TO-24103 and have no units.
    if (orders.isEmpty()) {
        for (int i = 0; i < 4; ++i)
            orders.append({idLike('t', i), QStringLiteral("TO-%1").arg(24100 + i), idLike('b', i),
                           QStringLiteral("EBKG%1").arg(8812300 + i * 17), QStringLiteral("Halvorsen Polymers")});
    }
    if (tasks) {
        for (int i = 0; i < tasks->storage.size(); ++i) {
            const QString cargoId = textAtOr(tasks->storage.at(i).record, "cargoInventoryId");
            // Storage rows take the orders in turn: with three orders, row 3 goes back to the
            // first. Assignment replaces the list, so for a repeated cargo id the last row wins.
            ordersOfStorage[cargoId] = QStringList{orders.at(i % orders.size()).id};
        }
    }

    // Eight in the morning local time on the day of seeding, so booking dates move with the
    // current day; utc() converts them on output.
    const QDateTime base(QDate::currentDate(), QTime(8, 0), Qt::LocalTime);
    for (int o = 0; o < orders.size(); ++o) {
        const Order &order = orders.at(o);
        QList<boost::json::object> instructions;
        for (int k = 0; k < 3; ++k) {
            boost::json::object d = instruction(o, k, order.id, order.number);
            boost::json::array cargo;
            const int cargoCount = k == 1 ? 2 : 1;
            // operator[] inserts an empty list for an order without units, so the reference is
            // valid in both cases.
            const QList<const boost::json::object *> &units = unitsOfOrder[order.id];
            for (int c = 0; c < cargoCount; ++c) {
                // Same index as in instruction(), so generated cargo has the grade of the
                // instruction it belongs to.
                const Grade &g = kGrades[std::size_t(o * 4 + k) % kGrades.size()];
                if (units.isEmpty()) {
                    // The cargo number includes k but the equipment id and number do not, so the
                    // instructions of one order share the same made-up equipment. Order 1 gets
                    // TTGX 204137, and 204138 for a second cargo.
                    cargo.push_back(cargoEntry(o * 10 + k * 3 + c, g, idLike('e', o * 10 + c),
                                               QStringLiteral("TTGX %1").arg(204100 + o * 37 + c)));
                    continue;
                }
                // A unit of the order, with the cargo the task list shows for it.
                const boost::json::object &unit = *units.at(c % units.size());
                boost::json::object entry = cargoEntry(o * 10 + k * 3 + c, g, textAtOr(unit, "id"),
                                                       textAtOr(unit, "equipmentNumber"));
                // Only the unit's first cargo entry is used. Once it is found, all four fields are
                // replaced, and one that is absent there becomes an empty string rather than
                // keeping its generated value. Without such an entry the generated fields stay.
                if (const auto *list = unit.if_contains("cargo");
                    list && list->is_array() && !list->get_array().empty() && list->get_array().front().is_object()) {
                    const boost::json::object &carried = list->get_array().front().get_object();
                    entry["commodityType"] = str(textAtOr(carried, "commodityType"));
                    entry["commodityName"] = str(textAtOr(carried, "commodity"));
                    entry["grade"] = str(textAtOr(carried, "grade"));
                    entry["lotNumber"] = str(textAtOr(carried, "lotNumber"));
                }
                cargo.push_back(std::move(entry));
            }
            d["cargoAssignedList"] = std::move(cargo);
            instructions.append(std::move(d));
        }
        instructionsByOrder.insert(order.id, instructions);

        QList<boost::json::object> bookings;
        // The first booking is the one the task list shows for this order.
        bookings.append(booking(o, 0, order.bookingId, order.bookingNumber, order.customer, base));
        // Even positions end up with three bookings and odd ones with four. Ids start from 100,
        // clear of the 0 to 3 used by the made-up orders. For o = 1 and k = 1 the number is
        // MEDU9100432.
        for (int k = 1; k < 3 + o % 2; ++k)
            bookings.append(booking(o, k, idLike('b', 100 + o * 10 + k),
                                    QStringLiteral("%1%2").arg(QLatin1String(k % 2 ? "MEDU" : "EBKG")).arg(9100400 + o * 31 + k),
                                    order.customer, base));
        bookingsByOrder.insert(order.id, bookings);
    }
}

// Finds the store by type and object name among the server's direct children, so it must have been
// created with the server as its parent. The result is null when there is no such child.
LoadingInstructionStore *loadingInstructionStore(StandinServer &server)
{
    return server.findChild<LoadingInstructionStore *>(QStringLiteral("loadingInstructionStore"),
                                                       Qt::FindDirectChildrenOnly);
}

} // namespace yard::standin

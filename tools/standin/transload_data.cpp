// Sample transload work of the EASTPIER yard, tied to the task lists: every
// transload order of an inbound unit gets its booking, each booking a few
// empty or partly loaded containers, and each order a couple of transactions.

#include "transload_data.h"

#include "loading_instruction_data.h"
#include "standin_data.h"
#include "standin_server.h"
#include "task_list_data.h"

#include <boost/json/array.hpp>

#include <QDateTime>
#include <QHash>

#include <algorithm>
#include <array>

namespace yard::standin {

namespace {

constexpr std::array<const char *, 5> kOwners{"MSCU", "MAEU", "CMAU", "HLXU", "ONEU"};
constexpr std::array<const char *, 4> kLines{"MSC", "MAERSK", "CMA CGM", "ONE"};
constexpr std::array<const char *, 4> kCrew{"Ann Lee", "Marcus Oyelaran", "Priya Raman", "Tom Becker"};

// A field that textAt yields nothing for reads as an empty string, so callers test isEmpty() or
// compare directly instead of unwrapping an optional.
QString text(const boost::json::object &record, std::string_view key)
{
    return textAt(record, key).value_or(QString());
}

boost::json::array texts(const QStringList &items)
{
    boost::json::array a;
    for (const QString &item : items)
        a.push_back(toJsonString(item));
    return a;
}

// The time is converted to UTC first because the Z in the format is a quoted literal: without the
// conversion a local time would be written out as if it were UTC.
QString utc(const QDateTime &t)
{
    return t.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz'Z'"));
}

// Builds a booking from the short entry nested in an inbound unit's record, for orders that have
// no booking list of their own. The same id goes into "id", which booking() searches, and
// "bookingId". The counts written here are starting values: seed() replaces the requested ones
// through setRequested(), and bookingRecord() recounts the assigned and loaded ones whenever a
// booking is read.
boost::json::object orderBookingRecord(const boost::json::object &nested, int n, int assigned)
{
    const QString bookingId = text(nested, "bookingId");
    boost::json::object size;
    size["code"] = "40HC";
    size["name"] = "40' High Cube";
    size["quantityOfContainerRequested"] = 10;
    size["quantityOfContainerAssigned"] = assigned;

    boost::json::object row;
    row["id"] = toJsonString(bookingId);
    row["bookingId"] = toJsonString(bookingId);
    row["bookingNumber"] = toJsonString(text(nested, "bookingNumber"));
    row["customer"] = toJsonString(text(nested, "customer"));
    row["isFlexContainer"] = n % 5 == 0;
    row["shippingLine"] = kLines[std::size_t(n) % kLines.size()];
    row["priority"] = text(nested, "priority") == QLatin1String("High") ? 1 : 2;
    row["forwarder"] = "Gulf Forwarding Inc.";
    row["bookingType"] = "Export";
    row["containerSizes"] = boost::json::array{size};
    row["vesselName"] = toJsonString(text(nested, "vesselName"));
    row["voyageNumber"] = toJsonString(text(nested, "voyageNumber"));
    row["documentCutOffDate"] = toJsonString(text(nested, "documentCutOffDate"));
    row["latestReceivingDate"] = toJsonString(text(nested, "latestReceivingDate"));
    row["terminalName"] = toJsonString(text(nested, "terminalCode"));
    row["destination"] = n % 2 ? "Rotterdam" : "Singapore";
    row["status"] = "OPEN";
    row["quantityOfContainerRequested"] = 10;
    row["quantityOfContainerAssigned"] = assigned;
    row["loadedContainersAmount"] = assigned > 1 ? 1 : 0;
    return row;
}

// Here n is the running number of the booking and i the container's position in it; together they
// pick the varied values, so equal arguments give an equal record. The id is the first eight
// characters of the booking id plus the position, as in "-c1", so ids are distinct as long as
// bookings differ within those eight characters.
boost::json::object containerRecord(const QString &bookingId, const QString &orderId, int n, int i)
{
    // The first container of an even-numbered booking is the one being loaded, and seal, weights
    // and status all follow from this flag. For n = 2 and i = 0 it carries seal SL480106, 22000.0
    // net and PARTIAL; for i = 1 it has no seal, 0.0 and EMPTY.
    const bool loading = i == 0 && n % 2 == 0;
    boost::json::object row;
    row["equipmentId"] = toJsonString(QStringLiteral("%1-c%2").arg(bookingId.left(8)).arg(i + 1));
    row["bookingId"] = toJsonString(bookingId);
    row["transloadOrderId"] = toJsonString(orderId);
    row["equipmentNumber"] = toJsonString(containerNumber(kOwners[std::size_t(n + i) % kOwners.size()], 730100 + n * 61 + i * 7));
    row["shippingLine"] = kLines[std::size_t(n) % kLines.size()];
    row["lastLocation"] = "EASTPIER";
    row["equipmentSize"] = "40HC";
    row["sealNumber"] = loading ? texts({QStringLiteral("SL%1").arg(480100 + n * 3)}) : boost::json::array{};
    row["maxWeight"] = 67200;
    row["tareWeight"] = 8680 + i * 40;
    // Both branches are spelled out as json values because the conditional operator needs a common
    // type, which a double and nullptr do not have.
    row["scaledTare"] = i == 1 ? boost::json::value(8725.5) : boost::json::value(nullptr);
    row["loadedAmount"] = loading ? 22000.0 : 0.0;
    row["netWeight"] = loading ? 22000.0 : 0.0;
    row["equipmentStatus"] = loading ? "PARTIAL" : "EMPTY";
    row["pictures"] = boost::json::array{};
    row["takenPictures"] = boost::json::array{};
    row["actionsRequired"] = i == 2 ? texts({QStringLiteral("EMPTY CONTAINER INSPECTION")}) : boost::json::array{};
    return row;
}

// A container of the yard as the available-equipment list shows it
// (without its age, counted when it is read).
boost::json::object yardRow(const QString &id, const QString &number, const char *line, const boost::json::value &size,
                            const QDateTime &gateIn, int n, bool storage)
{
    // The storage flag sets both status fields, but they serve different ends:
    // availableContainers() sorts rows by "status", while unassign() may later rewrite
    // "equipmentStatus". Keep "status" unchanged after seeding, or a container moves to the other
    // list.
    boost::json::object row;
    row["id"] = toJsonString(id);
    row["equipmentNumber"] = toJsonString(number);
    // Written in Qt::ISODate because availableContainers() parses this field with the same format
    // to work out the age.
    row["inGateDate"] = toJsonString(gateIn.toUTC().toString(Qt::ISODate));
    row["lastLocation"] = n % 3 == 0 ? "EASTPIER-B" : "EASTPIER";
    row["equipmentType"] = "CONTAINER";
    row["referenceNumber"] = n % 4 == 0 ? boost::json::value(nullptr)
                                        : boost::json::value(toJsonString(QStringLiteral("REL-%1").arg(8800 + n)));
    row["equipmentStatus"] = storage ? "STORAGE CONTAINER" : "EMPTY";
    row["equipmentSize"] = size;
    row["shippingLine"] = line;
    row["maxWeight"] = std::int64_t(30480);
    row["tareWeight"] = std::int64_t(3700 + 10 * (n % 9));
    row["isIngated"] = true;
    row["sealNumber"] = boost::json::array{};
    row["terminalIn"] = "EASTPIER GATE";
    row["pictures"] = boost::json::array{};
    row["takenPictures"] = boost::json::array{};
    row["status"] = storage ? "STORAGE CONTAINER" : "OUTBOUND";
    row["scaledTare"] = nullptr;
    return row;
}

// The yard's containers that no booking holds at the start: empty ones of
// the sample lines and the operating company's storage containers, gated
// in over the last two weeks.
void seedFreeContainers(QList<boost::json::object> &rows, const QDateTime &now)
{
    const char *lines[] = {"MSC", "MAERSK", "CMA CGM", "ONE"};
    const char *sizes[] = {"40HC", "20SD", "40SD"};
    // The number is the first three letters of the line, a U and seven digits, padded with zeros
    // if shorter. For n = 1 the line is MAERSK and the size 20SD, which gives MAEU4100237 under
    // the id EQ-AV-001.
    const auto add = [&](int n, const char *line, const char *size, bool storage) {
        const QString number =
            QStringLiteral("%1U%2").arg(QLatin1String(line).left(3)).arg(4100200 + n * 37, 7, 10, QLatin1Char('0'));
        // The day part runs from 3 to 13 and the seconds spread the hours. For n = 12 that is 4
        // days and 20400 seconds, or 5 hours 40 minutes, before now.
        const QDateTime gateIn = now.addDays(-(3 + n % 11)).addSecs(-qint64(n) * 1700);
        rows.append(yardRow(QStringLiteral("EQ-AV-%1").arg(n, 3, 10, QLatin1Char('0')), number, line,
                            boost::json::value(size), gateIn, n, storage));
    };
    for (int n = 1; n <= 24; ++n)
        add(n, lines[n % 4], sizes[n % 3], false);
    // The numbers start at 30, clear of the 1 to 24 used above, because n makes both the id and
    // the container number: an overlap would repeat ids and confuse the lookups by id.
    for (int n = 30; n < 38; ++n)
        add(n, "KVL", "40HC", true);
}

// Copies the value with its json type, so a number stays a number; an absent key becomes null.
boost::json::value copyOf(const boost::json::object &record, std::string_view key)
{
    const auto *value = record.if_contains(key);
    return value ? *value : boost::json::value(nullptr);
}

// An empty string stands for "no value" here and is written as null, not as "".
boost::json::value textOrNull(const QString &value)
{
    return value.isEmpty() ? boost::json::value(nullptr) : boost::json::value(toJsonString(value));
}

// A container of a booking that the workspace no longer lists, in the ocean
// booking's shape.
boost::json::object earlierContainer(const QString &id, const QString &number, const QString &orderNumber,
                                     const QString &orderId, const char *status, double net)
{
    // The container number is stored under "equipmentnumber", with a small n, unlike in
    // containerRecord() and yardRow(), so a lookup by "equipmentNumber" finds nothing in these
    // rows. The fields set to null are the ones a caller fills in when it has a value; the keys
    // are present either way.
    boost::json::object e;
    e["equipmentId"] = toJsonString(id);
    e["equipmentnumber"] = toJsonString(number);
    e["transloadOrderNumber"] = textOrNull(orderNumber);
    e["transloadOrderId"] = textOrNull(orderId);
    e["sealNumber"] = nullptr;
    e["netWeight"] = net;
    e["maxWeight"] = std::int64_t(67200);
    e["tareWeight"] = std::int64_t(8680);
    e["equipmentSize"] = "40HC";
    e["equipmentStatus"] = status;
    e["pickupLocation"] = "EASTPIER";
    e["yardLocation"] = nullptr;
    e["inGateDate"] = nullptr;
    e["outGateDate"] = nullptr;
    e["carrierOut"] = nullptr;
    e["truckNo"] = nullptr;
    e["truckDriver"] = nullptr;
    e["blockType"] = nullptr;
    return e;
}

constexpr std::array<const char *, 3> kCarriers{"Gulf Coast Drayage", "Lone Star Cartage", "Bayline Trucking"};

// The containers of booking `n` that left loaded (six for every fifth
// booking, else up to two), and for every seventh one still in the yard that
// was assigned without an order.
QList<boost::json::object> seededEarlierContainers(const QString &bookingId, const QString &orderId,
                                             const QString &orderNumber, int n, const QDateTime &now)
{
    QList<boost::json::object> out;
    // The test on five comes first: n = 0 or 5 gives six containers, n = 4 gives one, n = 3 none.
    const int gone = n % 5 == 0 ? 6 : n % 3;
    for (int i = 0; i < gone; ++i) {
        // The string_view makes the comparison go by content; two plain const char pointers would
        // be compared by address.
        boost::json::object e = earlierContainer(
            QStringLiteral("%1-out%2").arg(bookingId.left(8)).arg(i + 1),
            containerNumber(kLines[std::size_t(n + i) % kLines.size()] == std::string_view("MAERSK") ? "MAEU" : "MSCU",
                            620100 + n * 41 + i * 3),
            orderNumber, orderId, "LOADED", 21750.0 + 125.0 * i);
        // Each container came in a day before the previous one, and n hours earlier still. For n =
        // 5 and i = 2 that is 8 days and 5 hours ago, with the way out three days later. Even the
        // latest exit is therefore at least three days in the past.
        const QDateTime in = now.addDays(-6 - i).addSecs(-3600 * n);
        e["sealNumber"] = toJsonString(QStringLiteral("SL%1").arg(470100 + n * 7 + i));
        e["inGateDate"] = toJsonString(utc(in));
        e["outGateDate"] = toJsonString(utc(in.addDays(3)));
        e["carrierOut"] = kCarriers[std::size_t(n + i) % kCarriers.size()];
        e["truckNo"] = toJsonString(QStringLiteral("TRK-%1").arg(310 + n + i));
        e["truckDriver"] = "Sam Ortiz";
        out.append(std::move(e));
    }
    // This holds for n = 3, 10, 17 and so on. The empty order number and id turn into null through
    // textOrNull(), which marks the container as having no order, and it still counts as assigned
    // and empty in countsOf().
    if (n % 7 == 3) {
        boost::json::object e = earlierContainer(QStringLiteral("%1-free").arg(bookingId.left(8)),
                                                 containerNumber("CMAU", 630500 + n), QString(), QString(), "EMPTY", 0.0);
        e["yardLocation"] = "EASTPIER";
        e["inGateDate"] = toJsonString(utc(now.addDays(-2)));
        out.append(std::move(e));
    }
    return out;
}

// Sets the booking's requested count (in all and on its one size).
void setRequested(boost::json::object &booking, int requested)
{
    // The full count goes into every size entry, so total and sizes agree only while a booking has
    // a single size. A record without a size array gets the total alone.
    booking["quantityOfContainerRequested"] = requested;
    if (auto *sizes = booking.if_contains("containerSizes"); sizes && sizes->is_array()) {
        for (auto &size : sizes->get_array())
            if (size.is_object())
                size.get_object()["quantityOfContainerRequested"] = requested;
    }
}

// Reads the number as a double and cuts off the fraction, because converting a json number such as
// 2.5 straight to an integer type would throw. A missing or non-numeric field counts as 0.
int wholeOf(const boost::json::object &record, std::string_view key)
{
    const auto *value = record.if_contains(key);
    return value && value->is_number() ? int(value->to_number<double>()) : 0;
}

// Here i numbers the transaction within the order and sets its amount and pallets: i = 0 gives 40
// bags' worth of "amount" text and pallets 1 and 2, i = 1 gives 48 and pallets 3 and 4. The seal
// uses the same formula as containerRecord(), so both must change together to keep matching.
boost::json::object transactionRecord(const QString &orderId, const QString &bookingId, const QString &inbound,
                                      const QString &outbound, const QDateTime &at, int n, int i)
{
    boost::json::object row;
    row["transloadOrderId"] = toJsonString(orderId);
    // A made-up id that serves while the order has no loading instruction; seed() overwrites it
    // with the id of the first real one.
    row["loadingInstructionId"] = toJsonString(QStringLiteral("%1-li").arg(orderId.left(8)));
    row["transloadTransactionId"] = toJsonString(QStringLiteral("%1-tx%2").arg(orderId.left(8)).arg(i + 1));
    row["transloadBookingId"] = toJsonString(bookingId);
    row["inboundEquipmentCode"] = toJsonString(inbound);
    row["outboundEquipmentCode"] = toJsonString(outbound);
    row["transactionDate"] = toJsonString(utc(at));
    row["sealNumber"] = texts({QStringLiteral("SL%1").arg(480100 + n * 3)});
    // Two neighbouring entries, wrapping at the end of the list: n + i = 3 takes entries 3 and 0.
    // The two are different people as long as the list has at least two entries.
    row["employees"] = texts({QString::fromLatin1(kCrew[std::size_t(n + i) % kCrew.size()]),
                              QString::fromLatin1(kCrew[std::size_t(n + i + 1) % kCrew.size()])});
    row["amount"] = toJsonString(QString::number(40 + 8 * i));
    row["palletNumbers"] = texts({QString::number(i * 2 + 1), QString::number(i * 2 + 2)});
    return row;
}

struct PalletSeed
{
    const char *source;
    const char *commodity;
    const char *grade;
    const char *locationCode;
    int bags;
};

// A row has no id of its own: seed() derives the inventory id, pallet number, lot and date from
// its position. Append new rows at the end, since inserting one renumbers those after it. Equal
// rows would still become separate pallets.
constexpr std::array<PalletSeed, 8> kPallets{{
    {"TTGX 204137", "Polyethylene", "HDPE 5502", "WH-A-01", 22},
    {"TTGX 204137", "Polyethylene", "HDPE 5502", "WH-A-01", 18},
    {"DOWX 204174", "Polyethylene", "HDPE 5502", "WH-A-02", 31},
    {"NAHX 204211", "Polyethylene", "LLDPE 1002", "WH-B-04", 12},
    {"UTLX 204248", "Polypropylene", "PP 1024", "WH-B-05", 40},
    {"UTLX 204248", "Polypropylene", "PP 1024", "WH-B-05", 9},
    {"TTGX 204285", "Polystyrene", "GPPS 535", "WH-C-07", 27},
    {"DOWX 204322", "Polyethylene", "HDPE 5502", "WH-A-03", 15},
}};

} // namespace

// The object name is what transloadStore() searches for, and that search covers direct children
// only. The parent therefore has to be the server itself, and the name must be the same in both
// places.
TransloadStore::TransloadStore(QObject *parent)
    : QObject(parent)
{
    setObjectName(QStringLiteral("transloadStore"));
}

// Rebuilds the sample data from the current time, so pointers handed out earlier by container() or
// booking() are dead afterwards. Either store may be null; with both null just the free yard
// containers and the pallets remain. The scale multiplies the transactions, not the bookings or
// containers.
void TransloadStore::seed(const TaskListStore *tasks, const LoadingInstructionStore *instructions, int scale)
{
    bookings.clear();
    containers.clear();
    earlierContainers.clear();
    yardContainers.clear();
    transactions.clear();
    incompletePallets.clear();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    seedFreeContainers(yardContainers, now);

    // The inbound unit and the scheduled time of each order's work.
    QHash<QString, const StandinInboundTask *> unitOfOrder;
    // The orders are kept in a list besides the hashes because a QHash has no defined iteration
    // order, and the running number n, from which most sample values come, depends on the
    // sequence.
    QStringList orderIds;
    QHash<QString, boost::json::object> nestedOfOrder;
    if (tasks) {
        for (const StandinInboundTask &task : tasks->inbound) {
            const auto *nested = task.record.if_contains("transloadBookings");
            if (!nested || !nested->is_array())
                continue;
            for (const auto &entry : nested->as_array()) {
                if (!entry.is_object())
                    continue;
                const QString orderId = text(entry.as_object(), "transloadOrderId");
                // The first unit that names an order keeps it; a later mention is skipped, so the
                // order is not seeded twice.
                if (orderId.isEmpty() || unitOfOrder.contains(orderId))
                    continue;
                unitOfOrder.insert(orderId, &task);
                nestedOfOrder.insert(orderId, entry.as_object());
                orderIds.append(orderId);
            }
        }
    }
    if (instructions) {
        // Orders known just from the instructions follow those of the units. Sorting them gives
        // the same sequence on every run, however the map yields its keys.
        QStringList more = instructions->bookingsByOrder.keys();
        more.sort();
        for (const QString &orderId : more)
            if (!orderIds.contains(orderId))
                orderIds.append(orderId);
    }

    // Counts bookings across all orders, not orders, and picks the variations below.
    int n = 0;
    for (const QString &orderId : orderIds) {
        QList<boost::json::object> orderBookings;
        // The bookings held by the instruction store win over the nested entry. The fallback makes
        // exactly one booking, so the n it receives is the one that booking also has in the loop
        // below.
        if (instructions && instructions->bookingsByOrder.contains(orderId))
            orderBookings = instructions->bookingsByOrder.value(orderId);
        else if (nestedOfOrder.contains(orderId))
            orderBookings.append(orderBookingRecord(nestedOfOrder.value(orderId), n, 3));
        QString firstInstruction;
        if (instructions && !instructions->instructionsByOrder.value(orderId).isEmpty())
            firstInstruction = text(instructions->instructionsByOrder.value(orderId).front(), "loadingInstructionId");

        QString orderNumber;
        if (instructions && !instructions->instructionsByOrder.value(orderId).isEmpty())
            orderNumber = text(instructions->instructionsByOrder.value(orderId).front(), "transloadOrderNumber");
        else if (nestedOfOrder.contains(orderId))
            orderNumber = text(nestedOfOrder.value(orderId), "transloadOrderNumber");

        for (qsizetype b = 0; b < orderBookings.size(); ++b) {
            boost::json::object booking = orderBookings.at(b);
            const QString bookingId = text(booking, "id");
            // Every fourth booking has no container in the yard yet.
            const int count = n % 4 == 3 ? 0 : 3;
            QList<boost::json::object> assigned;
            for (int i = 0; i < count; ++i) {
                assigned.append(containerRecord(bookingId, orderId, n, i));
                // This reference points into the list and is valid until the next append, so it
                // must not outlive this turn of the loop.
                const boost::json::object &c = assigned.back();
                // The assigned container also gets a row in the yard's list under the same id.
                // availableContainers() hides it while a booking holds it, and after unassign() it
                // shows up again without having to be inserted.
                boost::json::object row = yardRow(text(c, "equipmentId"), text(c, "equipmentNumber"),
                                                  kLines[std::size_t(n) % kLines.size()], copyOf(c, "equipmentSize"),
                                                  now.addDays(-(2 + (n + i) % 5)).addSecs(-qint64(i) * 5400), n + i,
                                                  false);
                // yardRow() fills in values for a free container; these three are replaced so that
                // both rows of the same container agree.
                row["lastLocation"] = "EASTPIER";
                row["maxWeight"] = copyOf(c, "maxWeight");
                row["tareWeight"] = copyOf(c, "tareWeight");
                yardContainers.append(std::move(row));
            }
            containers.insert(bookingId, assigned);
            // Must come before the requested count is set, as that adds up both groups and leaves
            // 1 + n % 4 open. For n = 2 there are 3 containers in the yard and 2 gone, so 3 + 2 +
            // 1 + 2 = 8 are requested and 3 are outstanding.
            earlierContainers.insert(bookingId, seededEarlierContainers(bookingId, orderId, orderNumber, n, now));
            // A few containers are still to be assigned.
            setRequested(booking, int(assigned.size() + earlierContainers.value(bookingId).size()) + 1 + n % 4);
            bookings.append({orderId, booking});

            const StandinInboundTask *unit = unitOfOrder.value(orderId);
            // Transactions need an inbound unit to unload and a container to load, and go to the
            // first booking of the order alone. An order known just from the instructions has no
            // unit: value() then returns a null pointer.
            if (unit && !assigned.isEmpty() && b == 0) {
                const QString inbound = text(unit->record, "equipmentNumber");
                const QString outbound = text(assigned.front(), "equipmentNumber");
                // A scale of zero or less still gives two transactions. They run backwards from
                // the scheduled time: one hour before it, two hours before it, and so on.
                for (int i = 0; i < 2 * std::max(1, scale); ++i) {
                    boost::json::object row = transactionRecord(orderId, bookingId, inbound, outbound,
                                                                unit->scheduled.addSecs(-3600 * (i + 1)), n, i);
                    if (!firstInstruction.isEmpty())
                        row["loadingInstructionId"] = toJsonString(firstInstruction);
                    transactions.append(std::move(row));
                }
            }
            ++n;
        }
    }

    // The pallets come in 90 minutes apart from three days ago. The fourth (i = 3) becomes
    // ci-7304, number 103, lot LOT-P6109, 4.5 hours after the start.
    const QDateTime start = QDateTime::currentDateTimeUtc().addDays(-3);
    int i = 0;
    for (const PalletSeed &seed : kPallets) {
        boost::json::object row;
        row["cargoInventoryId"] = toJsonString(QStringLiteral("ci-%1").arg(7301 + i));
        row["palletNumber"] = toJsonString(QString::number(100 + i));
        row["yardLocation"] = "EASTPIER";
        row["locationType"] = "Warehouse";
        row["locationCode"] = seed.locationCode;
        row["bagsPerPallet"] = seed.bags;
        row["sourceNumber"] = seed.source;
        row["commodityName"] = seed.commodity;
        row["grade"] = seed.grade;
        row["lotNumber"] = toJsonString(QStringLiteral("LOT-P%1").arg(6100 + i * 3));
        row["dateIn"] = toJsonString(utc(start.addSecs(i * 5400)));
        incompletePallets.append(std::move(row));
        ++i;
    }
}

// Searches every booking's list and returns a pointer into the store, so the caller edits the row
// in place. The pointer must be dropped once the lists change, as in unassign() or seed(). A
// container held by several bookings has a row in each, and the first one met is returned; an
// unknown id gives null.
boost::json::object *TransloadStore::container(const QString &equipmentId)
{
    for (auto it = containers.begin(); it != containers.end(); ++it) {
        for (boost::json::object &row : it.value()) {
            if (textAt(row, "equipmentId").value_or(QString()) == equipmentId)
                return &row;
        }
    }
    return nullptr;
}

// Looks at the current containers only: those in earlierContainers are not considered.
bool TransloadStore::isAssigned(const QString &equipmentId) const
{
    for (const QList<boost::json::object> &rows : containers)
        for (const boost::json::object &row : rows)
            if (text(row, "equipmentId") == equipmentId)
                return true;
    return false;
}

// Lists the free storage containers or the free ordinary ones, depending on the flag. The day
// comes from the caller, so the age is not tied to the clock here.
QList<boost::json::object> TransloadStore::availableContainers(bool storage, const QDate &today) const
{
    QList<boost::json::object> out;
    for (const boost::json::object &row : yardContainers) {
        if ((text(row, "status") == QLatin1String("STORAGE CONTAINER")) != storage || isAssigned(text(row, "id")))
            continue;
        // Works on a copy, so the age, which changes daily, does not end up in the stored row.
        boost::json::object shown = row;
        // The age is the difference between calendar dates, with the gate-in date taken in UTC,
        // not a count of full 24 hours: in on Monday and asked on Thursday gives "3 days",
        // whatever the hour. An unreadable or future date gives "0 days".
        const QDate gateIn = QDateTime::fromString(text(row, "inGateDate"), Qt::ISODate).toUTC().date();
        const qint64 days = gateIn.isValid() ? std::max<qint64>(0, gateIn.daysTo(today)) : 0;
        shown["age"] = toJsonString(days == 1 ? QStringLiteral("1 day") : QStringLiteral("%1 days").arg(days));
        out.append(std::move(shown));
    }
    return out;
}

// Takes the container off the given booking, or off all bookings when it is a storage container,
// in which case bookingId is not used. Returns false if no row matched, and then nothing has
// changed.
bool TransloadStore::unassign(const QString &equipmentId, const QString &bookingId, bool storage)
{
    // A storage container is on every booking of its order: it leaves them all.
    bool found = false;
    QString status;
    for (auto it = containers.begin(); it != containers.end(); ++it) {
        if (!storage && it.key() != bookingId)
            continue;
        QList<boost::json::object> &rows = it.value();
        for (qsizetype i = 0; i < rows.size(); ++i) {
            if (text(rows.at(i), "equipmentId") != equipmentId)
                continue;
            // Read before the row is removed, since the state is needed afterwards for the yard's
            // list.
            status = text(rows.at(i), "equipmentStatus");
            rows.removeAt(i);
            found = true;
            break;
        }
    }
    // Back on the yard's list in the state it is in (a storage container
    // stays one).
    if (found && !storage && !status.isEmpty())
        for (boost::json::object &row : yardContainers)
            if (text(row, "id") == equipmentId)
                row["equipmentStatus"] = toJsonString(status);
    return found;
}

// The pointer leads into the store's own list and holds until that list changes. An unknown id
// gives null, which callers have to check.
const StandinTransloadBooking *TransloadStore::booking(const QString &bookingId) const
{
    for (const StandinTransloadBooking &b : bookings)
        if (text(b.record, "id") == bookingId)
            return &b;
    return nullptr;
}

// Counts from the container lists on every call, so the figures follow each assignment and change
// of state at once. An unknown booking has a requested count of 0.
BookingCounts TransloadStore::countsOf(const QString &bookingId) const
{
    BookingCounts counts;
    if (const StandinTransloadBooking *b = booking(bookingId))
        counts.requested = wholeOf(b->record, "quantityOfContainerRequested");
    // Each comparison adds 0 or 1, and a status outside the three raises only the assigned count.
    // The seeded booking n = 2 has one PARTIAL and two EMPTY in the yard and two LOADED gone:
    // assigned 5, loaded 2, partial 1, empty 2.
    const auto count = [&counts](const QString &status) {
        ++counts.assigned;
        const QString upper = status.toUpper();
        counts.loaded += upper == QLatin1String("LOADED");
        counts.partial += upper == QLatin1String("PARTIAL");
        counts.empty += upper == QLatin1String("EMPTY");
    };
    for (const boost::json::object &c : containers.value(bookingId))
        count(text(c, "equipmentStatus"));
    for (const boost::json::object &e : earlierContainers.value(bookingId))
        count(text(e, "equipmentStatus"));
    return counts;
}

// Returns a copy with the counts worked out afresh; the ones in the stored record are not kept up
// to date, so read a booking's assigned and loaded figures through here.
boost::json::object TransloadStore::bookingRecord(const StandinTransloadBooking &booking) const
{
    boost::json::object record = booking.record;
    const QString bookingId = text(record, "id");
    const BookingCounts counts = countsOf(bookingId);
    // The containers of each size: a size the booking did not ask for
    // counts in the total only.
    QHash<QString, int> bySize;
    for (const boost::json::object &c : containers.value(bookingId))
        ++bySize[text(c, "equipmentSize")];
    for (const boost::json::object &e : earlierContainers.value(bookingId))
        ++bySize[text(e, "equipmentSize")];
    // Sizes are matched by their code, and one without containers gets 0, the default of value().
    if (auto *sizes = record.if_contains("containerSizes"); sizes && sizes->is_array()) {
        for (auto &size : sizes->get_array())
            if (size.is_object())
                size.get_object()["quantityOfContainerAssigned"] = bySize.value(text(size.get_object(), "code"));
    }
    record["quantityOfContainerAssigned"] = counts.assigned;
    record["loadedContainersAmount"] = counts.loaded;
    return record;
}

// Writes current totals into the unit passed in, in place. Entries whose booking the store does
// not know keep the figures they came with.
void TransloadStore::withBookingTotals(boost::json::object &unit) const
{
    auto *list = unit.if_contains("transloadBookings");
    if (!list || !list->is_array())
        return;
    for (auto &entry : list->get_array()) {
        if (!entry.is_object())
            continue;
        boost::json::object &nested = entry.get_object();
        const QString bookingId = text(nested, "bookingId");
        if (!booking(bookingId))
            continue;
        // Partly loaded containers have no field of their own, so the parts need not add up to the
        // total: for n = 2 the entry shows 2 empty, 2 loaded and 3 outstanding out of 8.
        const BookingCounts counts = countsOf(bookingId);
        nested["totalEmpty"] = counts.empty;
        nested["totalOutbound"] = counts.requested;
        nested["totalOutstanding"] = counts.requested - counts.assigned;
        nested["totalLoaded"] = counts.loaded;
    }
}

// Keeps the bytes in the store and adds just the address to the container's record. The container
// is changed in place, so pass the stored row, as container() returns it, and not a copy.
void TransloadStore::addPicture(boost::json::object &container, const QString &pictureType,
                                const QString &pictureName, QByteArray bytes, const QUrl &base)
{
    const QString equipmentId = textAt(container, "equipmentId").value_or(QString());
    // The number counts the pictures of all containers together and is taken before the insert:
    // after A-1 the next picture, of container B, is B-2. Keys stay unique because pictures are
    // added and not removed; removing one would let a number come up again.
    const QString key = QStringLiteral("%1-%2").arg(equipmentId).arg(pictures.size() + 1);
    pictures.insert(key, std::move(bytes));
    QUrl address = base;
    address.setPath(QStringLiteral("/container-pictures/") + key, QUrl::TolerantMode);
    // The subscript creates a null entry if the key is missing, so the one check below covers both
    // a missing list and a value of another type.
    boost::json::value &list = container["pictures"];
    if (!list.is_array())
        list = boost::json::array{};
    list.get_array().push_back(boost::json::object{{"pictureType", toJsonString(pictureType)},
                                                   {"pictureName", toJsonString(pictureName)},
                                                   {"picturePath", toJsonString(address.toString())}});
}

// Gives null if the server has no store as a direct child.
TransloadStore *transloadStore(StandinServer &server)
{
    return server.findChild<TransloadStore *>(QStringLiteral("transloadStore"), Qt::FindDirectChildrenOnly);
}

} // namespace yard::standin

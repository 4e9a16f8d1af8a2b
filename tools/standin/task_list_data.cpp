// Sample work of the EASTPIER transload yard: inbound railcars and
// containers, cargo in the warehouse, and pallets waiting in temporary storage.

#include "task_list_data.h"

#include "standin_data.h"
#include "standin_server.h"

#include <boost/json/array.hpp>

#include <QTimeZone>

#include <algorithm>
#include <array>

namespace yard::standin {

namespace {

// A customer with the shipper name that goes into its bookings; keeping the two together stops a
// row from mixing them.
struct Customer
{
    const char *name;
    const char *shipper;
};

// The record builders pick by n, n + 1 and n + 2 modulo the size, so the same n names a different
// customer in each of the three lists. Adding an entry reshuffles the customers of the sample
// rows.
constexpr std::array<Customer, 5> kCustomers{{
    {"Halvorsen Polymers", "Halvorsen Polymers Gulf"},
    {"Meridian Resin Co.", "Meridian Resin Baytown"},
    {"Northgate Plastics", "Northgate Plastics LLC"},
    {"Coastline Chemical", "Coastline Chemical Freeport"},
    {"Verano Agri Exports", "Verano Agri Exports"},
}};

struct Commodity
{
    const char *type;
    const char *name;
    const char *grade;
    double packageWeight; // one bag, in pounds
};

// The order counts: temporaryRecord picks among the first four entries only, so these must stay
// the bagged resins and grain must come after them.
constexpr std::array<Commodity, 6> kCommodities{{
    {"Resin", "Polyethylene", "HDPE 5502", 55.0},
    {"Resin", "Polyethylene", "LLDPE 1002", 55.0},
    {"Resin", "Polypropylene", "PP 1024", 55.0},
    {"Resin", "Polystyrene", "GPPS 535", 55.0},
    {"Grain", "Soybeans", "US No. 2", 2000.0},
    {"Grain", "Dried Distillers Grains", "DDGS Pro 30", 2000.0},
}};

// These four tables are indexed by a row number modulo their size, so they may grow but must not
// become empty.
constexpr std::array<const char *, 4> kRailMarks{"TTGX", "DOWX", "NAHX", "UTLX"};
constexpr std::array<const char *, 5> kContainerOwners{"MSCU", "MAEU", "CMAU", "HLXU", "ONEU"};
constexpr std::array<const char *, 4> kVessels{"MSC AURORA", "MAERSK EMDEN", "CMA CGM TAGE", "ONE HARMONY"};
constexpr std::array<const char *, 4> kTerminals{"BCT", "PNCT", "APMT", "GCT"};

boost::json::string str(const QString &text)
{
    return toJsonString(text);
}

// Builds an id in the 8-4-4-4-12 layout from a kind letter and a number, for example
// c000000a-4e2a-4c1b-9a7d-5a0000013556 for 'c' and 10. The same pair gives the same id each time,
// which is how records refer to one another. The letter need not be a hex digit, so a strict UUID
// parser may reject the result.
QString uuidLike(char kind, int n)
{
    return QStringLiteral("%1%2-4e2a-4c1b-9a7d-%3")
        .arg(QLatin1Char(kind))
        .arg(n, 7, 16, QLatin1Char('0'))
        .arg(0x5a0000000000LL + n * 7919LL, 12, 16, QLatin1Char('0'));
}

// T and Z are quoted as literals, so the conversion to UTC has to happen first. A local 06:00 in a
// zone five hours behind UTC becomes 11:00:00.000Z.
QString utc(const QDateTime &t)
{
    return t.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz'Z'"));
}

boost::json::array texts(std::initializer_list<const char *> items)
{
    boost::json::array a;
    for (const char *item : items)
        a.emplace_back(item);
    return a;
}

// Builds the whole row from n and the schedule; the caller decides labels and pendingInspection so
// that it can keep its own fields in step with the record.
boost::json::object inboundRecord(int n, const QDateTime &scheduled, bool labels, bool pendingInspection)
{
    // Two units in three are railcars; n = 2, 5, 8 and so on are containers. Number, cargo type,
    // weights and size all hang on this one flag.
    const bool railcar = n % 3 != 2;
    const Customer &customer = kCustomers[std::size_t(n) % kCustomers.size()];
    // As 7 % 6 is 1, this steps through all six commodities in turn, starting at index 3: n = 0 is
    // polystyrene, n = 3 the first polyethylene.
    const Commodity &commodity = kCommodities[std::size_t(n * 7 + 3) % kCommodities.size()];
    // n = 1 gives the railcar "DOWX 204137"; n = 2 passes CMAU and 412406 to containerNumber.
    const QString number = railcar
        ? QStringLiteral("%1 %2").arg(QLatin1String(kRailMarks[std::size_t(n) % kRailMarks.size()])).arg(204100 + n * 37)
        : containerNumber(kContainerOwners[std::size_t(n) % kContainerOwners.size()], 412300 + n * 53);
    const QString lot = QStringLiteral("LOT-%1-%2").arg(scheduled.date().toString(QStringLiteral("yyMM"))).arg(300 + n);
    // Railcars carry 190000 to 195000 and containers 44000 to 45500, in whole numbers, so the
    // integer cast for the gross weight below loses nothing. For n = 2 the cargo is 45000 and the
    // gross 53800.
    const double amount = railcar ? 190000.0 + (n % 5) * 1250.0 : 44000.0 + (n % 4) * 500.0;

    boost::json::object cargo;
    cargo["cargoType"] = railcar ? "Bulk" : "Bagged";
    cargo["commodityType"] = commodity.type;
    cargo["commodity"] = commodity.name;
    cargo["grade"] = commodity.grade;
    cargo["lotNumber"] = str(lot);
    cargo["customerName"] = customer.name;
    cargo["commoditySpecification"] = railcar ? "Pellets, prime" : "25 kg bags";
    cargo["cbm"] = nullptr;
    cargo["cargoAmount"] = amount;
    cargo["grossWeight"] = std::int64_t(amount) + (railcar ? 63000 : 8800);
    cargo["cargoWeight"] = amount;
    cargo["weightUnit"] = "LB";
    cargo["packageWeight"] = commodity.packageWeight;
    cargo["cargoId"] = str(uuidLike('c', n));

    boost::json::object booking;
    // Order and booking repeat every 12 units, so units 1 and 13 both serve TO-24101. Id, number
    // and reference must all use n % 12 to stay consistent.
    booking["transloadOrderId"] = str(uuidLike('t', n % 12));
    booking["transloadOrderNumber"] = str(QStringLiteral("TO-%1").arg(24100 + n % 12));
    booking["bookingId"] = str(uuidLike('b', n % 12));
    // The prefix goes by n % 2, yet units that share a booking share it too, because 12 is even:
    // units 1 and 13 both get MEDU8812317.
    booking["bookingNumber"] = str(QStringLiteral("%1%2").arg(QLatin1String(n % 2 ? "MEDU" : "EBKG")).arg(8812300 + (n % 12) * 17));
    booking["bookingLine"] = str(QStringLiteral("%1").arg(n % 3 + 1));
    booking["customer"] = customer.name;
    booking["customerReference"] = str(QStringLiteral("PO-%1").arg(55100 + n % 12));
    booking["priority"] = n % 4 == 0 ? "High" : "Normal";
    booking["shipper"] = customer.shipper;
    booking["transloadServiceList"] = texts({"Transload", "Bagging"});
    booking["commodityList"] = boost::json::array{boost::json::string(commodity.name)};
    booking["containerSizeList"] = texts({"40HC"});
    booking["containerSizes"] = "40HC";
    booking["commodities"] = commodity.name;
    booking["transloadServices"] = "Transload, Bagging";
    booking["vesselName"] = kVessels[std::size_t(n) % kVessels.size()];
    booking["voyageNumber"] = str(QStringLiteral("%1W").arg(410 + n % 7));
    booking["terminalCode"] = kTerminals[std::size_t(n) % kTerminals.size()];
    booking["assignmentType"] = "Outbound";
    booking["documentCutOffDate"] = str(utc(scheduled.addDays(3)));
    booking["latestReceivingDate"] = str(utc(scheduled.addDays(4)));
    // Empty and outstanding always add up to the 10 outbound: n = 2 gives 6 and 4. Change one
    // formula and the other has to follow.
    booking["totalEmpty"] = 4 + n % 3;
    booking["totalOutbound"] = 10;
    booking["totalOutstanding"] = 6 - n % 3;
    booking["totalLoaded"] = 4;
    booking["isLabelRequired"] = labels;
    // Tagging is asked for only together with labels, and then only on even n.
    booking["isTaggingRequired"] = labels && n % 2 == 0;
    booking["requiredPictures"] = texts({"LOADED OUTBOUND EQUIPMENT", "SEALED DOOR"});
    booking["requiredInspections"] = texts({"EMPTY CONTAINER INSPECTION"});

    boost::json::object row;
    row["id"] = str(uuidLike('e', n));
    row["equipmentNumber"] = str(number);
    row["equipmentStatus"] = n % 5 == 0 ? "Spotted" : "Arrived";
    row["equipmentType"] = railcar ? "Railcar" : "Container";
    row["equipmentSize"] = railcar ? "5800 CF" : "40HC";
    row["customer"] = customer.name;
    // The other dates hang on the schedule: in-gate two days before it, call one day before,
    // document cut-off three days after and latest receiving four days after.
    row["inGateDate"] = str(utc(scheduled.addDays(-2)));
    row["scheduleDate"] = str(utc(scheduled));
    row["callDate"] = str(utc(scheduled.addDays(-1)));
    row["releaseDate"] = nullptr;
    row["tracingStatus"] = n % 4 == 0 ? "Constructively Placed" : "Actually Placed";
    row["currentLocation"] = "EASTPIER";
    row["workFlow"] = "Transload";
    row["cargo"] = boost::json::array{cargo};
    row["transloadBookings"] = boost::json::array{booking};
    row["balance"] = double(n % 4) * 125.0;
    row["billedAmount"] = 850.0 + (n % 3) * 75.0;
    row["commodityType"] = commodity.type;
    row["transloadServiceList"] = texts({"Transload", "Bagging"});
    row["transloadService"] = "Transload";
    row["age"] = str(QStringLiteral("%1 days").arg(1 + n % 6));
    row["pictures"] = boost::json::array{};
    row["takenPictures"] = boost::json::array{};
    row["requiredPictures"] = texts({"LOADED INBOUND EQUIPMENT", "SEALED DOOR"});
    row["inspections"] = boost::json::array{};
    row["pendingPictures"] = boost::json::array{};
    row["requiredInspections"] = texts({"RESIN INSPECTION"});
    // A pending inspection is one of the required ones above; with none pending the field is an
    // empty array, not null.
    row["pendingInspections"] = pendingInspection ? texts({"RESIN INSPECTION"}) : boost::json::array{};
    return row;
}

boost::json::object storageRecord(int n)
{
    const Customer &customer = kCustomers[std::size_t(n + 1) % kCustomers.size()];
    const Commodity &commodity = kCommodities[std::size_t(n) % kCommodities.size()];
    boost::json::object row;
    row["cargoInventoryId"] = str(uuidLike('s', n));
    row["commodityType"] = commodity.type;
    row["commodityName"] = commodity.name;
    row["commodityGrade"] = commodity.grade;
    row["lotNumber"] = str(QStringLiteral("LOT-S%1").arg(7100 + n * 3));
    row["transloadType"] = n % 2 ? texts({"Bagging"}) : texts({"Transload"});
    row["customer"] = customer.name;
    row["equipmentId"] = "00000000";
    row["yardLocation"] = "EASTPIER";
    // Type and code below use the same n % 4 == 3 test and must change together. n = 3 is a silo
    // with code SILO-1; n = 4 is a warehouse place, WH-B-05.
    row["locationType"] = n % 4 == 3 ? "Silo" : "Warehouse";
    row["locationCode"] = str(n % 4 == 3 ? QStringLiteral("SILO-%1").arg(n % 3 + 1)
                                         : QStringLiteral("WH-%1-%2").arg(QChar(u'A' + n % 3)).arg(n % 12 + 1, 2, 10, QLatin1Char('0')));
    // The amount is sent as text with one decimal, not as a number: n = 1 gives "13875.5".
    row["remainingAmount"] = str(QString::number(12500.0 + n * 1375.5, 'f', 1));
    row["sourceNumber"] = str(QStringLiteral("%1 %2").arg(QLatin1String(kRailMarks[std::size_t(n) % kRailMarks.size()])).arg(198200 + n * 41));
    return row;
}

// Groups the pallets by the day they were stored, under keys such as "2025-03-01", and derives the
// totals from the same two counts. For n = 1 these are 3 and 3, giving 6 pallets and 330 bags.
boost::json::object temporaryRecord(int n, const QDate &today)
{
    const Customer &customer = kCustomers[std::size_t(n + 2) % kCustomers.size()];
    const Commodity &commodity = kCommodities[std::size_t(n) % 4]; // bagged resins
    const int first = 2 + n % 3;
    const int second = n % 2 ? 3 : 0;
    boost::json::object groups;
    // The group lambda captures this counter by reference, so numbering runs on from one day to
    // the next: for n = 1 the earlier day holds pallets 1 to 3 and today 4 to 6. The earlier group
    // must therefore be made first.
    int palletNumber = 1;
    const auto group = [&](const QDate &day, int count) {
        boost::json::array pallets;
        for (int i = 0; i < count; ++i) {
            // n * 100 keeps the ids of different units apart as long as a unit has fewer than 100
            // pallets; here it has at most 7. Pallet 4 of n = 1 uses 104.
            pallets.push_back(boost::json::object{
                {"palletNumber", palletNumber},
                {"temporaryTransactionId", str(uuidLike('p', n * 100 + palletNumber))},
            });
            ++palletNumber;
        }
        groups[day.toString(QStringLiteral("yyyy-MM-dd")).toStdString()] = std::move(pallets);
    };
    // Yesterday for even n, two days ago for odd n; never today, whose key the second group would
    // overwrite.
    group(today.addDays(-1 - n % 2), first);
    // Without a second batch there is no key for today at all, rather than an empty list.
    if (second)
        group(today, second);
    boost::json::object row;
    row["transloadOrderId"] = str(uuidLike('t', n));
    row["loadingInstructionId"] = str(uuidLike('l', n));
    // The offset of 900 sets these apart from the inbound units, which are numbered 0 to 57 at
    // scale 1.
    row["inboundEquipmentId"] = str(uuidLike('e', 900 + n));
    row["inboundEquipmentNumber"] =
        str(QStringLiteral("%1 %2").arg(QLatin1String(kRailMarks[std::size_t(n + 1) % kRailMarks.size()])).arg(207700 + n * 29));
    row["customer"] = customer.name;
    row["commodity"] = commodity.name;
    row["grade"] = commodity.grade;
    row["lotNumber"] = str(QStringLiteral("LOT-T%1").arg(5200 + n * 7));
    row["palletAmount"] = first + second;
    // Each pallet counts 55 bags, here and in the two partial amounts below, so those two add up
    // to this one.
    row["bagAmount"] = (first + second) * 55;
    row["pallets"] = std::move(groups);
    row["bagAmountFirstInbound"] = first * 55;
    row["bagAmountSecondInbound"] = second * 55;
    return row;
}

} // namespace

TaskListStore::TaskListStore(QObject *parent)
    : QObject(parent)
{
    // taskListStore looks the store up by this name, so both strings must match.
    setObjectName(QStringLiteral("taskListStore"));
}

// Empties the lists first, so a second call replaces the rows instead of adding to them. The
// inbound and storage rows grow with the scale; the temporary ones do not.
void TaskListStore::seed(const QDate &today, int scale)
{
    inbound.clear();
    storage.clear();
    temporary.clear();
    const QString yard = QStringLiteral("EASTPIER");
    // 50 units today from 06:00, ten minutes apart (a bigger day packs its
    // units closer); four on each day around it.
    scale = std::max(1, scale);
    // Runs on across the three calls below so that no two units share an id: at scale 1 today has
    // 0 to 49, yesterday 50 to 53 and tomorrow 54 to 57.
    int n = 0;
    const auto addInbound = [&](const QDate &day, int count) {
        for (int i = 0; i < count; ++i, ++n) {
            // Multiplying before dividing keeps the spacing even. At scale 1 the last unit of
            // today is due at 14:10; at scale 2 there are 100 units five minutes apart, ending at
            // 14:15.
            const QDateTime at(day, QTime(6, 0).addSecs(i * 600 / scale), Qt::LocalTime);
            // The one flag goes to the task's printingRequired and to the booking's
            // isLabelRequired, so the print-job filter and the record agree.
            const bool labels = n % 3 == 0;
            inbound.append({yard, at.toUTC(), labels, inboundRecord(n, at, labels, n % 4 == 1)});
        }
    };
    addInbound(today, 50 * scale);
    addInbound(today.addDays(-1), 4 * scale);
    addInbound(today.addDays(1), 4 * scale);

    // Local noon, not midnight, stands for the day: in zones up to eleven hours from UTC its UTC
    // date is the same calendar date, while midnight in a zone ahead of UTC would fall on the day
    // before.
    const QDate utcToday = QDateTime(today, QTime(12, 0), Qt::LocalTime).toUTC().date();
    for (int i = 0; i < 30 * scale; ++i)
        storage.append({yard, utcToday, storageRecord(i)});
    // The index goes on where today's rows stopped, which keeps the ids distinct.
    for (int i = 30 * scale; i < 34 * scale; ++i)
        storage.append({yard, utcToday.addDays(1), storageRecord(i)});

    for (int i = 0; i < 8; ++i)
        temporary.append({temporaryRecord(i, today)});
}

TaskListStore *taskListStore(StandinServer &server)
{
    // Searches the server's direct children only. The server keeps ownership, so callers must not
    // delete the result.
    return server.findChild<TaskListStore *>(QStringLiteral("taskListStore"), Qt::FindDirectChildrenOnly);
}

} // namespace yard::standin

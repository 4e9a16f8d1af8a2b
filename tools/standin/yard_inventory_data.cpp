// The yard inventory of the three yards and the moves between them: the
// task lists' inbound units and the workspace's containers among sample
// trailers, railcars, trucks and chassis, each with pictures and
// inspections served without a token.

#include "ocean_booking_data.h"

#include "standin_data.h"
#include "standin_server.h"
#include "task_list_data.h"
#include "transload_data.h"

#include <QDateTime>
#include <QSet>
#include <QtEndian>

#include <array>

namespace yard::standin {

namespace {

// These tables are indexed with a running number modulo their size, so entries can be added
// without touching the index code; doing so changes which value a given unit gets.
constexpr std::array<const char *, 3> kYardCodes{"EASTPIER", "BAYSIDE", "QUAV"};
constexpr std::array<const char *, 5> kYardTypes{"CONTAINER", "TRAILER", "RAILCAR", "TRUCK", "CHASSIS"};
constexpr std::array<const char *, 4> kYardLines{"MSC", "MAERSK", "CMA CGM", "ONE"};
constexpr std::array<const char *, 4> kYardRailLines{"UP", "BNSF", "KCS", "CSX"};
constexpr std::array<const char *, 4> kYardStatuses{"LOADED", "EMPTY", "PARTIAL LOAD", "EMPTY CLEAN"};
constexpr std::array<const char *, 5> kYardAssignments{"AVAILABLE", "INBOUND", "OUTBOUND", "CALLED", "HOLD"};
constexpr std::array<const char *, 4> kYardCompanies{"Gulf Dray", "Bayou Hauling", "Lone Star Cartage", "Harbor Express"};
constexpr std::array<const char *, 4> kYardDrivers{"Sam Ortiz", "Dana Whitfield", "Lee Okafor", "Ravi Mendez"};
constexpr std::array<const char *, 4> kYardPictureTypes{"CONTAINER DOOR", "SEALED DOOR", "LEFT SIDE", "RIGHT SIDE"};
constexpr std::array<const char *, 4> kYardInspectionTypes{"EMPTY CONTAINER INSPECTION", "LOADED INBOUND EQUIPMENT",
                                                       "CHASSIS INSPECTION", "SCALE TICKET"};
constexpr std::array<const char *, 4> kYardInspectors{"Dana Whitfield", "Lee Okafor", "Sam Ortiz", "Ravi Mendez"};
constexpr std::array<const char *, 4> kYardCargoTypes{"BLK", "BAG", "BOX", "DRUM"};

// Returns a JSON value rather than a string so that it can share a conditional expression with
// boost::json::value(nullptr), as many fields below need.
boost::json::value yardStr(const QString &text)
{
    return toJsonString(text);
}

// The Z is a quoted literal in the format, so the time has to be converted first: 14:30 in a zone
// two hours ahead is written as 12:30 with Z. Without toUTC() the local hour would be marked as
// UTC.
QString yardUtc(const QDateTime &t)
{
    return t.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz'Z'"));
}

// A null field reads as an empty text, the same as a missing one; seedYard() relies on this to
// recognise units without a number.
QString yardTextOf(const boost::json::object &record, std::string_view key)
{
    return textAt(record, key).value_or(QString());
}

// --- A small picture --------------------------------------------------------

quint32 yardCrc32(const QByteArray &data)
{
    // Built on the first call and shared by all later ones: for each byte value, the remainder
    // after eight shift steps with the reflected polynomial that PNG uses. It saves the inner loop
    // for every byte of a picture.
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    // PNG asks for a register that starts with all bits set and is inverted at the end. The type
    // "IEND" with no data, for example, gives 0xAE426082.
    quint32 c = 0xFFFFFFFFu;
    for (const char byte : data)
        c = table[(c ^ quint8(byte)) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

// Appends one chunk: length, type, data, checksum. The type must have four characters, since
// exactly four bytes are read from it.
void yardPngChunk(QByteArray &png, const char *type, const QByteArray &data)
{
    // The length counts the data alone, while the checksum covers type and data. IHDR with its 13
    // bytes of data thus has length 13 and takes 25 bytes in all. Both numbers are big-endian,
    // whatever the machine's own order.
    QByteArray length(4, '\0');
    qToBigEndian(quint32(data.size()), length.data());
    const QByteArray body = QByteArray(type, 4) + data;
    QByteArray crc(4, '\0');
    qToBigEndian(yardCrc32(body), crc.data());
    png += length + body + crc;
}

// A 160 by 120 PNG: a band of the unit's colour over a lighter ground, with
// stripes like a container's ribs, so each picture looks its own.
QByteArray yardPicture(int seed)
{
    const int width = 160;
    const int height = 120;
    // Each channel stays within a byte for seeds from zero up: red 60 to 209, green 70 to 189,
    // blue 80 to 219. Seed 0 gives 60, 70, 80 and seed 1 gives 113, 99, 151.
    const quint8 r = quint8(60 + (seed * 53) % 150);
    const quint8 g = quint8(70 + (seed * 29) % 120);
    const quint8 b = quint8(80 + (seed * 71) % 140);
    QByteArray raw;
    // Each row is one filter byte and three bytes per pixel, so the buffer takes 481 * 120 = 57720
    // bytes and never has to grow.
    raw.reserve((width * 3 + 1) * height);
    for (int y = 0; y < height; ++y) {
        raw.append('\0'); // no filter
        for (int x = 0; x < width; ++x) {
            // The band covers rows 21 to 99. Within it, columns 0 to 7 have the plain colour, 8 to
            // 15 are 25 lighter, and so on by turns; the ground is 120 lighter.
            const bool band = y > 20 && y < 100;
            const bool rib = band && (x / 8) % 2 == 0;
            const int shade = band ? (rib ? 0 : 25) : 120;
            // Clamped because the lighter ground can exceed a byte: red 209 + 120 is 329, which
            // would wrap to a dark 73 instead of staying at 255.
            raw.append(char(qMin(255, r + shade)));
            raw.append(char(qMin(255, g + shade)));
            raw.append(char(qMin(255, b + shade)));
        }
    }
    // Width fills bytes 0 to 3 and height 4 to 7. The last three bytes stay zero, which selects
    // PNG's standard compression and filter methods and no interlacing.
    QByteArray header(13, '\0');
    qToBigEndian(quint32(width), header.data());
    qToBigEndian(quint32(height), header.data() + 4);
    header[8] = 8; // bit depth
    header[9] = 2; // true colour
    QByteArray png("\x89PNG\r\n\x1a\n", 8);
    yardPngChunk(png, "IHDR", header);
    yardPngChunk(png, "IDAT", qCompress(raw).mid(4)); // the zlib stream without Qt's length prefix
    yardPngChunk(png, "IEND", QByteArray());
    return png;
}

// --- The units -----------------------------------------------------------------

boost::json::object yardMovement(int n, const QString &yard, const QDateTime &at, bool current)
{
    // Every field is set even when it has no value, so a reader finds the same keys on each
    // movement. The number n alone picks the sample values.
    boost::json::object m;
    m["movementDate"] = yardStr(yardUtc(at));
    m["isCurrentMovement"] = current;
    m["movementType"] = n % 3 == 0 ? "OUTGATE" : "INGATE";
    m["isInTransit"] = false;
    m["fromLocation"] = yardStr(QString::fromLatin1(kYardCodes[std::size_t(n + 1) % kYardCodes.size()]));
    m["toLocation"] = yardStr(yard);
    m["referenceNumber"] = nullptr;
    m["referenceType"] = nullptr;
    m["releaseType"] = nullptr;
    m["customerName"] = "Halvorsen Polymers";
    m["shipperName"] = nullptr;
    m["transportationType"] = "TRUCK";
    // Some movements carry a blank or null name in place of a real one: n = 17 has two spaces as
    // its company (17 % 7 is 3) and a null driver (17 % 5 is 2).
    m["transportationCompanyName"] = n % 7 == 3 ? boost::json::value("  ") : boost::json::value(kYardCompanies[std::size_t(n) % kYardCompanies.size()]);
    m["transportationCompanyCode"] = nullptr;
    m["transportationCompanyId"] = nullptr;
    m["transportationNumber"] = yardStr(QStringLiteral("T-%1").arg(100 + n % 90));
    m["chassisNumber"] = nullptr;
    m["driverId"] = nullptr;
    m["driverName"] = n % 5 == 2 ? boost::json::value(nullptr) : boost::json::value(kYardDrivers[std::size_t(n) % kYardDrivers.size()]);
    m["driverPhoneNumber"] = nullptr;
    m["sealNumberList"] = boost::json::array{};
    m["sealNumber"] = nullptr;
    m["receiptUrl"] = nullptr;
    m["ediStatus"] = "SENT";
    m["transloadOrders"] = boost::json::array{};
    m["transloadBookings"] = boost::json::array{};
    m["oceanBookings"] = boost::json::array{};
    m["positions"] = boost::json::array{};
    m["assignmentType"] = nullptr;
    m["cargo"] = boost::json::array{};
    m["invalidFields"] = boost::json::array{};
    m["transloadTransactions"] = boost::json::array{};
    return m;
}

// Gives an array even for a single text, so that it can stand opposite an empty array in the
// conditionals of yardUnit().
boost::json::array yardTexts(std::initializer_list<const char *> items)
{
    boost::json::array out;
    for (const char *item : items)
        out.emplace_back(item);
    return out;
}

// One unit of the inventory, every key of the record in its order.
boost::json::object yardUnit(int n, const QString &id, const QString &number, const QString &type, const QString &yard,
                         const QString &size, const QString &status, const QString &bookingNumber,
                         const QDateTime &now, QHash<QString, int> &pictures)
{
    // Trucks and chassis never get a cargo entry further down.
    const bool truckOrChassis = type == QLatin1String("TRUCK") || type == QLatin1String("CHASSIS");
    // The arrival lies between 30 minutes and 20 days and 30 minutes before now: n = 10 gives 50
    // hours and 30 minutes. Most other dates of the unit are offsets from it, so they keep their
    // order among themselves.
    const QDateTime in = now.addSecs(-qint64(n % 97) * 5 * 3600 - 1800);
    // Boost.JSON objects keep their keys in the order of insertion, so the order of these
    // assignments is the order in the reply.
    boost::json::object u;
    // An empty text means "unknown" to the callers and is written as null; size, status and
    // booking number are treated alike.
    u["equipmentNumber"] = number.isEmpty() ? boost::json::value(nullptr) : yardStr(number);
    u["lastDateIn"] = yardStr(yardUtc(in));
    // Nine days before the arrival, the same moment as the older of the two movements below.
    u["lastDateOut"] = n % 4 == 1 ? boost::json::value(yardStr(yardUtc(in.addDays(-9)))) : boost::json::value(nullptr);
    u["scheduleDate"] = n % 3 == 2 ? boost::json::value(nullptr) : yardStr(yardUtc(in.addDays(2)));
    u["lastReferenceNumber"] = yardStr(QStringLiteral("REF-%1").arg(4400 + n));
    u["lastYardLocation"] = yardStr(yard);
    u["equipmentType"] = yardStr(type);
    u["emptyOutboundInspectionStatus"] = nullptr;
    u["lastCustomer"] = "Halvorsen Polymers";
    u["lastPosition"] = n % 2 == 0 ? boost::json::value(yardStr(QStringLiteral("ROW %1").arg(1 + n % 12))) : boost::json::value(nullptr);
    u["lastShipper"] = nullptr;
    u["equipmentStatus"] = status.isEmpty() ? boost::json::value(nullptr) : yardStr(status);
    u["inspectionStatus"] = nullptr;
    u["equipmentSize"] = size.isEmpty() ? boost::json::value(nullptr) : yardStr(size);
    u["lastIngateEDIStatus"] = "SENT";
    u["lastOutgateEDIStatus"] = nullptr;
    // Railcars take a railway as their line, all other types a shipping line.
    u["line"] = type == QLatin1String("RAILCAR") ? kYardRailLines[std::size_t(n) % kYardRailLines.size()]
                                                  : kYardLines[std::size_t(n) % kYardLines.size()];
    u["freeTime"] = 5;
    // Some units have no weights: their cards show "--".
    if (n % 11 == 5) {
        u["tare"] = nullptr;
        u["scaledTare"] = nullptr;
        u["maxWeight"] = nullptr;
    } else {
        u["tare"] = std::int64_t(3750 + (n % 7) * 20);
        // Units that were not scaled carry 0 here, not null; null is kept for units without any
        // weights.
        u["scaledTare"] = n % 4 == 0 ? boost::json::value(3800.0 + (n % 5) * 10) : boost::json::value(0);
        u["maxWeight"] = std::int64_t(30480);
    }
    // Only a chassis has an age, as a text: n = 13 reads "14 days", and one whose n is divisible
    // by 4 has an empty text. Every other type has null.
    u["age"] = type == QLatin1String("CHASSIS") ? (n % 4 == 0 ? boost::json::value("") : yardStr(QStringLiteral("%1 days").arg(1 + n % 40)))
                                                 : boost::json::value(nullptr);
    u["currentWeight"] = n % 6 == 0 ? boost::json::value(nullptr) : boost::json::value(std::int64_t(22000 + (n % 9) * 350));
    u["currentAssignmentType"] = kYardAssignments[std::size_t(n) % kYardAssignments.size()];
    u["currentSealNumberList"] = boost::json::array{};
    // Without a seal this is an empty text, not null, so a reader has to treat both as none.
    u["currentSealNumber"] = n % 3 == 0 ? boost::json::value(yardStr(QStringLiteral("SL%1").arg(480100 + n))) : boost::json::value("");
    boost::json::object tracking;
    tracking["availableDate"] = nullptr;
    tracking["eta"] = nullptr;
    tracking["billDate"] = nullptr;
    tracking["callDate"] = nullptr;
    tracking["arrivalDate"] = yardStr(yardUtc(in));
    tracking["emptyDate"] = nullptr;
    tracking["releaseDate"] = nullptr;
    tracking["lastTracedDate"] = nullptr;
    tracking["shipper"] = nullptr;
    tracking["lastTracedLocation"] = "Houston";
    tracking["destination"] = n % 5 == 1 ? boost::json::value(nullptr) : boost::json::value("Rotterdam");
    tracking["servingYard"] = yardStr(yard);
    tracking["origin"] = "Freeport";
    tracking["trackSequence"] = nullptr;
    tracking["transloadDate"] = nullptr;
    tracking["outgateDate"] = nullptr;
    tracking["transloadAmount"] = nullptr;
    tracking["billedAmount"] = nullptr;
    tracking["tracingStatus"] = "ON HAND";
    // Every eighth unit has no tracking at all, so the whole object can be null and not just its
    // fields.
    u["equipmentTracking"] = n % 8 == 7 ? boost::json::value(nullptr) : boost::json::value(std::move(tracking));
    boost::json::array movements;
    // A few units have no current movement.
    if (n % 9 != 4) {
        // The current movement comes first and is dated at the unit's arrival. The second one uses
        // n + 1, so its company, driver and truck number usually differ.
        movements.push_back(yardMovement(n, yard, in, true));
        movements.push_back(yardMovement(n + 1, yard, in.addDays(-9), false));
    }
    u["movements"] = std::move(movements);
    u["transloadOrders"] = boost::json::array{};
    u["transloadBookings"] = boost::json::array{};
    u["oceanBookings"] = boost::json::array{};
    u["equipmentNotes"] = boost::json::array{};
    boost::json::array cargo;
    // Of the types that can hold cargo, every third n still stays without: n = 4 has none, n = 5
    // has one entry. This does not depend on the unit's status.
    if (!truckOrChassis && n % 3 != 1)
        cargo.push_back(boost::json::object{{"cargoId", nullptr},
                                            {"cargoType", kYardCargoTypes[std::size_t(n) % kYardCargoTypes.size()]},
                                            {"commodityType", "Resin"},
                                            {"commodity", "HDPE"},
                                            {"grade", "5502"},
                                            {"lotNumber", nullptr},
                                            {"customerName", "Halvorsen Polymers"},
                                            {"commoditySpecification", nullptr},
                                            {"cbm", nullptr},
                                            {"cargoAmount", nullptr},
                                            {"cargoAmountInitial", nullptr},
                                            {"cargoAmountUnloaded", nullptr},
                                            {"grossWeight", nullptr},
                                            {"cargoWeight", nullptr},
                                            {"weightUnit", "KG"},
                                            {"packageWeight", nullptr}});
    u["cargo"] = std::move(cargo);
    u["containerInOutId"] = nullptr;
    u["miniUnitId"] = nullptr;
    u["storageContainerId"] = nullptr;
    u["isIntact"] = true;
    // Pictures: none for every fifth unit, else one to three.
    boost::json::array photos;
    // For example n = 5 has no picture, n = 7 has two and n = 8 has three.
    const int photoCount = n % 5 == 0 ? 0 : 1 + n % 3;
    for (int p = 0; p < photoCount; ++p) {
        const QString name = QStringLiteral("unit-%1-%2.png").arg(n).arg(p);
        // Only a seed is kept under the name, not the image, which keeps the inventory small;
        // yardPictureOf() turns a seed into the PNG. With at most three pictures, n * 3 + p gives
        // no two unit pictures of a seeding the same seed.
        pictures.insert(name, n * 3 + p);
        photos.push_back(boost::json::object{
            {"picturePath", yardStr(QStringLiteral("/yard-pictures/") + name)},
            {"pictureType", kYardPictureTypes[std::size_t(n + p) % kYardPictureTypes.size()]},
            {"uploadedBy", kYardInspectors[std::size_t(n + p) % kYardInspectors.size()]},
            {"uploadDate", yardStr(yardUtc(in.addSecs(600 * (p + 1))))}});
    }
    u["pictures"] = std::move(photos);
    u["takenPictures"] = boost::json::array{};
    u["requiredPictures"] = yardTexts({"CONTAINER DOOR", "SEALED DOOR"});
    // What is pending is always one of the required entries above, so a unit never waits for a
    // picture it does not need.
    u["pendingPictures"] = n % 4 == 1 ? yardTexts({"SEALED DOOR"}) : boost::json::array{};
    u["requiredInspections"] = yardTexts({"EMPTY CONTAINER INSPECTION"});
    // The two conditions are joined before the conditional picks a side: n = 5 is pending by the
    // first, n = 15 by the second.
    u["pendingInspections"] = n % 4 == 1 || n % 6 == 3 ? yardTexts({"EMPTY CONTAINER INSPECTION"}) : boost::json::array{};
    u["blocks"] = boost::json::array{};
    u["holdings"] = boost::json::array{};
    // Inspections: some with a picture, some without.
    boost::json::array inspections;
    // For example n = 7 has no inspection and n = 6 has three.
    const int inspectionCount = n % 7 == 0 ? 0 : 1 + n % 4;
    for (int i = 0; i < inspectionCount; ++i) {
        boost::json::object inspection{{"inspectionType", kYardInspectionTypes[std::size_t(n + i) % kYardInspectionTypes.size()]},
                                       {"inspectedBy", kYardInspectors[std::size_t(n * 2 + i) % kYardInspectors.size()]},
                                       {"comment", i % 2 == 0 ? boost::json::value("No damage found")
                                                              : boost::json::value("  ")},
                                       {"inspectionDate", yardStr(yardUtc(in.addSecs(3600 * (i + 1))))}};
        // For n = 6 the inspections 0 and 1 have a picture and 2 has null, as 8 % 3 is 2. The
        // "inspection-" prefix keeps these names apart from the unit pictures in the same hash.
        if ((n + i) % 3 != 2) {
            const QString name = QStringLiteral("inspection-%1-%2.png").arg(n).arg(i);
            pictures.insert(name, n * 5 + i + 1);
            inspection["inspectionPicture"] =
                boost::json::object{{"picturePath", yardStr(QStringLiteral("/yard-pictures/") + name)}};
        } else {
            inspection["inspectionPicture"] = nullptr;
        }
        inspections.push_back(std::move(inspection));
    }
    u["inspections"] = std::move(inspections);
    u["transloadTransactions"] = boost::json::array{};
    u["id"] = yardStr(id);
    u["createdBy"] = "gate@eastpier.yard";
    u["isSoftDeleted"] = false;
    u["createdDate"] = yardStr(yardUtc(in.addDays(-30)));
    u["lastModifiedBy"] = "yard@eastpier.yard";
    u["lastModifiedDate"] = yardStr(yardUtc(in.addSecs(7200)));
    u["lastBookingNumber"] = bookingNumber.isEmpty() ? boost::json::value(nullptr) : yardStr(bookingNumber);
    return u;
}

QString yardSampleNumber(const QString &type, int n)
{
    // Each type has its own prefix and step, so samples of different types cannot share a number.
    // A type that none of the tests below knows gets a chassis number.
    if (type == QLatin1String("CONTAINER"))
        return containerNumber(n % 2 ? "MSCU" : "TGHU", 620000 + n * 13);
    if (type == QLatin1String("TRAILER"))
        return QStringLiteral("TRL%1").arg(40100 + n * 7);
    // Comparing with a string_view compares the characters; two plain pointers would compare
    // addresses. For n = 12 the railway is UP, so the number is "UTLX 200232".
    if (type == QLatin1String("RAILCAR"))
        return QStringLiteral("%1 %2").arg(QLatin1String(kYardRailLines[std::size_t(n) % kYardRailLines.size()] == std::string_view("UP") ? "UTLX" : "GATX")).arg(200100 + n * 11);
    if (type == QLatin1String("TRUCK"))
        return QStringLiteral("TRK-%1").arg(300 + n);
    return QStringLiteral("CHZ%1").arg(80100 + n * 3);
}

QString yardSizeOf(const QString &type, int n)
{
    // A truck has no size: the empty text at the end becomes null in yardUnit().
    if (type == QLatin1String("CONTAINER"))
        return QLatin1String(n % 3 == 0 ? "20SD" : "40HC");
    if (type == QLatin1String("TRAILER"))
        return QStringLiteral("53FT");
    if (type == QLatin1String("RAILCAR"))
        return QStringLiteral("5800 CF");
    if (type == QLatin1String("CHASSIS"))
        return QLatin1String(n % 2 ? "40FT" : "20FT");
    return QString();
}

boost::json::object yardMove(int n, const QString &number, const QString &size, const char *line,
                              const QDateTime &now)
{
    boost::json::object m;
    // The ids run from ym-5100 and are separate from the unit ids; a move is tied to its unit by
    // the equipment number.
    m["id"] = yardStr(QStringLiteral("ym-%1").arg(5100 + n));
    m["equipmentNumber"] = number.isEmpty() ? boost::json::value(nullptr) : yardStr(number);
    m["equipmentSize"] = size.isEmpty() ? boost::json::value(nullptr) : yardStr(size);
    m["line"] = line;
    // One move has no start, one no end (it arrives at the operator's yard).
    m["lastYardLocation"] = n == 7 ? boost::json::value(nullptr) : boost::json::value(kYardCodes[std::size_t(n + 1) % kYardCodes.size()]);
    // The destination uses n and the start n + 1, so with three yards the two always differ: n = 4
    // goes from QUAV to BAYSIDE.
    m["toLocation"] = n == 3 ? boost::json::value(nullptr) : boost::json::value(kYardCodes[std::size_t(n) % kYardCodes.size()]);
    // Each move is 40 minutes older than the one before, so the list runs from newest to oldest.
    m["movementDate"] = yardStr(yardUtc(now.addSecs(-qint64(n) * 2400)));
    return m;
}

} // namespace

// Lets code outside this file draw a picture from a seed kept in yardPictures. The same seed
// always gives the same image, so nothing needs to be cached.
QByteArray yardPictureOf(int seed)
{
    return yardPicture(seed);
}

void OceanBookingStore::seedYard(const TaskListStore *tasks, const TransloadStore *transload, int dayScale)
{
    // Seeding replaces everything, including units gated in or out since. The pictures go as well,
    // because their names hold the running number of the old units.
    yardUnits.clear();
    yardMoves.clear();
    yardPictures.clear();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QSet<QString> known;
    QStringList bookingNumbers;
    if (transload)
        for (const StandinTransloadBooking &b : transload->bookings)
            if (const QString number = yardTextOf(b.record, "bookingNumber"); !number.isEmpty())
                bookingNumbers << number;
    // Every fourth unit has no booking; the others take the numbers in turn, so with three
    // bookings n = 5 gets the third. The test for an empty list also keeps the modulo from
    // dividing by zero.
    const auto bookingFor = [&bookingNumbers](int n) {
        return n % 4 == 3 || bookingNumbers.isEmpty() ? QString() : bookingNumbers.at(n % bookingNumbers.size());
    };
    // Counts the units kept, not those offered, so it is also the unit's index in yardUnits during
    // seeding. The containers come from a QHash without a fixed order, so the number one of them
    // gets can change between runs.
    int n = 0;
    // The first unit with a number wins, in either case, so the sources are added in order of
    // importance: task lists, workspace, earlier containers, samples. Units without a number are
    // never duplicates and are all kept.
    const auto add = [&](const QString &id, const QString &number, const QString &type, const QString &yard,
                         const QString &size, const QString &status) {
        if (!number.isEmpty()) {
            if (known.contains(number.toUpper()))
                return;
            known.insert(number.toUpper());
        }
        yardUnits.append(yardUnit(n, id, number, type, yard, size, status, bookingFor(n), now, yardPictures));
        ++n;
    };

    // The task lists' inbound units stand on EASTPIER, as the task lists say.
    if (tasks)
        for (const StandinInboundTask &task : tasks->inbound) {
            // Any type other than a railcar is entered as a container.
            const bool railcar = yardTextOf(task.record, "equipmentType").compare(QLatin1String("Railcar"), Qt::CaseInsensitive) == 0;
            add(yardTextOf(task.record, "id"), yardTextOf(task.record, "equipmentNumber"),
                QLatin1String(railcar ? "RAILCAR" : "CONTAINER"), task.yard.isEmpty() ? QStringLiteral("EASTPIER") : task.yard,
                yardTextOf(task.record, "equipmentSize"), QStringLiteral("LOADED"));
        }
    // The workspace's containers.
    if (transload)
        for (auto it = transload->containers.cbegin(); it != transload->containers.cend(); ++it)
            for (const boost::json::object &c : it.value())
                add(yardTextOf(c, "equipmentId"), yardTextOf(c, "equipmentNumber"), QStringLiteral("CONTAINER"),
                    yardTextOf(c, "lastLocation").section(QLatin1Char('-'), 0, 0).isEmpty()
                        ? QStringLiteral("EASTPIER")
                        : yardTextOf(c, "lastLocation").section(QLatin1Char('-'), 0, 0),
                    yardTextOf(c, "equipmentSize"), yardTextOf(c, "equipmentStatus"));
    // The ocean bookings' other containers still on a yard.
    if (transload)
        for (auto it = transload->earlierContainers.cbegin(); it != transload->earlierContainers.cend(); ++it)
            for (const boost::json::object &e : it.value())
                if (const QString location = yardTextOf(e, "yardLocation"); !location.isEmpty())
                    add(yardTextOf(e, "equipmentId"), yardTextOf(e, "equipmentnumber"), QStringLiteral("CONTAINER"),
                        location.section(QLatin1Char('-'), 0, 0), yardTextOf(e, "equipmentSize"),
                        yardTextOf(e, "equipmentStatus"));
    // Sample units of every type, 80 on each of the three yards (times the
    // scale): with the units above, 300 and more.
    const int samples = 240 * qMax(1, dayScale);
    // The type changes with each step and the yard after every five, so 15 steps cover each type
    // on each yard once: s = 7 is a RAILCAR on BAYSIDE. The 5 in the yard's index is the size of
    // kYardTypes and has to follow it.
    for (int s = 0; s < samples; ++s) {
        const QString type = QString::fromLatin1(kYardTypes[std::size_t(s) % kYardTypes.size()]);
        const QString yard = QString::fromLatin1(kYardCodes[std::size_t(s / 5) % kYardCodes.size()]);
        // A few units have no number: counted, never shown as cards.
        const QString number = s % 97 == 41 ? QString() : yardSampleNumber(type, s);
        // Every second truck or chassis has no status at all: s = 3 is a truck with null, s = 4 a
        // chassis that reads LOADED.
        const bool unloaded = type == QLatin1String("TRUCK") || type == QLatin1String("CHASSIS");
        add(QStringLiteral("yu-%1").arg(10000 + s), number, type, yard, yardSizeOf(type, s),
            unloaded && s % 2 ? QString() : QString::fromLatin1(kYardStatuses[std::size_t(s) % kYardStatuses.size()]));
    }

    // 25 moves in transit, of units the inventory holds and some it does not.
    for (int m = 0; m < 25; ++m) {
        // Steps of 13 spread the moves over the inventory, and the modulo wraps when it is short.
        // The list cannot be empty here, since samples without a number are always added. The
        // reference stays valid because the loop changes only yardMoves.
        const boost::json::object &source = yardUnits.at((m * 13) % yardUnits.size());
        const QString number = m == 18 ? QString() : yardTextOf(source, "equipmentNumber");
        yardMoves.append(yardMove(m, number, yardTextOf(source, "equipmentSize"), kYardLines[std::size_t(m) % kYardLines.size()], now));
    }
}

// Brings a unit into a yard: one with a known number is updated, otherwise a new one is built.
// Either way it ends up first in the list, and the caller gets a copy of the record. The type is
// used only for a new unit.
boost::json::object ingateUnit(OceanBookingStore &store, const QString &equipmentNumber, const QString &equipmentType,
                               const QString &yard, const QString &equipmentSize, const QString &equipmentStatus)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (qsizetype i = 0; i < store.yardUnits.size(); ++i) {
        boost::json::object &u = store.yardUnits[i];
        if (yardTextOf(u, "equipmentNumber").compare(equipmentNumber, Qt::CaseInsensitive) != 0)
            continue;
        u["lastYardLocation"] = yardStr(yard);
        u["lastDateIn"] = yardStr(yardUtc(now));
        u["lastModifiedDate"] = yardStr(yardUtc(now));
        // An empty size or status means that the gate did not give one, so the stored value stays.
        if (!equipmentSize.isEmpty())
            u["equipmentSize"] = yardStr(equipmentSize);
        if (!equipmentStatus.isEmpty())
            u["equipmentStatus"] = yardStr(equipmentStatus);
        // The record is moved out first because removeAt() ends the life of what `u` refers to;
        // `u` must not be used after that. The loop has to return here, since the list has been
        // reordered under it.
        boost::json::object moved = std::move(u);
        store.yardUnits.removeAt(i);
        store.yardUnits.prepend(moved);
        return moved;
    }
    // The current size serves as the sample number, so it picks the new unit's made-up fields just
    // as in seeding.
    const int n = int(store.yardUnits.size());
    // The type is upper-cased because yardUnit() compares it exactly: "chassis" would otherwise
    // get a null age. The empty booking number becomes null.
    boost::json::object added = yardUnit(n, QStringLiteral("yu-in-%1").arg(n), equipmentNumber, equipmentType.toUpper(),
                                     yard, equipmentSize, equipmentStatus, QString(), now, store.yardPictures);
    // yardUnit() derives an arrival at least 30 minutes back from n, so the real time of the
    // gate-in replaces it here.
    added["lastDateIn"] = yardStr(yardUtc(now));
    store.yardUnits.prepend(added);
    return added;
}

// Removes every unit with this number, along with its moves. The result tells only whether a unit
// was found; a number that appears just among the moves is still removed there but gives false.
bool outgateUnit(OceanBookingStore &store, const QString &equipmentNumber)
{
    bool found = false;
    // Runs from the end so that a removal shifts only entries already checked; going forward would
    // skip the one after each match.
    for (qsizetype i = store.yardUnits.size() - 1; i >= 0; --i) {
        if (yardTextOf(store.yardUnits.at(i), "equipmentNumber").compare(equipmentNumber, Qt::CaseInsensitive) == 0) {
            store.yardUnits.removeAt(i);
            found = true;
        }
    }
    // A unit that has left must not stay listed as in transit between the yards.
    for (qsizetype i = store.yardMoves.size() - 1; i >= 0; --i)
        if (yardTextOf(store.yardMoves.at(i), "equipmentNumber").compare(equipmentNumber, Qt::CaseInsensitive) == 0)
            store.yardMoves.removeAt(i);
    return found;
}

} // namespace yard::standin

// Tags & Bulkhead printing and the audit cleaning log: the transload orders
// that need tag printing, with loading instructions whose tagging pictures
// (front and back) are generated here and served on a public route (pictures
// are fetched without the token), the data summaries the cleaning log's From
// search reads, and the cleaning logs it records.

#include "loading_instruction_data.h"
#include "standin_server.h"

#include <boost/json/array.hpp>

#include <QDateTime>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace yard::standin {

namespace {

// A 24-bit BMP of `width` x `height`: a vertical gradient between two
// colours, a dark frame and a large block letter in the middle, so the front
// and back pictures are told apart at a glance and their orientation shows.
QByteArray taggingPicture(int width, int height, QChar letter, std::array<int, 3> top, std::array<int, 3> bottom)
{
    // BMP rows are padded to a multiple of four bytes. A width of 5 needs 15 bytes and takes 16; a
    // width of 600 needs 1800 and takes no padding.
    const int rowBytes = (width * 3 + 3) & ~3;
    const int imageBytes = rowBytes * height;
    // The pixels start after a 14-byte file header and a 40-byte info header, 54 bytes in all.
    // Filling with zeros also sets the header fields not written below, among them "no
    // compression", and the padding at the end of the rows.
    QByteArray bmp(54 + imageBytes, '\0');
    // BMP numbers are little-endian. Writing byte by byte keeps that order on any host: 600
    // (0x258) becomes 58 02 00 00.
    auto put32 = [&](int at, quint32 v) {
        for (int i = 0; i < 4; ++i)
            bmp[at + i] = char((v >> (8 * i)) & 0xFF);
    };
    auto put16 = [&](int at, quint16 v) {
        bmp[at] = char(v & 0xFF);
        bmp[at + 1] = char(v >> 8);
    };
    bmp[0] = 'B';
    bmp[1] = 'M';
    put32(2, quint32(bmp.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, quint32(width));
    // A positive height declares the rows as stored bottom up, which the row calculation in the
    // pixel loop relies on. Change both or neither.
    put32(22, quint32(height));
    put16(26, 1);
    put16(28, 24);
    put32(34, quint32(imageBytes));

    // The letter as a 5 x 7 grid of blocks.
    static const char *const kF[] = {"#####", "#....", "#....", "####.", "#....", "#....", "#...."};
    static const char *const kB[] = {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."};
    // Any letter other than F is drawn as B, so a third kind of picture needs its own grid here.
    const char *const *glyph = letter == QLatin1Char('F') ? kF : kB;
    // The block size leaves a margin around the 5 x 7 grid. At 600 x 900 it is min(75, 81) = 75,
    // so the letter measures 375 x 525 and starts at x 112, y 187, and the frame is 15 pixels
    // wide.
    const int block = std::min(width / 8, height / 11);
    const int glyphLeft = (width - 5 * block) / 2;
    const int glyphTop = (height - 7 * block) / 2;
    const int frame = std::max(4, width / 40);

    for (int y = 0; y < height; ++y) {
        // BMP rows go bottom up.
        const int row = height - 1 - y;
        // The blend runs from 0 on the top row to 1 on the bottom row. The max() avoids a division
        // by zero for a picture one pixel high.
        const double t = double(y) / std::max(1, height - 1);
        for (int x = 0; x < width; ++x) {
            int rgb[3];
            for (int c = 0; c < 3; ++c)
                rgb[c] = int(std::lround(top[std::size_t(c)] * (1 - t) + bottom[std::size_t(c)] * t));
            const bool inFrame = x < frame || y < frame || x >= width - frame || y >= height - frame;
            // Integer division rounds towards zero, so a pixel just left of the letter also gets
            // column 0. That is why inGlyph tests x and y against the letter's edges as well. The
            // max() covers pictures so small that the block size is 0.
            const int gx = (x - glyphLeft) / std::max(1, block);
            const int gy = (y - glyphTop) / std::max(1, block);
            // The bounds on gx and gy must stand before the grid lookup, as the short-circuit
            // keeps it from reading outside the 5 x 7 grid.
            const bool inGlyph = x >= glyphLeft && y >= glyphTop && gx < 5 && gy < 7 && glyph[gy][gx] == '#';
            // A white tab in the top-left corner shows which way is up.
            const bool inTab = x >= frame && y >= frame && x < frame + width / 6 && y < frame + height / 12;
            // The frame is tested first, so it stays unbroken where the letter or the tab would
            // touch it.
            if (inFrame) {
                rgb[0] = rgb[1] = rgb[2] = 40;
            } else if (inGlyph || inTab) {
                rgb[0] = rgb[1] = rgb[2] = 255;
            }
            const int at = 54 + row * rowBytes + x * 3;
            // BMP stores a pixel as blue, green, red, the reverse of the rgb array.
            bmp[at] = char(rgb[2]);
            bmp[at + 1] = char(rgb[1]);
            bmp[at + 2] = char(rgb[0]);
        }
    }
    return bmp;
}

// seededOrders() fills this struct and its Instruction by position, so adding or moving a field
// means changing each seeded row too. A swap of two text fields would still compile.
struct BulkheadOrder
{
    QString id;
    QString number;
    QString customer;
    QString bookingNumber;
    QString storageNumber;
    QStringList services;
    QStringList commodities;
    QString shippingLine;
    int daysAgo = 0;
    // Per instruction: commodity, type, lot, amount, pictures ("FB", "B", "").
    struct Instruction
    {
        QString commodity;
        QString type;
        QString lot;
        int amount = 0;
        // Each letter stands for one side. instructionJson() looks for F and B separately, so
        // their order does not matter.
        QString pictures;
    };
    QList<Instruction> instructions;
};

// The list is built anew on each call, so a caller cannot change the seed for the next one. An
// order with an empty booking number, such as TO-BH-3, is reported as going into storage.
QList<BulkheadOrder> seededOrders()
{
    return {
        {QStringLiteral("TO-BH-1"), QStringLiteral("TO-24-0311"), QStringLiteral("Prairie Grain Co"),
         QStringLiteral("BKG-40017"), QStringLiteral("ST-2201"), {QStringLiteral("BAG"), QStringLiteral("TAG")},
         {QStringLiteral("Soybeans")}, QStringLiteral("Maersk"), 1,
         {{QStringLiteral("Soybeans"), QStringLiteral("BAG"), QStringLiteral("L-88"), 1200, QStringLiteral("FB")},
          {QStringLiteral("Soybeans"), QStringLiteral("BGR"), QStringLiteral("L-89"), 40, QStringLiteral("B")}}},
        {QStringLiteral("TO-BH-2"), QStringLiteral("TO-24-0315"), QStringLiteral("Delta Farms"),
         QStringLiteral("BKG-40018"), QStringLiteral("ST-2204"), {QStringLiteral("BLK")},
         {QStringLiteral("Corn"), QStringLiteral("Wheat")}, QStringLiteral("CMA CGM"), 2,
         {{QStringLiteral("Corn"), QStringLiteral("BLK"), QStringLiteral("C-12"), 22000, QStringLiteral("FB")}}},
        {QStringLiteral("TO-BH-3"), QStringLiteral("TO-24-0320"), QStringLiteral("Northern Pulse Ltd"), QString(),
         QStringLiteral("ST-2207"), {QStringLiteral("BAG")}, {QStringLiteral("Lentils")}, QStringLiteral("Hapag-Lloyd"),
         3,
         {{QStringLiteral("Lentils"), QStringLiteral("BAG"), QStringLiteral("P-3"), 800, QString()}}},
        {QStringLiteral("TO-BH-4"), QStringLiteral("TO-24-0324"), QStringLiteral("Prairie Grain Co"),
         QStringLiteral("BKG-40021"), QStringLiteral("ST-2210"), {QStringLiteral("BAG"), QStringLiteral("TAG")},
         {QStringLiteral("Canola")}, QStringLiteral("ONE"), 4,
         {{QStringLiteral("Canola"), QStringLiteral("BAG"), QStringLiteral("K-7"), 950, QStringLiteral("F")}}},
        // The booking of the dashboard's first scheduled container, so its Tags shortcut finds an order.
        {QStringLiteral("TO-BH-5"), QStringLiteral("TO-5501"), QStringLiteral("Northfield Grain Co."),
         QStringLiteral("BK-77120"), QStringLiteral("ST-2215"), {QStringLiteral("BAG"), QStringLiteral("TAG")},
         {QStringLiteral("Soybeans")}, QStringLiteral("MSC"), 0,
         {{QStringLiteral("Soybeans"), QStringLiteral("BAG"), QStringLiteral("S-15"), 1000, QStringLiteral("FB")}}},
    };
}

// Writes an order as the search lists it. The caller passes the current time, so the rows of one
// reply share the same moment for their dates.
boost::json::object orderJson(const BulkheadOrder &o, const QDateTime &now)
{
    boost::json::array services;
    for (const QString &s : o.services)
        services.push_back(toJsonString(s));
    boost::json::array commodities;
    for (const QString &c : o.commodities)
        commodities.push_back(toJsonString(c));
    // The ids count from 1 and must follow the same pattern as in instructionJson(), or the ids
    // listed here would not lead to the stored instructions. TO-BH-1 has two: TO-BH-1-LI-1 and
    // TO-BH-1-LI-2.
    boost::json::array instructionIds;
    for (int i = 0; i < o.instructions.size(); ++i)
        instructionIds.push_back(toJsonString(QStringLiteral("%1-LI-%2").arg(o.id).arg(i + 1)));
    // Dates are reckoned from now, so the seeded orders keep the same age whenever the program
    // runs. The cut-off and receiving dates below likewise stay 5 and 3 days ahead.
    const QString created = now.addDays(-o.daysAgo).toUTC().toString(Qt::ISODateWithMs);
    return boost::json::object{
        {"transloadOrderId", toJsonString(o.id)},
        {"transloadOrderNumber", toJsonString(o.number)},
        {"transloadOrderStatus", "OPEN"},
        {"customer", toJsonString(o.customer)},
        {"customerReference", nullptr},
        {"shipper", toJsonString(o.customer)},
        {"shipperReference", nullptr},
        {"loadingInstructionIds", std::move(instructionIds)},
        {"loadingInstructionStorageNumber", toJsonString(o.storageNumber)},
        {"transloadServices", std::move(services)},
        {"commodities", std::move(commodities)},
        {"isIntoStorage", o.bookingNumber.isEmpty()},
        {"isPrintingRequired", true},
        {"bookingId", o.bookingNumber.isEmpty() ? boost::json::value(nullptr) : boost::json::value(toJsonString(o.id + "-BK"))},
        {"bookingNumber", toJsonString(o.bookingNumber)},
        {"updatesMessage", boost::json::array{}},
        {"shippingLine", toJsonString(o.shippingLine)},
        {"vesselName", "Nordic Star"},
        {"voyageNumber", "214E"},
        {"documentCutOffDate", toJsonString(now.addDays(5).toUTC().toString(Qt::ISODate))},
        {"latestReceivingDate", toJsonString(now.addDays(3).toUTC().toString(Qt::ISODate))},
        {"id", toJsonString(o.id)},
        {"createdBy", "planner@eastpier.yard"},
        {"isSoftDeleted", false},
        {"createdDate", toJsonString(created)},
        {"lastModifiedBy", nullptr},
        {"lastModifiedDate", nullptr},
    };
}

// Describes one picture without creating it; picture() draws it when its path is requested.
boost::json::value pictureRecord(const QUrl &base, const QString &name, const QString &type)
{
    // Only the path is replaced, so the scheme, host and port of the server's base address remain.
    // The name has to pass the check in picture(), as TO-BH-1-LI-1-front.bmp does.
    QUrl url = base;
    url.setPath(QStringLiteral("/bulkhead-pictures/") + name);
    return boost::json::object{{"pictureId", toJsonString(QStringLiteral("pic-") + name)},
                               {"pictureType", toJsonString(type)},
                               {"pictureName", toJsonString(name)},
                               {"picturePath", toJsonString(url.toString())}};
}

// Takes a zero-based index that must lie within the order's instructions; the id made from it
// counts from 1.
boost::json::object instructionJson(const BulkheadOrder &o, int index, const QUrl &base)
{
    const BulkheadOrder::Instruction &in = o.instructions[index];
    const QString id = QStringLiteral("%1-LI-%2").arg(o.id).arg(index + 1);
    // Without pictures the tagging service stays null, as for TO-BH-3. With at least one it is an
    // object holding both sides, and the absent side is null: TO-BH-4 has "F", so its
    // "backPicture" is null.
    boost::json::value tagging = nullptr;
    if (!in.pictures.isEmpty()) {
        boost::json::object t{{"taggingType", "BULKHEAD"}, {"frontPicture", nullptr}, {"backPicture", nullptr}};
        if (in.pictures.contains(QLatin1Char('F')))
            t["frontPicture"] = pictureRecord(base, id + QStringLiteral("-front.bmp"), QStringLiteral("FRONT"));
        if (in.pictures.contains(QLatin1Char('B')))
            t["backPicture"] = pictureRecord(base, id + QStringLiteral("-back.bmp"), QStringLiteral("BACK"));
        tagging = std::move(t);
    }
    return boost::json::object{
        {"transloadOrderId", toJsonString(o.id)},
        {"loadingInstructionId", toJsonString(id)},
        {"transloadOrderNumber", toJsonString(o.number)},
        {"transloadType", toJsonString(in.type)},
        {"isIntoStorage", o.bookingNumber.isEmpty()},
        {"loadingInstructionStorageNumber", toJsonString(o.storageNumber)},
        {"commodityType", "Grain"},
        {"commodity", toJsonString(in.commodity)},
        {"commoditySpecification", "ORGANIC"},
        {"grade", "No. 1"},
        {"lotNumber", toJsonString(in.lot)},
        {"amountRequest", "BAGS"},
        {"amountValue", in.amount},
        {"shipper", toJsonString(o.customer)},
        {"additionalServiceRequired", true},
        {"tagRequired", true},
        {"additionalService", boost::json::object{{"taggingService", std::move(tagging)},
                                                  {"pictures", boost::json::array{}}}},
        {"actionsRequired", boost::json::array{}},
        {"cargoAssignedList", boost::json::array{}},
    };
}

// Answers the order search and, on the way, fills the loading instruction store that the orders'
// instruction ids refer to.
ServedReply orders(StandinServer &server, const StandinCall &call)
{
    const auto body = parseObject(call.request.body);
    if (!body)
        return errorReply(400, QStringLiteral("The body must be a JSON object."));
    // Only the first booking number of the list counts. A missing or empty list, or a first entry
    // that is not text, leaves this empty, which means no booking filter.
    QString booking;
    if (const auto *numbers = body->if_contains("bookingNumbers"); numbers && numbers->is_array()
        && !numbers->as_array().empty() && numbers->as_array().front().is_string())
        booking = QString::fromUtf8(numbers->as_array().front().as_string().data(),
                                    qsizetype(numbers->as_array().front().as_string().size())).trimmed();
    const QString storage = textAt(*body, "storageNumber").value_or(QString()).trimmed();

    // The instructions name this server's picture route, so they are
    // written when the orders are first asked for (the server listens then).
    LoadingInstructionStore *store = loadingInstructionStore(server);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    boost::json::array data;
    for (const BulkheadOrder &o : seededOrders()) {
        // The store is filled before the filters below can skip the order, so even a search that
        // finds nothing leaves the instructions of each seeded order in place.
        if (store) {
            QList<boost::json::object> rows;
            for (int i = 0; i < o.instructions.size(); ++i)
                rows.append(instructionJson(o, i, server.baseUrl()));
            // insert() replaces the rows under the order's id, so repeated searches do not pile up
            // duplicates.
            store->instructionsByOrder.insert(o.id, rows);
        }
        // Both filters match part of the text in any case, and an order must pass both. Booking
        // "4001" finds BKG-40017 and BKG-40018. An order without a booking drops out as soon as a
        // booking is asked for.
        if (!booking.isEmpty() && !o.bookingNumber.contains(booking, Qt::CaseInsensitive))
            continue;
        if (!storage.isEmpty() && !o.storageNumber.contains(storage, Qt::CaseInsensitive))
            continue;
        data.push_back(orderJson(o, now));
    }
    // The count is taken before the array is moved into the reply, as a moved-from array no longer
    // tells its size.
    const auto count = std::int64_t(data.size());
    return jsonReply(200, boost::json::object{{"success", true},
                                              {"errors", nullptr},
                                              {"errorDetail", nullptr},
                                              {"messages", boost::json::array{}},
                                              {"totalCount", count},
                                              {"data", std::move(data)}});
}

// The picture is drawn afresh for each request, and nothing is kept between calls.
ServedReply picture(const StandinCall &call)
{
    const QString name = call.params.value(QStringLiteral("name"));
    // Only the shape of the name is checked; no order is looked up. Changing the id pattern or the
    // file endings in instructionJson() means changing this test as well.
    if (!name.endsWith(QStringLiteral(".bmp")) || !name.contains(QStringLiteral("-LI-")))
        return errorReply(404, QStringLiteral("No such picture."));
    // An accepted name that does not end in "-front.bmp" gets the back picture. Front is a blue F
    // and back a green B, both in portrait format.
    const bool front = name.endsWith(QStringLiteral("-front.bmp"));
    ServedReply reply;
    reply.body = front ? taggingPicture(600, 900, QLatin1Char('F'), {30, 110, 200}, {120, 190, 245})
                       : taggingPicture(600, 900, QLatin1Char('B'), {40, 140, 70}, {150, 210, 140});
    reply.contentType = "image/bmp";
    return reply;
}

// The fields point to string literals, which live as long as the program, so nothing here owns or
// frees its text.
struct Summary
{
    const char *inbound;
    const char *outbound;
    const char *booking;
    const char *commodity;
    const char *commodityClass;
    const char *grade;
    const char *lot;
    const char *shipper;
    const char *type;
};

// The rows are filled by position in the order of the fields above. summaries() reads the inbound
// number as Latin-1 and returns the rows in this order.
const Summary kSummaries[] = {
    {"CNRX 100231", "MSKU 7781002", "BKG-39990", "Corn", "NON-GLYPHOSATE", "No. 2", "C-09", "Delta Farms", "BLK"},
    {"CNRX 100245", "TGHU 5512009", "BKG-39991", "Soybeans", "organic", "No. 1", "L-80", "Prairie Grain Co", "BAG"},
    {"TTGX 123456", "MSKU 7781044", "BKG-40017", "Soybeans", "ORGANIC", "No. 1", "L-88", "Prairie Grain Co", "BAG"},
    {"TTGX 128800", "CMAU 3001200", "BKG-40002; BKG-40003", "Lentils", "", "Extra", "P-1", "Northern Pulse Ltd", "BAG"},
    {"GATX 440120", "", "", "Wheat", "IDENTITY PRESERVED", "", "W-5", "Delta Farms", "BLK"},
};

ServedReply summaries(const StandinCall &call)
{
    const auto body = parseObject(call.request.body);
    if (!body)
        return errorReply(400, QStringLiteral("The body must be a JSON object."));
    // A missing number becomes an empty text, which each inbound number contains, so such a search
    // lists the table from the top.
    const QString wanted = textAt(*body, "inboundEquipmentNumber").value_or(QString()).trimmed();
    boost::json::array data;
    int n = 0;
    for (const Summary &s : kSummaries) {
        // A part of the number is enough, in any case: "1002" finds CNRX 100231 and CNRX 100245.
        // The space in the number counts, so "CNRX100231" finds nothing.
        if (!QString::fromLatin1(s.inbound).contains(wanted, Qt::CaseInsensitive))
            continue;
        // A reply holds at most ten rows. The five rows above stay below that, so the limit takes
        // effect only when the table grows.
        if (data.size() >= 10)
            break;
        // The id numbers the matches of this search and not the rows of the table. TTGX 123456 is
        // SUM-3 in a full listing and SUM-1 when "TTGX" is searched.
        data.push_back(boost::json::object{{"id", toJsonString(QStringLiteral("SUM-%1").arg(++n))},
                                           {"inboundEquipmentNumber", s.inbound},
                                           {"outboundEquipmentNumber", s.outbound},
                                           {"bookingNumber", s.booking},
                                           {"commodity", s.commodity},
                                           {"commodityType", "Grain"},
                                           {"commoditySpecification", s.commodityClass},
                                           {"grade", s.grade},
                                           {"lotNumber", s.lot},
                                           {"shipper", s.shipper},
                                           {"transloadType", s.type}});
    }
    const auto count = std::int64_t(data.size());
    return jsonReply(200, boost::json::object{{"success", true},
                                              {"errors", boost::json::array{}},
                                              {"messages", boost::json::array{}},
                                              {"totalCount", count},
                                              {"data", std::move(data)}});
}

// The checks run in order and the first one that fails decides the message. A log that passes is
// noted in the server's log with its machine; the body itself is not kept.
ServedReply cleaningLog(StandinServer &server, const StandinCall &call)
{
    const auto body = parseObject(call.request.body);
    if (!body)
        return errorReply(400, QStringLiteral("The body must be a JSON object."));
    // Only the presence of a key is tested here, so a null value passes. The loop must run before
    // the at() calls below, which throw when the key is missing.
    for (const char *key : {"fromEquipment", "toEquipment", "fromBookingNumbers", "toBookingNumbers", "employees",
                            "changes", "machineName", "startTime", "endTime"}) {
        if (!body->contains(key))
            return errorReply(400, QStringLiteral("Missing ") + QString::fromLatin1(key) + QStringLiteral("."));
    }
    // A machine name that is not text reads as empty and is refused with the unknown ones. The
    // comparison is exact, so "bulk" is refused too.
    const QString machine = textAt(*body, "machineName").value_or(QString());
    if (machine != QLatin1String("Bulk") && machine != QLatin1String("Bagger 1") && machine != QLatin1String("Bagger 2"))
        return errorReply(400, QStringLiteral("Unknown machine."));
    // A null or any other value that is not a list is refused like an empty list. The entries
    // themselves are not looked at.
    const auto &employees = body->at("employees");
    if (!employees.is_array() || employees.as_array().empty())
        return errorReply(400, QStringLiteral("Name who cleaned."));
    const auto &changes = body->at("changes");
    if (!changes.is_array() || changes.as_array().empty())
        return errorReply(400, QStringLiteral("A cleaning log needs its changes."));
    server.log(QStringLiteral("cleaning log recorded on ") + machine);
    return jsonReply(200, boost::json::object{
                              {"success", true},
                              {"errors", boost::json::array{}},
                              {"messages", boost::json::array{toJsonString(QStringLiteral("Cleaning log saved for ") + machine)}},
                              {"data", nullptr}});
}

} // namespace

void addBulkheadRoutes(StandinServer &server)
{
    // The handlers are kept by the server and hold this guarded pointer instead of a reference. It
    // turns null when the server object is destroyed, and they then answer 503.
    QPointer<StandinServer> self(&server);
    server.addRoute("POST", QStringLiteral("/TransloadOrder/getAllTransloadOrder"), StandinServer::Access::SignedIn,
                    [self](const StandinCall &call, StandinData &) {
                        if (!self)
                            return errorReply(503, QStringLiteral("Shutting down."));
                        return orders(*self, call);
                    });
    // This handler needs no server, so it captures nothing. The part of the path matched by {name}
    // is what picture() reads from the call's parameters, so the two names must agree.
    server.addRoute("GET", QStringLiteral("/bulkhead-pictures/{name}"), StandinServer::Access::Public,
                    [](const StandinCall &call, StandinData &) { return picture(call); });
    server.addRoute("POST", QStringLiteral("/ReportingService/GetAllDataSummaryReport"),
                    StandinServer::Access::SignedIn,
                    [](const StandinCall &call, StandinData &) { return summaries(call); });
    server.addRoute("POST", QStringLiteral("/ReportingService/AddCleaningLogReport"), StandinServer::Access::SignedIn,
                    [self](const StandinCall &call, StandinData &) {
                        if (!self)
                            return errorReply(503, QStringLiteral("Shutting down."));
                        return cleaningLog(*self, call);
                    });
}

} // namespace yard::standin

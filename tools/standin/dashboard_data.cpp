/*
 * Builds the sample rows as JSON arrays, with their dates worked out from the day the caller
 * passes. Each builder splices quoted UTC timestamps or fixed values into raw JSON text and parses
 * it, so an edit that breaks the syntax shows up as an exception when the builder is called, not
 * at compile time. The schedule is then multiplied by renumbering copies, and the packaging alerts
 * are filtered by owner. Nothing is kept between calls: callers get a fresh array they may change,
 * as the dashboard routes do.
 */
#include "dashboard_data.h"

#include <boost/json/object.hpp>
#include <boost/json/parse.hpp>

#include <QDateTime>

#include <algorithm>
#include <cctype>
#include <string>

namespace yard::standin {

namespace {

// The time is taken as UTC, not local time, so the text carries a Z: hour 14 and minute 30 end in
// T14:30:00Z. Near midnight the local date of a reader may differ from `day`.
std::string iso(const QDate &day, int hour, int minute = 0)
{
    return QDateTime(day, QTime(hour, minute), Qt::UTC).toString(Qt::ISODate).toStdString();
}

// Throws on malformed text; the top level has to be an array.
boost::json::array parsed(const std::string &text)
{
    return boost::json::parse(text).as_array();
}

// Adds the quotes a JSON string needs but escapes nothing, so it suits text without quotes or
// backslashes, such as the output of iso().
std::string quoted(const std::string &text)
{
    return '"' + text + '"';
}

// `text` with its last run of digits moved on by `step`, at least as wide as
// it was ("MSCU4829301" moved on by 7919 is "MSCU4837220", "sch-1" "sch-7920").
std::string renumbered(std::string text, int step)
{
    // Scans back over any trailing non-digits first; they stay in place after the new number. The
    // cast matters because isdigit is undefined for negative char values.
    std::size_t end = text.size();
    while (end > 0 && !std::isdigit(static_cast<unsigned char>(text[end - 1])))
        --end;
    std::size_t begin = end;
    while (begin > 0 && std::isdigit(static_cast<unsigned char>(text[begin - 1])))
        --begin;
    // With no digit anywhere the step is appended instead: "ABC" moved on by 7919 is "ABC-7919".
    if (begin == end)
        return text + "-" + std::to_string(step);
    const std::size_t width = end - begin;
    // Reading at most 15 digits keeps stoll within 64 bits, however long the run is.
    std::string digits = std::to_string(std::stoll(text.substr(begin, std::min<std::size_t>(width, 15))) + step);
    // Pads with zeros to the old width: "0005" moved on by 1 is "0006". A carry may widen the
    // number, as 9999999 + 7919 gives 10007918; the min then keeps the unsigned subtraction from
    // wrapping round.
    digits.insert(0, width - std::min(width, digits.size()), '0');
    return text.replace(begin, width, digits);
}

// The sample units `scale` times: each repeat under its own id and number.
boost::json::array scaled(boost::json::array units, int scale)
{
    // Taken before the array grows, so each round repeats the sample rows and not earlier copies.
    // Five units at scale 3 give 15; a scale of 1 or less returns the sample unchanged.
    const std::size_t sample = units.size();
    for (int copy = 1; copy < scale; ++copy) {
        for (std::size_t i = 0; i < sample; ++i) {
            // A copy, not a reference: the original must keep its own id, and push_back may
            // reallocate the array.
            boost::json::object unit = units[i].as_object();
            for (std::string_view key : {"id", "equipmentNumber"}) {
                // A key that is absent or not a string is left alone. The offset grows with each
                // round, so "sch-1" is followed by "sch-7920" and "sch-15839". Other fields,
                // booking numbers included, stay the same in every repeat.
                if (const boost::json::string *text = unit.contains(key) ? unit.at(key).if_string() : nullptr)
                    unit[key] = renumbered(std::string(text->c_str()), copy * 7919);
            }
            units.push_back(std::move(unit));
        }
    }
    return units;
}

} // namespace

boost::json::array dashboardSchedule(const QDate &day, int scale)
{
    // These place the units around `day`: sch-3 became available two days before, sch-1 is
    // available on the day, sch-2 two days after and sch-4 five days after. sch-5 has no
    // availableDate at all.
    const std::string before = quoted(iso(day.addDays(-2), 9));
    const std::string today = quoted(iso(day, 14, 30));
    const std::string soon = quoted(iso(day.addDays(2), 8));
    const std::string later = quoted(iso(day.addDays(5), 7));
    const std::string cutOff = quoted(iso(day.addDays(6), 17));
    const std::string called = quoted(iso(day.addDays(-1), 22, 40));
    // Rows differ in shape, so readers must cope with gaps: sch-2 has a blank bookingNumber, sch-3
    // no bookings, and sch-5 neither cargo nor bookings. The numbers of sch-1, sch-2 and sch-3
    // also appear in dashboardThirdPartyRequests; change them in both places. Row text must not
    // contain a closing parenthesis followed by a double quote, which would end the raw string.
    return scaled(parsed(R"([
 {"id":"sch-1","equipmentNumber":"MSCU4829301","equipmentStatus":"ACTIVE","equipmentSize":"40HC","line":"MSC",
  "equipmentType":"CONTAINER","callDate":)" + called + R"(,"availableDate":)" + today + R"(,"currentLocation":"EASTPIER",
  "cargo":[{"cargoType":"BAG","commodity":"Soybeans","commodityType":"Grain","customerName":"Northfield Grain Co.",
   "lotNumber":"NFG-2291","cargoAmount":40,"packageWeight":25,"weightUnit":"KG"}],
  "transloadBookings":[{"bookingNumber":"BK-77120","transloadOrderNumber":"TO-5501","bookingLine":"MSC",
    "customer":"Northfield Grain Co.","vesselName":"MSC Aurora","containerSizes":"40HC","terminalCode":"PCT",
    "transloadServiceList":["Bag"],"transloadServices":"Bag","documentCutOffDate":)" + cutOff + R"(,
    "latestReceivingDate":)" + soon + R"(,"totalOutbound":12,"totalOutstanding":4,"totalLoaded":8,"totalEmpty":0},
   {"bookingNumber":"BK-77133","transloadOrderNumber":"TO-5502","bookingLine":"MSC","customer":"Northfield Grain Co.",
    "vesselName":"MSC Aurora","containerSizes":"40HC","terminalCode":"PCT","transloadServiceList":["Bag","Bulk"],
    "transloadServices":"Bag, Bulk","latestReceivingDate":)" + later + R"(,"totalOutbound":6,"totalOutstanding":6,
    "totalLoaded":0,"totalEmpty":2}],
  "commodityType":"Grain","transloadService":"Bag","isLabelRequired":true,"isTaggingRequired":true,
  "packagingInfo":{"packagingOwner":"Northfield Grain Co.","packagingType":"Bag","packagingWeight":0.4,
   "packagingCapacity":25,"weightUnit":"KG","packagingMaterial":"Woven PP","packagingColor":"White","length":90,
   "width":55,"height":12,"sizeUnit":"cm"},"dunnage":["Kraft paper","Airbags"]},
 {"id":"sch-2","equipmentNumber":"TGHU7710452","equipmentStatus":"pending","equipmentSize":"20GP","line":"ONE",
  "equipmentType":"CONTAINER","callDate":)" + called + R"(,"availableDate":)" + soon + R"(,"currentLocation":"EASTPIER",
  "cargo":[{"cargoType":"BULK","commodity":"Resin","customerName":"Harbor Polymers","lotNumber":"HP-RS-118",
   "cargoAmount":22480.5,"weightUnit":"KG"}],
  "transloadBookings":[{"bookingNumber":"","transloadOrderNumber":"TO-5510","bookingLine":"ONE",
    "customer":"Harbor Polymers","transloadServiceList":["Bulk"],"latestReceivingDate":)" + later + R"(,
    "totalOutbound":3,"totalOutstanding":3,"totalLoaded":0,"totalEmpty":1}],
  "commodityType":"Plastics","transloadService":"Bulk","isLabelRequired":true,"isTaggingRequired":false},
 {"id":"sch-3","equipmentNumber":"CSXT 301877","equipmentStatus":"SCHEDULED","equipmentSize":"286K","line":"CSX",
  "equipmentType":"RAILCAR","callDate":)" + called + R"(,"availableDate":)" + before + R"(,"currentLocation":"EASTPIER",
  "cargo":[{"cargoType":"BAG","commodity":"Lentils","customerName":"Prairie Pulse Exports","cargoAmount":1800,
   "weightUnit":"KG"}],
  "transloadBookings":[],"commodityType":"Pulses","transloadService":"Bag","isLabelRequired":false,
  "isTaggingRequired":false},
 {"id":"sch-4","equipmentNumber":"BNSF 482210","equipmentStatus":"COMPLETED","equipmentSize":"263K","line":"BNSF",
  "equipmentType":"RAILCAR","callDate":)" + called + R"(,"availableDate":)" + later + R"(,"currentLocation":"EASTPIER",
  "cargo":[{"cargoType":"BULK","commodity":"Corn","customerName":"Northfield Grain Co."}],
  "transloadBookings":[{"bookingNumber":"BK-80211","customer":"Northfield Grain Co.","bookingLine":"HLC",
    "transloadServiceList":["Bulk"],"latestReceivingDate":)" + later + R"(,"totalOutbound":5,"totalOutstanding":1,
    "totalLoaded":4,"totalEmpty":0}],
  "commodityType":"Grain","transloadService":"Bulk","isLabelRequired":false,"isTaggingRequired":true},
 {"id":"sch-5","equipmentNumber":"OOLU6034127","equipmentStatus":"ARRIVED","equipmentSize":"40GP","line":"OOCL",
  "equipmentType":"CONTAINER","callDate":)" + called + R"(,"currentLocation":"EASTPIER","cargo":[],
  "transloadBookings":[],"commodityType":"Rice","isLabelRequired":false,"isTaggingRequired":false}
])"), scale);
}

// cna-1 was called the day before and cna-2 and cna-3 on the day itself. cna-4 has no
// equipmentTracking, hence no call date, and cna-3 has a blank line and no commodityNames.
boost::json::array dashboardCalledNotAssigned(const QDate &today)
{
    const std::string a = quoted(iso(today.addDays(-1), 15));
    const std::string b = quoted(iso(today, 9, 20));
    return parsed(R"([
 {"id":"cna-1","equipmentNumber":"CN 118430","equipmentSize":"286K","line":"CN","commodityNames":"Barley",
  "equipmentTracking":{"callDate":)" + a + R"(,"tracingStatus":"On Hand"},"track":"T4","sequence":3},
 {"id":"cna-2","equipmentNumber":"UP 775036","equipmentSize":"263K","line":"UP","commodityNames":"Resin",
  "equipmentTracking":{"callDate":)" + b + R"(,"tracingStatus":"In Transit"}},
 {"id":"cna-3","equipmentNumber":"HLXU8812094","equipmentSize":"40HC","line":"",
  "equipmentTracking":{"callDate":)" + b + R"(,"tracingStatus":"Released"}},
 {"id":"cna-4","equipmentNumber":"MEDU2290785","equipmentSize":"20GP","line":"MSC"}
])");
}

// The equipmentId values are what the dashboard route matches against received inspections, so
// they must stay unique across requests. The statuses come in mixed case ("Completed",
// "COMPLETED"), and eq-103 has none until an inspection arrives for it.
boost::json::array dashboardThirdPartyRequests(const QDate &today)
{
    const std::string a = quoted(iso(today, 8));
    const std::string b = quoted(iso(today.addDays(-1), 13));
    return parsed(R"([
 {"id":"tpi-1","inspectionType":"THIRD PARTY","certifierEntity":"Bureau Nordvik Certification",
  "inspectionStatus":"REQUESTED","equipmentDate":)" + a + R"(,"equipmentList":[
   {"equipmentId":"eq-101","equipmentNumber":"MSCU4829301","yard":"EASTPIER","commodity":"Soybeans",
    "customer":"Northfield Grain Co.","inspectionStatus":"Pending"},
   {"equipmentId":"eq-102","equipmentNumber":"MSCU4829417","yard":"EASTPIER","commodity":"Soybeans",
    "customer":"Northfield Grain Co.","inspectionStatus":"Completed"},
   {"equipmentId":"eq-103","equipmentNumber":"TGHU7710452","yard":"EASTPIER","commodity":"Resin",
    "customer":"Harbor Polymers"}]},
 {"id":"tpi-2","inspectionType":"THIRD PARTY","certifierEntity":"Qualis","inspectionStatus":"REQUESTED",
  "equipmentDate":)" + b + R"(,"equipmentList":[
   {"equipmentId":"eq-201","equipmentNumber":"CSXT 301877","yard":"EASTPIER","commodity":"Lentils",
    "inspectionStatus":"COMPLETED"}]}
])");
}

boost::json::array dashboardPackagingAlerts(const QString &customer)
{
    // Some rows lack a product, picture or alertMessage, and one has a remainingPercent of 120, so
    // readers cannot count on a ceiling of 100.
    const boost::json::array all = parsed(R"([
 {"product":"Woven PP bag 25 kg","packagingType":"Bag","alertMessage":"Below reorder point: 3 days of work left",
  "dimensions":"90 x 55 cm","owner":"Northfield Grain Co.","picture":"","remainingQuantity":420,"remainingPercent":8},
 {"product":"Bulk liner 20 ft","packagingType":"Liner","alertMessage":"Reorder this week","dimensions":"20 ft",
  "owner":"Harbor Polymers","remainingQuantity":36,"remainingPercent":22},
 {"product":"Jumbo bag 1 t","packagingType":"FIBC","alertMessage":"","dimensions":"95 x 95 x 120 cm",
  "owner":"Prairie Pulse Exports","picture":"","remainingQuantity":140,"remainingPercent":47},
 {"product":"Kraft paper roll","packagingType":"Dunnage","dimensions":"1.2 m","owner":"Bayline Foods",
  "remainingQuantity":60,"remainingPercent":75},
 {"packagingType":"Pallet","dimensions":"48 x 40 in","owner":"Great Lakes Malting","remainingQuantity":12,
  "remainingPercent":120}
])");
    boost::json::array out;
    for (const auto &alert : all) {
        const auto *owner = alert.as_object().if_contains("owner");
        // A missing or non-string owner becomes empty text, which no customer name matches; such a
        // row would be listed just when no customer is given.
        const QString text = owner && owner->is_string() ? QString::fromUtf8(owner->as_string().c_str()) : QString();
        // A substring match: "grain" keeps the one row of Northfield Grain Co. The route trims the
        // name beforehand, so a name of blanks lists everything too.
        if (customer.isEmpty() || text.contains(customer, Qt::CaseInsensitive))
            out.push_back(alert);
    }
    return out;
}

} // namespace yard::standin

// Reading a 1,000-row ocean booking page into records, against the bare
// parse of the same bytes. Target: records cost at most 1.5x the parse.
// The page is read as the program reads it: from the reply's document beside
// the text it came in, its rows' bookings packed as that text has them.
// Each booking carries every one of its 44 keys, its vessel voyage, ramp
// schedule, a route, two transload orders and four containers.
#include "model/ocean_booking/ocean_booking.h"
#include "model/ocean_booking/ocean_booking_row.h"
#include "utils/json.h"
#include "utils/packed_json.h"

#include "platform/process_setup.h"

#include "ratio_reporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>

using namespace yard;

namespace {

// Sets the size of the reply and is the number of bookings the check in main expects back, so the
// two can't drift apart.
constexpr int kRows = 1000;

// Returns a JSON string with its quotes already on, so a caller can splice it where a bare null
// could stand. The remainder by 28 keeps the day within 01 to 28, valid in November for any row:
// date(30, 7) gives 30 % 28 = 2, hence "2026-11-03T07:15:00.000Z". Days wrap, so a larger offset
// may give an earlier date.
QByteArray date(int day, int hour)
{
    return "\"2026-11-" + QByteArray::number(1 + day % 28).rightJustified(2, '0') + "T"
         + QByteArray::number(hour % 24).rightJustified(2, '0') + ":15:00.000Z\"";
}

// Builds one container as a JSON object. Its number comes from i * 10 + k, which stays unique
// while k is below 10; booking passes 0 to 3. For i = 2, k = 1 that is eq-21 and MSCU7300021.
QByteArray equipment(int i, int k, const QByteArray &order, const QByteArray &orderId)
{
    // Even k gives a loaded container with a seal, a weight and an out-gate date; odd k gives an
    // empty one with null, 0 and null. The reader therefore meets both forms of these fields in
    // every booking.
    const bool loaded = k % 2 == 0;
    return R"({"equipmentId":"eq-)" + QByteArray::number(i * 10 + k) + R"(","equipmentnumber":"MSCU)"
         + QByteArray::number(7300000 + i * 10 + k) + R"(","transloadOrderNumber":")" + order
         + R"(","transloadOrderId":")" + orderId + R"(","sealNumber":)"
         + (loaded ? "\"SL" + QByteArray::number(480100 + i) + "\"" : QByteArray("null")) + R"(,"netWeight":)"
         + (loaded ? QByteArray("21750.5") : QByteArray("0")) + R"(,"maxWeight":30480,"tareWeight":3750,)"
         + R"("equipmentSize":"40HC","equipmentStatus":")" + (loaded ? "LOADED" : "EMPTY")
         + R"(","pickupLocation":"EASTPIER","yardLocation":"EASTPIER-B","inGateDate":)" + date(i + k, 7)
         + R"(,"outGateDate":)" + (loaded ? date(i + k + 2, 9) : QByteArray("null"))
         + R"(,"carrierOut":"Gulf Coast Drayage","truckNo":"TRK-31)" + QByteArray::number(k)
         + R"(","truckDriver":"Sam Ortiz","blockType":null})";
}

// Joins fixed text with values that vary by row. The line breaks inside the raw strings fall
// between JSON tokens, where white space is allowed, and they count in the bytes parsed.
QByteArray booking(int i)
{
    // Serves both inside quoted ids and as the bare number of oceanbookingId, so it must stay
    // plain digits.
    const QByteArray n = QByteArray::number(8812300 + i);
    // Order numbers repeat every 40 rows: bookings 0 and 40 both carry TO-24100. The order ids are
    // built from n instead and stay distinct.
    const QByteArray to1 = "TO-" + QByteArray::number(24100 + i % 40);
    const QByteArray to2 = "TO-" + QByteArray::number(24200 + i % 40);
    // The ids passed to equipment must match the transloadOrderId values written here: containers
    // 0 and 1 belong to the first order, 2 and 3 to the second, so each order has one loaded and
    // one empty.
    return R"({"forwarder":"Bayline Forwarding","isForwarderOnly":false,"customer":"Halvorsen Polymers",
      "consignee":{"name":"Nordic Resin AS"},"bookingNumber":"EBKG)" + n + R"(","forwarderReferenceNumber":"FR-)" + n
         + R"(","shipperReferenceNumber":null,"shouldHold":)" + (i % 6 == 2 ? "true" : "false")
         + R"(,"allowSplit":true,"isFlexContainer":false,"origin":"Houston","portOfLoading":"USHOU",
      "portOfDischarge":"NLRTM","destination":"Rotterdam","etaDestination":"2026-12-20T00:00:00Z",
      "shippingLineCode":"MSC","documentCutOffDate":)" + date(i, 8) + R"(,"vgMffDate":)" + date(i + 1, 12)
         + R"(,"containerSizes":[{"code":"40HC","name":"40' High Cube","quantityOfContainerRequested":10,
        "quantityOfContainerReserved":2,"quantityOfContainerAssigned":4}],
      "totalQuantityRequested":10,"totalQuantityAssigned":4,"totalQuantityReserved":2,"totalQuantityRemaining":6,
      "vesselVoyage":{"vesselName":"MSC AURORA","number":"412W","terminalName":"Bayport","terminalCode":"BCT",
        "terminalAddress":"1 Terminal Way","portOfLoadPortCity":"Houston","portOfLoadPortCountry":"US",
        "shippingLineCode":"MSC","shippingServiceCode":"GULF-EU1","actualTimeOfArrival":null,
        "actualTimeOfDeparture":null,"earliestReceivingDate":)" + date(i + 3, 0) + R"(,"estimatedTimeOfArrival":)"
         + date(i + 9, 18) + R"(,"estimatedTimeOfDeparture":)" + date(i + 10, 22) + R"(,"latestReceivingDate":)"
         + date(i + 8, 17) + R"(,"status":"SCHEDULED"},
      "rampSchedule":{"rail":"UP","timeZone":"America/Chicago","rampEarliestReceivingDateERD":)" + date(i + 2, 0)
         + R"(,"rampLatestReceivingDateLRD":)" + date(i + 7, 0) + R"(},
      "shippingRoutes":[{"modeOfTransport":"VESSEL","nameandCode":"MSC AURORA 412W","carrier":"MSC",
        "estimatedTimeOfDeparture":)" + date(i + 10, 22) + R"(,"actualTimeOfDeparture":null,"fromRegionCityCode":"USHOU",
        "estimatedTimeOfArrival":"2026-12-20T00:00:00Z","actualTimeOfArrival":null,"toRegionCityCode":"NLRTM",
        "isDefault":true}],
      "transloadOrders":[{"transloadOrderId":"to-)" + n + R"(-1","transloadOrderNumber":")" + to1
         + R"(","inboundQuantity":4,"transactionsQuantity":2,"isBookingInvoiced":false,
        "containerList":[{"code":"40HC","name":"40' High Cube","quantityRequestedToOrder":5}],
        "totalQuantityRequestedToOrder":5},{"transloadOrderId":"to-)" + n + R"(-2","transloadOrderNumber":")" + to2
         + R"(","inboundQuantity":2,"transactionsQuantity":0,"isBookingInvoiced":false,"containerList":[],
        "totalQuantityRequestedToOrder":5}],
      "bookingEquipment":[)" + equipment(i, 0, to1, "to-" + n + "-1") + "," + equipment(i, 1, to1, "to-" + n + "-1") + ","
         + equipment(i, 2, to2, "to-" + n + "-2") + "," + equipment(i, 3, to2, "to-" + n + "-2") + R"(],
      "oceanBookingNotes":[{"note":"Clean boxes only","createdBy":"planner","createdAt":)" + date(i, 10) + R"(}],
      "freeTime":5,"oceanbookingId":)" + n + R"(,"priority":"NORMAL","status":"LOADING","isActive":true,
      "isDummyBooking":false,"isFFOrderAssigned":false,"ffNumber":null,"hasOrganicCommodity":false,
      "id":"ob-)" + n + R"(","createdBy":"planner","isSoftDeleted":false,"createdDate":)" + date(i, 9)
         + R"(,"lastModifiedBy":"planner","lastModifiedDate":)" + date(i + 1, 11) + "}";
}

QByteArray makeReply(int rows)
{
    QByteArray out;
    // A guess at the bytes per row, to spare regrowth while appending; a wrong guess changes only
    // the memory use, not the text.
    out.reserve(rows * 4800);
    out += R"({"success":true,"errors":null,"errorDetail":null,"messages":[],"totalCount":)" + QByteArray::number(rows)
         + R"(,"data":[)";
    for (int i = 0; i < rows; ++i) {
        // The comma goes before each row but the first, as JSON allows none after the last; zero
        // rows still give a valid empty array.
        if (i)
            out += ',';
        out += booking(i);
    }
    out += "]}";
    return out;
}

} // namespace

int main(int argc, char **argv)
{
    yard::prepareProcess(); // as the application does at start
    // Built once, before anything is timed, so making the text costs the figures nothing.
    const QByteArray reply = makeReply(kRows);
    // A reply that fails to read would make the figures meaningless.
    const OceanBooking check = OceanBooking::fromReply(json::parse(reply), reply);
    // Calling back() on an empty vector is undefined, so an empty page gets a default record and
    // then fails the size test below.
    const ocean_booking::Datum last = check.data.empty() ? ocean_booking::Datum{} : check.data.back().record();
    // The voyage is tested before its field is read. For the last row, i = 999, the date is
    // date(1007, 17), the 28th at 17:15, so a date that failed to read would show here.
    if (check.data.size() != std::size_t(kRows) || last.bookingEquipment.size() != 4 || !last.vesselVoyage
        || !last.vesselVoyage->latestReceivingDate) {
        std::fprintf(stderr, "the reply did not read into %d whole bookings\n", kRows);
        return 1;
    }
    std::printf("reply size: %.2f MB, %d bookings\n", reply.size() / 1e6, kRows);
    printWorkerShare("compressing the text a page keeps", reply, [&reply] {
        PackedJson::ofMember(reply, "data").compressNow();
    });
    // The callback parses the bytes itself before building records, so its time includes a parse
    // and the ratio compares the whole read with the bare one.
    return runParseRatio(argc, argv, reply, "BM_ParseIntoOceanBookings", "records", [](const QByteArray &bytes) {
        auto model = OceanBooking::fromReply(json::parse(bytes), bytes);
        // Keeps the compiler from dropping a result nobody reads. The model is destroyed as the
        // callback returns, so freeing it is part of each call.
        benchmark::DoNotOptimize(model);
    });
}

// The Planning section's sample data: ocean bookings built on the bookings
// of the transload orders (so the containers assigned in the workspace show
// in them), and the inbound distribution plans sent to the yards.

#include "ocean_booking_data.h"

#include "loading_instruction_data.h"
#include "standin_data.h"
#include "standin_server.h"
#include "task_list_data.h"
#include "transload_data.h"

#include <QDateTime>

#include <algorithm>
#include <array>

namespace yard::standin {

namespace {

// Picked by n % 5 in seed(), before the cancellation rule is applied. Bookings 9, 19 and so on
// would land on COMPLETED and become CANCELLED instead, so COMPLETED stays only on those where n %
// 10 is 4. Reordering this list changes which status the cancellations replace.
constexpr std::array<const char *, 5> kStatuses{"LOADING", "CARGO ENROUTE", "PARTIALLY DELIVERED", "ASSIGNED",
                                                "COMPLETED"};
constexpr std::array<const char *, 4> kPorts{"USHOU", "USBPT", "USMOB", "USNOL"};
// Runs in step with kDestinations: record() takes both with the same n % 4, so the port code and
// the city name at one position must describe the same place. Insert or reorder entries in both
// lists together.
constexpr std::array<const char *, 4> kDischarge{"NLRTM", "SGSIN", "BEANR", "CNSHA"};
constexpr std::array<const char *, 4> kDestinations{"Rotterdam", "Singapore", "Antwerp", "Shanghai"};
// Plans index this with n / 2 rather than n, so the two plans that share an inbound request also
// share its shipping line.
constexpr std::array<const char *, 4> kLines{"MSC", "MAERSK", "CMA CGM", "ONE"};
constexpr std::array<const char *, 4> kSizes{"40HC", "20SD", "40SD", "45HC"};
constexpr std::array<const char *, 3> kReleaseTypes{"IMPORT", "EXPORT", "REPO"};
constexpr std::array<const char *, 4> kPickUps{"Bayport Container Terminal", "Barbours Cut Terminal",
                                               "Houston Empty Depot 4 (Greens Port Industrial Park)",
                                               "Freeport Intermodal"};
constexpr std::array<const char *, 6> kTracing{"ON HAND", "IN TRANSIT", "ARRIVED", "EMPTIED", "RELEASED", ""};
constexpr std::array<const char *, 4> kInboundLines{"UP", "BNSF", "KCS", "UP"};

// Absent text comes back as an empty QString, so callers need just an isEmpty() check and cannot
// tell a missing field from a blank one.
QString text(const boost::json::object &record, std::string_view key)
{
    return textAt(record, key).value_or(QString());
}

// For fields where the receiver should see null instead of blank text. Fields written with
// toJsonString directly keep a blank value as a string.
boost::json::value textOrNull(const QString &value)
{
    return value.isEmpty() ? boost::json::value(nullptr) : boost::json::value(toJsonString(value));
}

// The Z in the pattern is a quoted literal, not a computed zone, so the conversion to UTC has to
// come first. Without it a local time would be sent labelled as UTC.
QString utc(const QDateTime &t)
{
    return t.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz'Z'"));
}

// Text that does not parse gives the current time, so the dates computed from it by adding days
// remain valid ones. Such dates then depend on when the call is made.
QDateTime fromUtc(const QString &value)
{
    QDateTime t = QDateTime::fromString(value, Qt::ISODateWithMs);
    return t.isValid() ? t : QDateTime::currentDateTimeUtc();
}

// Keeps the key in the outgoing record even when the source lacks it: a missing value is written
// as null. It returns a copy, so the source record is left untouched.
boost::json::value copyOf(const boost::json::object &record, std::string_view key)
{
    const auto *value = record.if_contains(key);
    return value ? *value : boost::json::value(nullptr);
}

// Sets every key of an equipment row, so that a field without a value goes out as null and not as
// a missing key. record() overwrites the size, status, weights, seals, yard location and in-gate
// date afterwards; the pickup location and the out-gate and truck fields keep what is set here.
boost::json::object equipment(const QString &id, const QString &number, const QString &orderNumber,
                              const QString &orderId, const char *size, const char *status, double net)
{
    boost::json::object e;
    e["equipmentId"] = toJsonString(id);
    e["equipmentnumber"] = toJsonString(number);
    e["transloadOrderNumber"] = textOrNull(orderNumber);
    e["transloadOrderId"] = textOrNull(orderId);
    e["sealNumber"] = nullptr;
    e["netWeight"] = net;
    e["maxWeight"] = std::int64_t(67200);
    e["tareWeight"] = std::int64_t(8680);
    e["equipmentSize"] = size;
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

// Everything here follows from n, the given time and the booking numbers, with nothing random, so
// the same arguments give the same plan. seed() relies on that when it builds repeats of a plan. n
// must not be negative, since it is used as an index. Plans pair up on n / 2: plans 6 and 7 both
// belong to IR-5503.
boost::json::object plan(int n, const QDateTime &now, const QStringList &bookingNumbers)
{
    // One plan in five, n = 4, 9, 14 and so on, goes to the other yard.
    const bool bayside = n % 5 == 4;
    const char *type = kReleaseTypes[std::size_t(n) % kReleaseTypes.size()];
    // Gives 2 to 14 cans, so a plan has at least two. For n = 3: 15 % 13 = 2, so the total is 4.
    const int total = 2 + (n * 5) % 13;
    // Each plan is released nine hours before the previous one, which is what puts the newest
    // release first when seed() appends them by rising n. The plan's other dates are offsets from
    // this one.
    const QDateTime released = now.addSecs(-qint64(n) * 9 * 3600);
    boost::json::object p;
    p["inboundRequestId"] = toJsonString(QStringLiteral("ir-%1").arg(5500 + n / 2));
    p["requestReleasedId"] = toJsonString(QStringLiteral("rr-%1").arg(7700 + n));
    p["distributionPlanId"] = toJsonString(QStringLiteral("dp-%1").arg(9100 + n));
    p["inboundRequestNumber"] = toJsonString(QStringLiteral("IR-%1").arg(5500 + n / 2));
    // Only export plans, where n % 3 is 1, name a booking. The check for an empty list also guards
    // the modulo, which would otherwise divide by zero when no booking was seeded.
    p["bookingNumber"] = QLatin1String(type) == QLatin1String("EXPORT") && !bookingNumbers.isEmpty()
        ? boost::json::value(toJsonString(bookingNumbers.at(n % bookingNumbers.size())))
        : boost::json::value(nullptr);
    p["releaseType"] = type;
    p["requestStatus"] = "OPEN";
    p["shippingLine"] = kLines[std::size_t(n / 2) % kLines.size()];
    p["canSize"] = kSizes[std::size_t(n) % kSizes.size()];
    // Only import cans are picked up loaded; those for export and repositioning are empty.
    p["canStatus"] = QLatin1String(type) == QLatin1String("IMPORT") ? "LOADED" : "EMPTY";
    p["releaseNumber"] = toJsonString(QStringLiteral("REL-%1").arg(88010 + n * 7));
    p["releaseDate"] = toJsonString(utc(released));
    p["totalOfCansToBePickedUp"] = total;
    p["pickUpLocation"] = kPickUps[std::size_t(n) % kPickUps.size()];
    p["releaseStatus"] = "RELEASED";
    p["earliestPickUpDate"] = toJsonString(utc(released.addDays(1)));
    // One plan in six has no deadline. The others end seven days after release, six days after the
    // earliest pick-up.
    p["deadlineDate"] = n % 6 == 5 ? boost::json::value(nullptr) : boost::json::value(toJsonString(utc(released.addDays(7))));
    p["totalOfCansToBeDroppedOff"] = total;
    p["rvAmount"] = nullptr;
    boost::json::array cans;
    // The modulo by total + 1 keeps the number of listed cans between 0 and the plan's total. For
    // n = 4 the total is 9 and 12 % 10 gives 2 cans, numbered from 510160. Each plan has a block
    // of 40 numbers and uses 14 at most, so two plans do not share one. The prefix follows the
    // plan's shipping line.
    for (int c = 0; c < (n * 3) % (total + 1); ++c)
        cans.push_back(toJsonString(containerNumber(kLines[std::size_t(n / 2) % kLines.size()] == std::string_view("MSC")
                                                        ? "MSCU"
                                                        : "TGHU",
                                                    510000 + n * 40 + c)));
    p["cansList"] = std::move(cans);
    p["dropOffYard"] = bayside ? "BAYSIDE" : "EASTPIER";
    // Plans 3, 12, 21 and so on carry one declined entry, dated two days after the release. The
    // others send an empty array, so the field is an array in both cases.
    p["planDeclined"] = n % 9 == 3 ? boost::json::array{boost::json::object{
                                         {"id", toJsonString(QStringLiteral("pd-%1").arg(n))},
                                         {"amount", 1},
                                         {"dispatchIdList", boost::json::array{"d-1"}},
                                         {"containerNumberList", boost::json::array{}},
                                         {"reason", "No chassis available"},
                                         {"createdBy", "dispatch@eastpier.yard"},
                                         {"createdDate", toJsonString(utc(released.addDays(2)))},
                                         {"lastModifiedBy", nullptr},
                                         {"lastModifiedDate", nullptr}}}
                                   : boost::json::array{};
    // Plans 7, 15, 23 and so on are still drafts, although their release status is the same as
    // that of the others.
    p["distributionStatus"] = n % 8 == 7 ? "DRAFT" : "SENT";
    p["priorityLevel"] = 1 + n % 3;
    p["rvList"] = nullptr;
    p["notes"] = n % 4 == 0 ? boost::json::value("Pick up before the weekend") : boost::json::value(nullptr);
    p["createdBy"] = "planner@eastpier.yard";
    p["createdDate"] = toJsonString(utc(released.addSecs(-3600)));
    p["lastModifiedBy"] = nullptr;
    p["lastModifiedDate"] = nullptr;
    return p;
}

} // namespace

OceanBookingStore::OceanBookingStore(QObject *parent)
    : QObject(parent)
{
    // oceanBookingStore() finds the store by this name, so the two strings must stay equal.
    setObjectName(QStringLiteral("oceanBookingStore"));
}

// Rebuilds bookings, plans and order numbers from scratch, so it can be called again; the yard
// units and moves are not touched. The order of the steps matters: order numbers are read while
// the sample's bookings are built, the repeats copy those bookings, and the plans need the booking
// numbers. Either store may be null: without the transload store there are no bookings, but the
// plans are still made.
void OceanBookingStore::seed(const TaskListStore *, const LoadingInstructionStore *instructions,
                             const TransloadStore *transload, int dayScale)
{
    // A scale of zero would leave the plan loop without its first pass and so give no plans at
    // all. One means the plain sample.
    dayScale = std::max(1, dayScale);
    bookings.clear();
    distributionPlans.clear();
    orderNumbers.clear();
    if (instructions) {
        // The number is read from an order's first instruction. An order without instructions is
        // skipped, since front() needs an element, and later lookups of it give an empty number.
        for (auto it = instructions->instructionsByOrder.cbegin(); it != instructions->instructionsByOrder.cend(); ++it)
            if (!it.value().isEmpty())
                orderNumbers.insert(it.key(), text(it.value().front(), "transloadOrderNumber"));
    }
    // The distinct orders in the sequence the bookings first mention them, which defines what the
    // next order is further down.
    QStringList orderIds;
    if (transload)
        for (const StandinTransloadBooking &b : transload->bookings)
            if (!orderIds.contains(b.transloadOrderId))
                orderIds << b.transloadOrderId;

    // Taken once, so that the plans' release times are exactly nine hours apart.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QStringList numbers;
    int n = 0;
    if (transload) {
        for (const StandinTransloadBooking &b : transload->bookings) {
            StandinOceanBooking ocean;
            ocean.bookingId = text(b.record, "id");
            // A sample booking is its own source. The repeats below change bookingId and leave
            // this as it is.
            ocean.sourceId = ocean.bookingId;
            ocean.bookingNumber = text(b.record, "bookingNumber");
            ocean.customer = text(b.record, "customer");
            ocean.index = n;
            ocean.status = QString::fromLatin1(kStatuses[std::size_t(n) % kStatuses.size()]);
            // One booking in ten is cancelled: the Planning list does not ask for it.
            if (n % 10 == 9)
                ocean.status = QStringLiteral("CANCELLED");
            // Held bookings are 2, 8, 14 and so on, while splitting is allowed on multiples of
            // three. A held number leaves a remainder of 2 when divided by three, so no booking
            // has both flags.
            ocean.shouldHold = n % 6 == 2;
            ocean.allowSplit = n % 3 == 0;
            ocean.portOfLoading = QString::fromLatin1(kPorts[std::size_t(n) % kPorts.size()]);

            // The cut-off anchors the voyage: receiving opens 7 days before it, the vessel arrives
            // 2 days after it and leaves 3 days after it. record() uses the same +3 for the
            // departure in its route, so change the two together.
            const QDateTime cutOff = fromUtc(text(b.record, "documentCutOffDate"));
            boost::json::object voyage;
            // Bookings 4, 15, 26 and so on have no vessel named yet. The route in record() reads
            // the name from this object and so shows null as well.
            voyage["vesselName"] = n % 11 == 4 ? boost::json::value(nullptr) : copyOf(b.record, "vesselName");
            voyage["number"] = copyOf(b.record, "voyageNumber");
            voyage["terminalName"] = copyOf(b.record, "terminalName");
            voyage["terminalCode"] = copyOf(b.record, "terminalName");
            voyage["terminalAddress"] = "1 Terminal Way, Houston TX";
            voyage["portOfLoadPortCity"] = "Houston";
            voyage["portOfLoadPortCountry"] = "US";
            voyage["shippingLineCode"] = copyOf(b.record, "shippingLine");
            voyage["shippingServiceCode"] = "GULF-EU1";
            voyage["actualTimeOfArrival"] = nullptr;
            voyage["actualTimeOfDeparture"] = nullptr;
            voyage["earliestReceivingDate"] = toJsonString(utc(cutOff.addDays(-7)));
            voyage["estimatedTimeOfArrival"] = toJsonString(utc(cutOff.addDays(2)));
            voyage["estimatedTimeOfDeparture"] = toJsonString(utc(cutOff.addDays(3)));
            voyage["latestReceivingDate"] = copyOf(b.record, "latestReceivingDate");
            voyage["status"] = "SCHEDULED";
            ocean.vesselVoyage = std::move(voyage);

            const QString orderId = b.transloadOrderId;
            // Every fourth booking also fills the next order, which has no container for it yet.
            if (n % 4 == 1 && orderIds.size() > 1) {
                // Wraps round at the end: with three orders, a booking of the last one, at
                // position 2, gets (2 + 1) % 3 = 0, the first. The size check above keeps an order
                // from being its own next. indexOf() finds the order here because the list was
                // built from these same bookings.
                const QString next = orderIds.at((orderIds.indexOf(orderId) + 1) % orderIds.size());
                ocean.moreOrders.append(boost::json::object{{"transloadOrderId", toJsonString(next)},
                                                            {"transloadOrderNumber",
                                                             toJsonString(orderNumbers.value(next))}});
            }
            // Only the sample's numbers are collected, so export plans refer to sample bookings
            // and not to their repeats.
            numbers << text(b.record, "bookingNumber");
            bookings.append(std::move(ocean));
            ++n;
        }
    }

    // A bigger day repeats the sample's bookings under their own ids and
    // numbers, each with its sample's status; the repeats hold no container
    // yet.
    const qsizetype sample = bookings.size();
    // Starts at 1 because the sample itself is copy 0. The inner loop is bounded by the size taken
    // beforehand, as the list grows while it runs.
    for (int copy = 1; copy < dayScale; ++copy) {
        for (qsizetype i = 0; i < sample; ++i) {
            // A copy, not a reference: the append below may move the list's storage.
            StandinOceanBooking repeat = bookings.at(i);
            // Carries on the sample's numbering and equals the booking's position in the list.
            // With 12 sample bookings, copy 2 of booking 3 gets 2 * 12 + 3 = 27.
            const int index = int(copy * sample + i);
            // The new id and the kept sourceId work together: record() finds the customer, dates
            // and sizes through the source, but looks up containers by this id, under which the
            // workspace holds none.
            repeat.bookingId = QStringLiteral("%1-r%2").arg(repeat.sourceId).arg(copy);
            // The copy is padded to three digits, so the second repeat of a booking ends in -002.
            repeat.bookingNumber = QStringLiteral("%1-%2").arg(repeat.bookingNumber).arg(copy, 3, 10, QLatin1Char('0'));
            repeat.index = index;
            bookings.append(std::move(repeat));
        }
    }

    // And its plans: each yard has that many times the sample's, a plan's
    // repeats released with it (so the newest still come first).
    constexpr int kSamplePlans = 34;
    // The copies of one plan are appended side by side before the next, older plan. With the loops
    // swapped, each copy would start again at the newest release and the list would no longer be
    // sorted.
    for (int p = 0; p < kSamplePlans; ++p) {
        for (int copy = 0; copy < dayScale; ++copy) {
            boost::json::object repeat = plan(p, now, numbers);
            if (copy > 0) {
                const QString suffix = QStringLiteral("-%1").arg(copy, 3, 10, QLatin1Char('0'));
                // These three must differ between copies. The inbound request id and number are
                // left alone, so a plan's copies still belong to the same request.
                for (const std::string_view key : {"distributionPlanId", "requestReleasedId", "releaseNumber"})
                    repeat[key] = toJsonString(text(repeat, key) + suffix);
            }
            distributionPlans.append(std::move(repeat));
        }
    }
}

// Draws on two lookups: sourceId leads to the workspace booking for the descriptive fields,
// bookingId to the containers. Both are made on each call, which is how a container assigned after
// seeding shows up without any update to this store. Without a transload store or a matching
// booking the source stays empty, and the fields copied from it go out as null.
boost::json::object OceanBookingStore::record(const StandinOceanBooking &booking, const TransloadStore *transload) const
{
    boost::json::object source;
    QString orderId;
    if (transload) {
        if (const StandinTransloadBooking *b = transload->booking(booking.sourceId)) {
            source = transload->bookingRecord(*b);
            orderId = b->transloadOrderId;
        }
    }
    const QString orderNumber = orderNumbers.value(orderId);
    // The index drives the figures that vary from row to row. A repeat has its own index, so its
    // reference number, discharge port and notes can differ from its sample's, while its status,
    // flags and loading port were copied.
    const int n = booking.index;

    boost::json::array sizes;
    double requested = 0;
    boost::json::array containerList;
    if (const auto *list = source.if_contains("containerSizes"); list && list->is_array()) {
        for (const auto &item : list->as_array()) {
            if (!item.is_object())
                continue;
            const auto &s = item.as_object();
            const auto *count = s.if_contains("quantityOfContainerRequested");
            // A size whose quantity is missing or no number adds nothing to the total, but its row
            // is still sent.
            if (count && count->is_number())
                requested += count->to_number<double>();
            sizes.push_back(boost::json::object{{"code", copyOf(s, "code")},
                                                {"name", copyOf(s, "name")},
                                                {"quantityOfContainerRequested", copyOf(s, "quantityOfContainerRequested")},
                                                {"quantityOfContainerReserved", std::int64_t(n % 3)},
                                                {"quantityOfContainerAssigned", copyOf(s, "quantityOfContainerAssigned")}});
            // The same sizes again under the key names an order's container list uses; they go to
            // the booking's own order only.
            containerList.push_back(boost::json::object{{"code", copyOf(s, "code")},
                                                        {"name", copyOf(s, "name")},
                                                        {"quantityRequestedToOrder", copyOf(s, "quantityOfContainerRequested")}});
        }
    }

    // The containers the workspace's booking holds now, each under the order
    // it was assigned for, then those that left.
    boost::json::array equipmentList;
    int index = 0;
    if (transload) {
        for (const boost::json::object &c : transload->containers.value(booking.bookingId)) {
            // A container that names no order counts under the booking's own.
            const QString assignedFor = text(c, "transloadOrderId").isEmpty() ? orderId : text(c, "transloadOrderId");
            const auto *net = c.if_contains("netWeight");
            // The size, status and weight passed here are fillers, replaced by the container's own
            // values in the next lines.
            boost::json::object e = equipment(text(c, "equipmentId"), text(c, "equipmentNumber"),
                                              orderNumbers.value(assignedFor), assignedFor, "40HC", "EMPTY", 0.0);
            e["equipmentSize"] = copyOf(c, "equipmentSize");
            e["equipmentStatus"] = copyOf(c, "equipmentStatus");
            e["netWeight"] = net ? *net : boost::json::value(nullptr);
            e["maxWeight"] = copyOf(c, "maxWeight");
            e["tareWeight"] = copyOf(c, "tareWeight");
            QStringList seals;
            if (const auto *list = c.if_contains("sealNumber"); list && list->is_array())
                for (const auto &seal : list->as_array())
                    if (seal.is_string())
                        seals << QString::fromUtf8(seal.as_string().data(), qsizetype(seal.as_string().size()));
            // Several seals become one text, such as "A1, B2"; with none the field is null.
            e["sealNumber"] = textOrNull(seals.join(QStringLiteral(", ")));
            e["yardLocation"] = copyOf(c, "lastLocation");
            // Puts the first container three days back and each further one 90 minutes earlier, so
            // the third came in 3 days and 3 hours ago. It is counted from the current time, so
            // the date moves on with each call.
            e["inGateDate"] = toJsonString(utc(QDateTime::currentDateTimeUtc().addDays(-3).addSecs(-5400 * index)));
            equipmentList.push_back(std::move(e));
            ++index;
        }
        // These rows are added as they are stored, without the rebuilding done above, so they must
        // already have the shape of an equipment row.
        for (const boost::json::object &e : transload->earlierContainers.value(booking.bookingId))
            equipmentList.push_back(e);
    }

    boost::json::array orders;
    // The booking's own order comes first in the list, and is left out when the workspace booking
    // was not found.
    if (!orderId.isEmpty()) {
        orders.push_back(boost::json::object{{"transloadOrderId", toJsonString(orderId)},
                                             {"transloadOrderNumber", textOrNull(orderNumber)},
                                             {"inboundQuantity", 4},
                                             {"transactionsQuantity", 2},
                                             {"isBookingInvoiced", false},
                                             {"containerList", containerList},
                                             {"totalQuantityRequestedToOrder", requested}});
    }
    // Copied before the quantities are added, since the booking is const. A further order requests
    // no containers, so its list is empty and its total zero.
    for (const boost::json::object &more : booking.moreOrders) {
        boost::json::object order = more;
        order["inboundQuantity"] = 2;
        order["transactionsQuantity"] = 0;
        order["isBookingInvoiced"] = false;
        order["containerList"] = boost::json::array{};
        order["totalQuantityRequestedToOrder"] = 0;
        orders.push_back(std::move(order));
    }

    const QDateTime cutOff = fromUtc(text(source, "documentCutOffDate"));
    // Must be read before equipmentList is moved into the record below; after that the list no
    // longer holds the rows. Containers that have left are included in the count.
    const auto assigned = std::int64_t(equipmentList.size());
    boost::json::object r;
    r["forwarder"] = n % 5 == 0 ? boost::json::value(nullptr) : copyOf(source, "forwarder");
    r["isForwarderOnly"] = false;
    r["customer"] = copyOf(source, "customer");
    r["consignee"] = boost::json::object{{"name", "Nordic Resin AS"}};
    r["bookingNumber"] = toJsonString(booking.bookingNumber);
    r["forwarderReferenceNumber"] = toJsonString(QStringLiteral("FR-%1").arg(1100 + n));
    r["shipperReferenceNumber"] = nullptr;
    r["shouldHold"] = booking.shouldHold;
    r["allowSplit"] = booking.allowSplit;
    r["isFlexContainer"] = copyOf(source, "isFlexContainer");
    r["origin"] = "Houston";
    r["portOfLoading"] = toJsonString(booking.portOfLoading);
    r["portOfDischarge"] = kDischarge[std::size_t(n) % kDischarge.size()];
    r["destination"] = kDestinations[std::size_t(n) % kDestinations.size()];
    // Arrival is 24 days after the cut-off, so 21 days after departure. The route below ends at
    // the same offset, while the voyage's own estimated arrival, two days after the cut-off, is
    // the vessel's call at the loading port.
    r["etaDestination"] = toJsonString(utc(cutOff.addDays(24)));
    r["shippingLineCode"] = copyOf(source, "shippingLine");
    r["documentCutOffDate"] = copyOf(source, "documentCutOffDate");
    r["vgMffDate"] = toJsonString(utc(cutOff.addDays(-1)));
    r["containerSizes"] = std::move(sizes);
    r["totalQuantityRequested"] = requested;
    r["totalQuantityAssigned"] = assigned;
    r["totalQuantityReserved"] = std::int64_t(n % 3);
    // Five requested with three containers counted leaves 2. The figure is not held at zero, so it
    // turns negative when more containers are counted than were requested.
    r["totalQuantityRemaining"] = requested - double(assigned);
    r["vesselVoyage"] = booking.vesselVoyage;
    // The ramp's receiving window opens 9 days before the cut-off, two days ahead of the
    // terminal's, and closes 2 days before it.
    r["rampSchedule"] = boost::json::object{{"rail", "UP"},
                                            {"timeZone", "America/Chicago"},
                                            {"rampEarliestReceivingDateERD", toJsonString(utc(cutOff.addDays(-9)))},
                                            {"rampLatestReceivingDateLRD", toJsonString(utc(cutOff.addDays(-2)))}};
    r["shippingRoutes"] = boost::json::array{boost::json::object{
        {"modeOfTransport", "VESSEL"},
        {"nameandCode", copyOf(booking.vesselVoyage, "vesselName")},
        {"carrier", copyOf(source, "shippingLine")},
        {"estimatedTimeOfDeparture", toJsonString(utc(cutOff.addDays(3)))},
        {"actualTimeOfDeparture", nullptr},
        {"fromRegionCityCode", toJsonString(booking.portOfLoading)},
        {"estimatedTimeOfArrival", toJsonString(utc(cutOff.addDays(24)))},
        {"actualTimeOfArrival", nullptr},
        {"toRegionCityCode", kDischarge[std::size_t(n) % kDischarge.size()]},
        {"isDefault", true}}};
    r["transloadOrders"] = std::move(orders);
    r["bookingEquipment"] = std::move(equipmentList);
    r["oceanBookingNotes"] = n % 4 == 0 ? boost::json::array{boost::json::object{
                                              {"note", "Customer asks for clean, odour-free boxes"},
                                              {"createdBy", "planner@eastpier.yard"},
                                              {"createdAt", toJsonString(utc(cutOff.addDays(-10)))}}}
                                        : boost::json::array{};
    r["freeTime"] = 5;
    r["oceanbookingId"] = 88000 + n;
    r["priority"] = "NORMAL";
    // Read from the booking and not worked out from n again, which keeps a repeat on its sample's
    // status.
    r["status"] = toJsonString(booking.status);
    r["isActive"] = true;
    r["isDummyBooking"] = false;
    r["isFFOrderAssigned"] = false;
    r["ffNumber"] = nullptr;
    r["hasOrganicCommodity"] = false;
    r["id"] = toJsonString(booking.bookingId);
    r["createdBy"] = "planner@eastpier.yard";
    r["isSoftDeleted"] = false;
    r["createdDate"] = toJsonString(utc(cutOff.addDays(-20)));
    r["lastModifiedBy"] = "planner@eastpier.yard";
    r["lastModifiedDate"] = toJsonString(utc(QDateTime::currentDateTimeUtc().addDays(-1)));
    return r;
}

// Goes through all inbound tasks and keeps those with at least one transload booking of the given
// order. The figures that vary depend on a unit's place among the matches, not among all tasks, so
// the same unit can show other values when listed for another order. Without a task store the
// result is an empty array.
boost::json::array inboundUnitsOfOrder(const TaskListStore *tasks, const QString &orderId)
{
    boost::json::array rows;
    int n = 0;
    if (tasks) {
        for (const StandinInboundTask &task : std::as_const(tasks->inbound)) {
            const auto *orders = task.record.if_contains("transloadBookings");
            bool ofOrder = false;
            if (orders && orders->is_array())
                for (const auto &entry : orders->as_array())
                    ofOrder = ofOrder || (entry.is_object() && text(entry.as_object(), "transloadOrderId") == orderId);
            if (!ofOrder)
                continue;
            // Only the first cargo entry counts. When there is none this stays an empty object, so
            // the commodity, grade and lot go out as null and the billed amount is zero.
            boost::json::object cargo;
            if (const auto *list = task.record.if_contains("cargo"); list && list->is_array() && !list->as_array().empty()
                && list->as_array().front().is_object())
                cargo = list->as_array().front().as_object();
            const auto *amount = cargo.if_contains("cargoAmount");
            const double billed = amount && amount->is_number() ? amount->to_number<double>() : 0.0;
            // Units are emptied bit by bit: some full, some part-way, some empty.
            const double current = n % 4 == 0 ? billed : n % 4 == 1 ? billed * 0.4 : n % 4 == 2 ? 0.0 : billed;
            const char *tracing = kTracing[std::size_t(n) % kTracing.size()];
            // The amounts add up: what is transloaded and what is still in the unit make the
            // billed amount. For the second unit, with 180000 billed, 72000 remain and 108000 are
            // transloaded. The dates come from just two fields of the task, its call date and its
            // in-gate date.
            boost::json::object tracking{
                {"availableDate", copyOf(task.record, "inGateDate")},
                {"eta", copyOf(task.record, "callDate")},
                {"billDate", copyOf(task.record, "callDate")},
                {"callDate", copyOf(task.record, "callDate")},
                {"arrivalDate", copyOf(task.record, "inGateDate")},
                {"emptyDate", nullptr},
                {"releaseDate", nullptr},
                {"lastTracedDate", copyOf(task.record, "inGateDate")},
                {"shipper", "Halvorsen Polymers Gulf"},
                {"billedAmount", billed},
                {"isGrounded", false},
                {"tripId", toJsonString(QStringLiteral("TRIP-%1").arg(4400 + n))},
                {"lastTracedLocation", "Houston, TX"},
                {"destination", "EASTPIER"},
                {"servingYard", "EASTPIER"},
                {"origin", "Freeport, TX"},
                {"trackSequence", toJsonString(QStringLiteral("%1-%2").arg(3 + n % 4).arg(1 + n))},
                {"transloadDate", nullptr},
                {"outgateDate", nullptr},
                {"transloadAmount", billed - current},
                {"tracingStatus", *tracing ? boost::json::value(tracing) : boost::json::value(nullptr)}};
            boost::json::object row;
            row["id"] = copyOf(task.record, "id");
            row["equipmentNumber"] = copyOf(task.record, "equipmentNumber");
            row["equipmentSize"] = copyOf(task.record, "equipmentSize");
            row["line"] = kInboundLines[std::size_t(n) % kInboundLines.size()];
            row["commodityNames"] = copyOf(cargo, "commodity");
            row["commodityGrades"] = n % 5 == 4 ? boost::json::value("") : copyOf(cargo, "grade");
            row["transloadServices"] = copyOf(task.record, "transloadService");
            // One unit in seven is still far away: no tracking yet.
            row["equipmentTracking"] = n % 7 == 6 ? boost::json::value(nullptr) : boost::json::value(tracking);
            // Track and sequence repeat the two halves of trackSequence above, so the formulas
            // must change together. For n = 5 they are 4 and 6, and the combined text is 4-6.
            row["track"] = toJsonString(QString::number(3 + n % 4));
            row["sequence"] = 1 + n;
            row["currentWeight"] = current;
            row["lotNumber"] = copyOf(cargo, "lotNumber");
            row["status"] = n % 6 == 5 ? "In Progress" : "";
            rows.push_back(std::move(row));
            // Reached only for units of the order, since the others leave the loop pass early;
            // this keeps the sequence numbers free of gaps.
            ++n;
        }
    }
    return rows;
}

// Looks only at the server's direct children, so the store has to be created with the server
// itself as its parent. Gives null when there is no such child.
OceanBookingStore *oceanBookingStore(StandinServer &server)
{
    return server.findChild<OceanBookingStore *>(QStringLiteral("oceanBookingStore"), Qt::FindDirectChildrenOnly);
}

} // namespace yard::standin

#pragma once

#include "model/ocean_booking/inbound_distribution_list.h"
#include "model/ocean_booking/ocean_booking.h"
#include "model/ocean_booking/ocean_booking_row.h"
#include "model/ocean_booking/transload_booking_inbound_equipment.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace yard {

// The filter of the ocean booking list, sent as the request's body in this
// key order; a key that is none is left out. Texts go as typed.
struct OceanBookingFilter
{
    QString bookingNumber;
    std::optional<QString> customer;
    std::optional<QString> status;

    boost::json::object toJson() const;
};

// The filter of the distribution plans, in this key order: the drop-off
// yard, the status "SENT", the two texts as typed, the planning flag, then
// the size and the release type, each only when one is chosen.
struct DistributionPlanFilter
{
    QString dropOffLocation;
    QString releaseNumber;
    QString shippingLine;
    std::optional<QString> canSize;
    std::optional<QString> releaseType;

    boost::json::object toJson() const;
};

// The Planning section's requests. A reply of status 200 is read whatever
// its `success` says: the rows of `data` are shown. Each fails with one
// ServiceError: a status other than 200 with the texts below (after the
// error popup named with each), a reply that does not read as its record
// naming the key (with no popup); the API client's own failures pass on as
// it threw them.
class OceanBookingService
{
public:
    static constexpr auto kListPath = "/OceanBooking/GetAllOceanBookingsList";
    static constexpr auto kDistributionPath = "/InboundRequest/GetAllDistributionPlan";
    static constexpr auto kInboundPath = "/Schedule/GetAllByReferenceNumberList";
    static constexpr int kPageSize = 21;
    // The statuses the Planning list shows, sent with every page.
    static constexpr auto kListStatuses = "CARGO ENROUTE,COMPLETED,LOADING,PARTIALLY DELIVERED,ASSIGNED";

    // One page of ocean bookings. "Failed to load ocean bookings data";
    // "Failed to load ocean bookings, status code: N".
    static QCoro::Task<OceanBooking> getAllOceanBookingsPaginated(OceanBookingFilter filter, int page, int perPage);
    // One page of 21 distribution plans, newest release first. "Failed to
    // load distribution plan data"; "Failed to load distribution plan,
    // status code: N".
    static QCoro::Task<InboundDistributionList> getAllDistributionPlanPaginated(DistributionPlanFilter filter,
                                                                                int page);
    // The inbound units of a booking's transload order. "Failed to load
    // inbound equipment data"; "Failed to load inbound equipment, status
    // code: N". An empty id is refused here and nothing is sent.
    static QCoro::Task<TransloadBookingInboundEquipment> getInboundEquipmentByBookingNumber(QString bookingId,
                                                                                          QString transloadOrderId);
};

} // namespace yard

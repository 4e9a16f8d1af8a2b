#pragma once

#include "controller/paged_list.h"
#include "controller/registry.h"
#include "model/ocean_booking.h"

#include <QProperty>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace yard {


class OceanBookingController : public Controller
{
    Q_OBJECT
public:
    YARD_CONTROLLER_LOOKUP(OceanBookingController)

    OceanBookingController();

    // Ocean bookings and inbound distribution plans; they load with the
    // Planning section. The bookings are paged by 21; the list's search text
    // is the booking number, `customerSearch` the customer. The list starts
    // (and empties to) an empty reply of success true and count 0. A failed
    // page is only logged.
    PagedList<OceanBooking> oceanBookingList;
    QProperty<QString> customerSearch;
    QProperty<QString> releaseNumberSearch;
    QProperty<QString> shippingLineSearch;

    // The booking open in the booking detail, if any.
    QProperty<std::optional<ocean_booking::Datum>> selectedOceanBooking;

    // Loads the first page with the two searches: the list empties at once
    // and holds the page when it has rows. A failure is only logged; the
    // task never fails.
    QCoro::Task<void> getOceanBookings();
    // Fetches the selected booking again by its number and replaces the
    // selection with the row of the same number (and id). Nothing is sent
    // without a selected booking number; a failure, an empty reply or a
    // selection changed meanwhile leaves the selection as it is. Never fails.
    QCoro::Task<void> refreshSelectedOceanBooking();

    void resetForSignOut() override
    {
        oceanBookingList.reset();
        customerSearch = QString();
        releaseNumberSearch = QString();
        shippingLineSearch = QString();
        selectedOceanBooking = std::nullopt;
    }
};

} // namespace yard

#pragma once

#include "controller/load.h"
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
    // Ocean bookings and inbound distribution plans; they load with the
    // Planning section.
    QProperty<int> bookingPage{1};
    QProperty<int> planPage{1};
    QProperty<QString> bookingNumberSearch;
    QProperty<QString> customerSearch;
    QProperty<QString> releaseNumberSearch;
    QProperty<QString> shippingLineSearch;

    // The bookings loaded so far; its busy flag is the list's.
    Load<OceanBooking> oceanBookingList{OceanBooking::empty()};
    // True once a page held fewer rows than a full page.
    QProperty<bool> isLastBookingPage{false};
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
        bookingPage = 1;
        planPage = 1;
        bookingNumberSearch = QString();
        customerSearch = QString();
        releaseNumberSearch = QString();
        shippingLineSearch = QString();
        oceanBookingList.drop();
        oceanBookingList.set(OceanBooking::empty());
        isLastBookingPage = false;
        selectedOceanBooking = std::nullopt;
    }
};

} // namespace yard

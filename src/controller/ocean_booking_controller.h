#pragma once

#include "controller/registry.h"
#include <QString>
#include <QProperty>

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
    void resetForSignOut() override
    {
        bookingPage = 1;
        planPage = 1;
        bookingNumberSearch = QString();
        customerSearch = QString();
        releaseNumberSearch = QString();
        shippingLineSearch = QString();
    }
};

} // namespace yard

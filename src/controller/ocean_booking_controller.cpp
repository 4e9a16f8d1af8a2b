/*
 * Feeds the ocean booking list page by page and fetches the open booking afresh. The list object
 * does the paging and failure handling; this code gives it options and a fetch that sends both
 * search texts. The re-fetch touches only the selection, never the list's rows.
 */
#include "controller/ocean_booking_controller.h"

#include "config/service_error.h"
#include "services/ocean_booking_service.h"
#include "utils/settle.h"

#include <QDebug>
#include <QPointer>

namespace yard {

namespace {

PagedListOptions bookingOptions()
{
    PagedListOptions options;
    options.name = QStringLiteral("ocean bookings");
    options.path = QString::fromLatin1(OceanBookingService::kListPath);
    options.perPage = OceanBookingService::kPageSize;
    options.firstFailureLog = QStringLiteral("Error loading ocean bookings: ");
    options.moreFailureLog = QStringLiteral("Error loading more ocean bookings: ");
    return options;
}

} // namespace

OceanBookingController::OceanBookingController()
    : oceanBookingList(bookingOptions(),
                       [this](int page) {
                           // Both texts are read when a page is asked for, so each request carries
                           // what the fields hold then.
                           return OceanBookingService::getPage(oceanBookingList.search.value(), customerSearch.value(),
                                                               page);
                       },
                       OceanBooking::empty())
{
}

QCoro::Task<void> OceanBookingController::getOceanBookings()
{
    auto load = oceanBookingList.loadFirst();
    co_await std::move(load);
}

QCoro::Task<void> OceanBookingController::refreshSelectedOceanBooking()
{
    // Compared with the selection after the wait: a sign-out meanwhile empties the selection, so
    // the late reply is dropped.
    const std::optional<ocean_booking::Datum> selected = selectedOceanBooking.value();
    if (!selected || selected->bookingNumber.value_or(QString()).isEmpty())
        co_return;
    const QString number = *selected->bookingNumber;

    QPointer<OceanBookingController> self(this);
    auto call = settle(OceanBookingService::getByBookingNumber(number));
    Settled<OceanBooking> reply = co_await std::move(call);
    if (!self)
        co_return;
    if (reply.error) {
        qWarning().noquote() << "Error refreshing selected booking: " + ServiceError::textOf(reply.error);
        co_return;
    }
    // The operator may have opened another booking meanwhile.
    if (selectedOceanBooking.value() != selected)
        co_return;
    // The server may match the number loosely: only the same booking replaces it.
    for (const ocean_booking::Datum &row : reply.value->data) {
        // A selection without an id takes the first row with this exact number; with id 7
        // selected, a row of the same number and id 8 is passed over.
        if (row.bookingNumber == number && (!selected->id || row.id == selected->id)) {
            selectedOceanBooking = row;
            co_return;
        }
    }
    qInfo().noquote() << "Refreshing selected booking: no booking " + number + " in the reply; kept as it was";
}

} // namespace yard

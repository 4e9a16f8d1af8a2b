#pragma once

#include "model/transload/transload_booking.h"
#include "widgets/task_list/temporary_storage/transfer_card_panel.h"

#include <functional>

namespace yard {

// The "Bookings" panel of the load-out screen: the bookings of one transload
// order (the transload controller's list) with a search on the booking
// number. A tap on a card hands the booking to the owner.
class BookingListWidget : public TransferCardPanel
{
    Q_OBJECT
public:
    using SelectCallback = std::function<void(const TransloadBookingDatum &)>;

    BookingListWidget(QString transloadOrderId, TransloadBookingDatum selectedBooking, SelectCallback onSelected,
                      QWidget *parent = nullptr);

    // The owner's selection changed: the cards show it.
    void setSelectedBooking(const TransloadBookingDatum &booking);

private:
    void tapRow(int row);

    QString m_transloadOrderId;
    TransloadBookingDatum m_selected;
    SelectCallback m_onSelected;
};

// What the card of a booking shows; `selected` paints it green.
TransferCardContent bookingCardContent(const TransloadBookingDatum &booking, bool selected);

} // namespace yard

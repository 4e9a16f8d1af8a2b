/*
 * Shows the bookings of a transload order as cards and hands a tapped one to the owner. The list
 * and the search text live in the shared InboundTransloadController; the panel itself keeps the
 * order id, the selected booking and the callback. Typing stores the text in the controller and
 * launches a search, and the cards are built row by row from the controller's list. A tap leaves
 * the selection here as it was: m_selected changes only through setSelectedBooking.
 */
#include "widgets/task_list/temporary_storage/booking_list_widget.h"

#include "controller/transload/inbound_transload_controller.h"
#include "utils/date_time_utils.h"
#include "utils/launch.h"

namespace yard {

namespace {

// An absent value gives an empty text and zero gives "0", so the card keeps the two apart.
QString textOf(const std::optional<qint64> &value)
{
    return value ? QString::number(*value) : QString();
}

} // namespace

TransferCardContent bookingCardContent(const TransloadBookingDatum &booking, bool selected)
{
    TransferCardContent content;
    content.selected = selected;
    content.first = {QStringLiteral("confirmation_number"), QStringLiteral("Booking #"),
                     booking.bookingNumber.value_or(QString())};
    // Without a latest receiving date the line stays empty, like any other
    // absent value.
    const QString lrd = booking.latestReceivingDate ? dateFormat().format(*booking.latestReceivingDate) : QString();
    content.lines = {
        {{QStringLiteral("person"), QStringLiteral("Customer"), booking.customer.value_or(QString())},
         {QStringLiteral("directions_boat"), QStringLiteral("Carrier"), booking.shippingLine.value_or(QString())}},
        {{QStringLiteral("event"), QStringLiteral("LRD"), lrd},
         {QStringLiteral("flag"), QStringLiteral("Priority"), textOf(booking.priority)}},
        {{QStringLiteral("pending_actions"), QStringLiteral("O/S"), textOf(booking.quantityOfContainerRequested)},
         {QStringLiteral("inventory"), QStringLiteral("Total"), textOf(booking.loadedContainersAmount)}},
    };
    return content;
}

BookingListWidget::BookingListWidget(QString transloadOrderId, TransloadBookingDatum selectedBooking,
                                     SelectCallback onSelected, QWidget *parent)
    : TransferCardPanel({QStringLiteral("bookingListWidget"), QStringLiteral("Bookings"),
                         QStringLiteral("bookingListTitle"), QStringLiteral("bookingCardGrid"),
                         QStringLiteral("No bookings found"), QStringLiteral("bookingListEmpty")},
                        -1, TransferCardDelegate::Kind::Booking, parent)
    , m_transloadOrderId(std::move(transloadOrderId))
    , m_selected(std::move(selectedBooking))
    , m_onSelected(std::move(onSelected))
{
    // The parameters were moved from in the initialiser list, so the body and its lambdas must use
    // the members instead.
    InboundTransloadController &controller = InboundTransloadController::to();
    // The search text lives in the controller and stays between visits.
    addSearchField(controller.bookingSearchField.value(),
                   [orderId = m_transloadOrderId, &c = controller](const QString &value) {
                       // Stored before the launch, so the controller already holds the new text
                       // when the search begins.
                       c.bookingSearchField = value;
                       launch(c.onSearchChangedBooking(value, orderId), QStringLiteral("booking search"));
                   },
                   QStringLiteral("bookingSearchField"));
    addCardGrid(
        &controller.transloadBookings,
        [&controller] { return int(controller.transloadBookings.value().data.size()); },
        [this, &controller](int row) {
            // The row is not checked here and must be below the count from the lambda above. Both
            // lambdas read the controller's list when called, so neither keeps an old copy.
            const TransloadBookingDatum &booking = controller.transloadBookings.value().data[std::size_t(row)];
            const QString selectedId = m_selected.id.value_or(QString());
            // The empty check matters: a missing id reads as empty on both sides, so with no
            // booking selected each booking without an id would otherwise count as the selected
            // one.
            return bookingCardContent(booking, !selectedId.isEmpty() && booking.id.value_or(QString()) == selectedId);
        },
        [this](int row) { tapRow(row); });
}

void BookingListWidget::setSelectedBooking(const TransloadBookingDatum &booking)
{
    // Set before selectionChanged, because the row builder compares each booking's id with
    // m_selected.
    m_selected = booking;
    selectionChanged();
}

void BookingListWidget::tapRow(int row)
{
    const auto &bookings = InboundTransloadController::to().transloadBookings.value().data;
    // With three bookings, rows 0 to 2 pass. Any other row, or a panel without a callback, makes
    // the tap do nothing.
    if (row < 0 || std::size_t(row) >= bookings.size() || !m_onSelected)
        return;
    // A copy: the owner's answer may load the list anew.
    const TransloadBookingDatum booking = bookings[std::size_t(row)];
    m_onSelected(booking);
}

} // namespace yard

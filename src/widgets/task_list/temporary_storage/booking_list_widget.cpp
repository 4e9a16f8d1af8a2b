#include "widgets/task_list/temporary_storage/booking_list_widget.h"

#include "controller/inbound/inbound_transload_controller.h"
#include "utils/date_time_utils.h"
#include "utils/launch.h"
#include "widgets/buttons/tappable_box.h"

#include <QVBoxLayout>

namespace yard {

namespace {

QString textOf(const std::optional<qint64> &value)
{
    return value ? QString::number(*value) : QString();
}

} // namespace

TappableBox *bookingCard(const TransloadBookingDatum &booking, bool selected)
{
    QVBoxLayout *column = nullptr;
    TappableBox *card = selectableTransferCard(QStringLiteral("bookingCard"), selected, column);
    column->addWidget(cardValueLine(QStringLiteral("confirmation_number"), QStringLiteral("Booking #"),
                                    booking.bookingNumber.value_or(QString())));
    column->addWidget(cardDivider());
    column->addWidget(cardTwoColumns(cardValueLine(QStringLiteral("person"), QStringLiteral("Customer"),
                                                   booking.customer.value_or(QString())),
                                     cardValueLine(QStringLiteral("directions_boat"), QStringLiteral("Carrier"),
                                                   booking.shippingLine.value_or(QString()))));
    // Without a latest receiving date the line stays empty, like any other
    // absent value.
    const QString lrd = booking.latestReceivingDate ? dateFormat().format(*booking.latestReceivingDate) : QString();
    column->addWidget(cardTwoColumns(cardValueLine(QStringLiteral("event"), QStringLiteral("LRD"), lrd),
                                     cardValueLine(QStringLiteral("flag"), QStringLiteral("Priority"),
                                                   textOf(booking.priority))));
    column->addWidget(cardTwoColumns(cardValueLine(QStringLiteral("pending_actions"), QStringLiteral("O/S"),
                                                   textOf(booking.quantityOfContainerRequested)),
                                     cardValueLine(QStringLiteral("inventory"), QStringLiteral("Total"),
                                                   textOf(booking.loadedContainersAmount))));
    return card;
}

BookingListWidget::BookingListWidget(QString transloadOrderId, TransloadBookingDatum selectedBooking,
                                     SelectCallback onSelected, QWidget *parent)
    : CardFlowPanel({QStringLiteral("bookingListWidget"), QStringLiteral("Bookings"),
                     QStringLiteral("bookingListTitle"), QStringLiteral("bookingListPlaceholder"),
                     QStringLiteral("No bookings found"), QStringLiteral("bookingListEmpty")},
                    -1, parent)
    , m_transloadOrderId(std::move(transloadOrderId))
    , m_selected(std::move(selectedBooking))
    , m_onSelected(std::move(onSelected))
{
    InboundTransloadController &controller = InboundTransloadController::to();
    // The search text lives in the controller and stays between visits.
    addSearchField(controller.bookingSearchField.value(),
                   [orderId = m_transloadOrderId](const QString &value) {
                       InboundTransloadController &c = InboundTransloadController::to();
                       c.bookingSearchField = value;
                       launch(c.onSearchChangedBooking(value, orderId), QStringLiteral("booking search"));
                   },
                   QStringLiteral("bookingSearchField"));
    addCardFlow();

    connect(&controller.transloadBookings, &LoadState::changed, this, &BookingListWidget::rebuild);
    connect(&controller.transloadBookings, &LoadState::busyChanged, this, &BookingListWidget::rebuild);
    rebuild();
}

void BookingListWidget::setSelectedBooking(const TransloadBookingDatum &booking)
{
    m_selected = booking;
    rebuild();
}

void BookingListWidget::rebuild()
{
    const InboundTransloadController &controller = InboundTransloadController::to();
    const bool empty = controller.transloadBookings.value().data.empty();
    rebuildCards(controller.transloadBookings.isBusy(), empty, [&] {
        const QString selectedId = m_selected.id.value_or(QString());
        for (const TransloadBookingDatum &booking : controller.transloadBookings.value().data) {
            const bool selected = !selectedId.isEmpty() && booking.id.value_or(QString()) == selectedId;
            TappableBox *card = bookingCard(booking, selected);
            card->setOnTap([this, booking] {
                if (m_onSelected)
                    m_onSelected(booking);
            });
            addCard(card);
        }
    });
}

} // namespace yard

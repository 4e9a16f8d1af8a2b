#include "widgets/task_list/temporary_storage/booking_list_widget.h"

#include "config/theme.h"
#include "controller/inbound/inbound_transload_controller.h"
#include "utils/date_time_utils.h"
#include "utils/launch.h"
#include "widgets/common/basic_search_field.h"
#include "widgets/common/glyph_label.h"
#include "widgets/common/shimmer.h"
#include "widgets/common/tappable_box.h"
#include "widgets/common/text_controller.h"
#include "widgets/task_list/temporary_storage/flow_layout.h"
#include "widgets/task_list/temporary_storage/transfer_parts.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace yard {

namespace {

QString textOf(const std::optional<qint64> &value)
{
    return value ? QString::number(*value) : QString();
}

QWidget *twoColumns(QWidget *left, QWidget *right)
{
    auto *row = new QWidget;
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(left, 1);
    layout->addWidget(right, 1);
    return row;
}

QFrame *cardDivider()
{
    auto *line = new QFrame;
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(theme::divider.name()));
    return line;
}

QColor tint(QColor color, int alpha)
{
    color.setAlpha(alpha);
    return color;
}

} // namespace

TappableBox *bookingCard(const TransloadBookingDatum &booking, bool selected)
{
    auto *card = new TappableBox;
    card->setObjectName(QStringLiteral("bookingCard"));
    card->setProperty("selected", selected);
    card->setFixedWidth(310);
    card->setRadius(10);
    card->setCursor(Qt::PointingHandCursor);
    if (selected) {
        card->setFill(tint(theme::transferGreen, 30));
        card->setOutline(theme::transferGreen, 2);
    } else {
        card->setFill(theme::transferCardTint);
    }
    auto *column = new QVBoxLayout(card);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(6);
    column->addWidget(cardValueLine(QStringLiteral("confirmation_number"), QStringLiteral("Booking #"),
                                    booking.bookingNumber.value_or(QString())));
    column->addWidget(cardDivider());
    column->addWidget(twoColumns(cardValueLine(QStringLiteral("person"), QStringLiteral("Customer"),
                                               booking.customer.value_or(QString())),
                                 cardValueLine(QStringLiteral("directions_boat"), QStringLiteral("Carrier"),
                                               booking.shippingLine.value_or(QString()))));
    // Without a latest receiving date the line stays empty, like any other
    // absent value.
    const QString lrd = booking.latestReceivingDate ? dateFormat().format(*booking.latestReceivingDate) : QString();
    column->addWidget(twoColumns(cardValueLine(QStringLiteral("event"), QStringLiteral("LRD"), lrd),
                                 cardValueLine(QStringLiteral("flag"), QStringLiteral("Priority"),
                                               textOf(booking.priority))));
    column->addWidget(twoColumns(cardValueLine(QStringLiteral("pending_actions"), QStringLiteral("O/S"),
                                               textOf(booking.quantityOfContainerRequested)),
                                 cardValueLine(QStringLiteral("inventory"), QStringLiteral("Total"),
                                               textOf(booking.loadedContainersAmount))));
    return card;
}

BookingListWidget::BookingListWidget(QString transloadOrderId, TransloadBookingDatum selectedBooking,
                                     SelectCallback onSelected, QWidget *parent)
    : QWidget(parent)
    , m_transloadOrderId(std::move(transloadOrderId))
    , m_selected(std::move(selectedBooking))
    , m_onSelected(std::move(onSelected))
{
    setObjectName(QStringLiteral("bookingListWidget"));
    InboundTransloadController &controller = InboundTransloadController::to();
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    auto *header = new QHBoxLayout;
    auto *title = new QLabel(QStringLiteral("Bookings"), this);
    title->setObjectName(QStringLiteral("bookingListTitle"));
    title->setTextFormat(Qt::PlainText);
    title->setFont(theme::font(18, 700));
    title->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(theme::navy.name()));
    header->addWidget(title);
    header->addStretch(1);
    // The search text lives in the controller and stays between visits.
    auto *text = new TextController(controller.bookingSearchField.value(), this);
    BasicSearchField::Options options;
    options.hintText = QStringLiteral("Search...");
    options.controller = text;
    options.width = 150;
    options.showSearchButton = false;
    options.onChanged = [orderId = m_transloadOrderId](const QString &value) {
        InboundTransloadController &c = InboundTransloadController::to();
        c.bookingSearchField = value;
        launch(c.onSearchChangedBooking(value, orderId), QStringLiteral("booking search"));
    };
    m_search = new BasicSearchField(options, this);
    m_search->setObjectName(QStringLiteral("bookingSearchField"));
    header->addWidget(m_search);
    column->addLayout(header);

    m_body = new QWidget(this);
    m_flow = new FlowLayout(m_body, 10, 10);
    column->addWidget(m_body);

    m_listNotifier = controller.transloadBookings.addNotifier([this] { rebuild(); });
    m_busyNotifier = controller.isLoadingBookings.addNotifier([this] { rebuild(); });
    rebuild();
}

void BookingListWidget::setSelectedBooking(const TransloadBookingDatum &booking)
{
    m_selected = booking;
    rebuild();
}

QList<TappableBox *> BookingListWidget::cards() const
{
    QList<TappableBox *> out;
    for (const QPointer<TappableBox> &card : m_cards)
        if (card)
            out.append(card);
    return out;
}

void BookingListWidget::rebuild()
{
    m_cards.clear();
    // Old cards go later: the rebuild may come from a tap on one of them.
    while (QLayoutItem *item = m_flow->takeAt(0)) {
        if (QWidget *old = item->widget()) {
            old->hide();
            old->deleteLater();
        }
        delete item;
    }
    const InboundTransloadController &controller = InboundTransloadController::to();
    if (controller.isLoadingBookings.value()) {
        auto *placeholder = shimmerCard(180, 120);
        placeholder->setObjectName(QStringLiteral("bookingListPlaceholder"));
        m_flow->addWidget(placeholder);
    } else if (controller.transloadBookings.value().data.empty()) {
        auto *empty = new QLabel(QStringLiteral("No bookings found"));
        empty->setObjectName(QStringLiteral("bookingListEmpty"));
        empty->setTextFormat(Qt::PlainText);
        empty->setFont(theme::font(14));
        empty->setStyleSheet(QStringLiteral("color: %1;").arg(theme::textSecondary.name()));
        m_flow->addWidget(empty);
    } else {
        const QString selectedId = m_selected.id.value_or(QString());
        for (const TransloadBookingDatum &booking : controller.transloadBookings.value().data) {
            const bool selected = !selectedId.isEmpty() && booking.id.value_or(QString()) == selectedId;
            TappableBox *card = bookingCard(booking, selected);
            card->setOnTap([this, booking] {
                if (m_onSelected)
                    m_onSelected(booking);
            });
            m_flow->addWidget(card);
            m_cards.append(card);
        }
    }
    m_flow->invalidate();
    updateGeometry();
}

} // namespace yard

/*
 * Builds the pop-up card that shows one scheduled unit in detail and opens it as a dialog over the
 * window. The small helpers turn optional fields into text and wrap that text in labels, items,
 * badges and titled cards. The card builder stacks these under a fixed header, inside a scrolling
 * body and above a fixed footer, and leaves out sections that have no data. The opening function
 * sizes the card to the window and gives it a close callback that reaches the dialog through a
 * shared handle, filled in once the dialog exists.
 */
#include "widgets/dashboard/schedule_details_dialog.h"

#include "utils/date_time_utils.h"
#include "widgets/dashboard/dashboard_parts.h"
#include "widgets/dashboard/dashboard_rules.h"
#include "widgets/overlays/overlay_manager.h"
#include "widgets/theme.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <functional>

namespace yard {

using namespace ScheduleListDashboard;

namespace {

// Only an absent value becomes "N/A"; a present but empty string is returned as it is and shows
// blank.
QString detailsOrNA(const std::optional<QString> &text)
{
    return text ? *text : QStringLiteral("N/A");
}

// A number as received: whole numbers without, real ones with decimals.
QString asReceived(const std::optional<JsonNumber> &number, const QString &absent)
{
    return number ? number->toString() : absent;
}

// Gives a label a filled background and returns the same label, so the call can sit directly
// inside addWidget. It makes no new widget.
QLabel *tinted(QLabel *label, const QColor &fill)
{
    // Without auto-fill a label does not paint its Window colour, and the palette change below
    // would not be seen.
    label->setAutoFillBackground(true);
    // Working on a copy of the label's own palette changes the Window role alone, so the text
    // colour set earlier stays.
    QPalette palette = label->palette();
    palette.setColor(QPalette::Window, fill);
    label->setPalette(palette);
    label->setContentsMargins(8, 3, 8, 3);
    return label;
}

// One icon with a small caption above a stronger value. The widget has no parent when returned;
// the grid it is placed in gives it one.
QWidget *infoItem(const QString &icon, const QString &label, const QString &value)
{
    auto *w = new QWidget;
    auto *layout = new QHBoxLayout(w);
    layout->setContentsMargins(0, 0, 12, 0);
    layout->addWidget(dashboard_parts::glyph(icon, theme::grey500, 18), 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(0);
    texts->addWidget(theme::textLabel(label, theme::TextStyle::caption, theme::grey500));
    QLabel *v = theme::textLabel(value, theme::TextStyle::detailStrong, theme::textNearBlack);
    // Each value label made here carries this same object name, so a lookup by name finds many of
    // them, not one.
    v->setObjectName(QStringLiteral("detailsValue"));
    texts->addWidget(v);
    layout->addLayout(texts);
    // The trailing stretch takes the spare width, keeping icon and text together at the left of a
    // wide grid cell.
    layout->addStretch();
    return w;
}

// A white card with a tinted title strip; items flow in a grid.
QWidget *infoCard(const QString &title, const QString &icon, const QColor &color, const QList<QWidget *> &items,
                  int perRow)
{
    auto *card = new dashboard_parts::Card;
    card->setObjectName(QStringLiteral("detailsCard"));
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(12, 10, 12, 12);
    auto *strip = new QHBoxLayout;
    strip->addWidget(dashboard_parts::glyph(icon, color, 18));
    strip->addWidget(theme::textLabel(title, theme::TextStyle::bodyStrong, color));
    strip->addStretch();
    layout->addLayout(strip);
    auto *grid = new QGridLayout;
    // Items fill the grid row by row: with perRow 3, item 4 lands in row 1, column 1. perRow must
    // be above zero because it divides.
    for (int i = 0; i < items.size(); ++i)
        grid->addWidget(items[i], i / perRow, i % perRow);
    layout->addLayout(grid);
    return card;
}

// The required flag drives the icon, the colours, the wording and the object name together, so the
// two states can also be told apart by name.
QWidget *requirementBadge(const QString &label, bool required)
{
    auto *w = new QFrame;
    w->setObjectName(required ? QStringLiteral("requirementRequired") : QStringLiteral("requirementNotRequired"));
    auto *layout = new QHBoxLayout(w);
    const QColor color = required ? theme::green600 : theme::grey500;
    layout->addWidget(dashboard_parts::glyph(required ? QStringLiteral("check_circle") : QStringLiteral("cancel"), color, 20));
    auto *texts = new QVBoxLayout;
    texts->addWidget(theme::textLabel(label, theme::TextStyle::detailStrong, color));
    texts->addWidget(
        theme::textLabel(required ? QStringLiteral("Required") : QStringLiteral("Not Required"), theme::TextStyle::caption, color));
    layout->addLayout(texts);
    w->setAutoFillBackground(true);
    QPalette palette = w->palette();
    palette.setColor(QPalette::Window, required ? theme::green50 : theme::grey200);
    w->setPalette(palette);
    return w;
}

// One card for all the bookings, with their number in the title strip. Each booking adds a line of
// number and counts, then its own grid of items.
QWidget *bookingsCard(const std::vector<TransloadBooking> &bookings, int perRow)
{
    auto *card = new dashboard_parts::Card;
    card->setObjectName(QStringLiteral("detailsBookings"));
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(12, 10, 12, 12);
    layout->setSpacing(10);
    auto *strip = new QHBoxLayout;
    strip->addWidget(dashboard_parts::glyph(QStringLiteral("local_shipping"), theme::violet, 18));
    strip->addWidget(theme::textLabel(QStringLiteral("Transload Bookings"), theme::TextStyle::bodyStrong, theme::violet));
    strip->addStretch();
    strip->addWidget(tinted(theme::textLabel(QString::number(bookings.size()), theme::TextStyle::smallStrong, Qt::white), theme::violet));
    layout->addLayout(strip);
    for (const TransloadBooking &booking : bookings) {
        auto *top = new QHBoxLayout;
        top->addWidget(tinted(theme::textLabel(QStringLiteral("#") + detailsOrNA(booking.bookingNumber), theme::TextStyle::detailStrong,
                                                     theme::blue800),
                              theme::lightBlue50));
        top->addStretch();
        // Captures this booking's row by reference, so it may only be called within the same pass
        // of the loop, as the four calls below do.
        auto stat = [&](const QString &label, const std::optional<JsonNumber> &value, const QColor &color) {
            QLabel *l = theme::textLabel(asReceived(value, QStringLiteral("0")) + QLatin1Char(' ') + label, theme::TextStyle::smallStrong, color);
            // The chip's background is the text colour at alpha 30 of 255, so both always share
            // one hue.
            QColor pale = color;
            pale.setAlpha(30);
            top->addWidget(tinted(l, pale));
        };
        stat(QStringLiteral("Requested"), booking.totalOutbound, theme::blue600);
        stat(QStringLiteral("Outstanding"), booking.totalOutstanding, theme::orange600);
        stat(QStringLiteral("Loaded"), booking.totalLoaded, theme::green600);
        stat(QStringLiteral("Empty"), booking.totalEmpty, theme::grey700);
        layout->addLayout(top);
        QList<QWidget *> items{
            infoItem(QStringLiteral("business"), QStringLiteral("Customer"), detailsOrNA(booking.customer)),
            infoItem(QStringLiteral("directions_boat"), QStringLiteral("Vessel"), detailsOrNA(booking.vesselName)),
            infoItem(QStringLiteral("straighten"), QStringLiteral("Eq. Size"), detailsOrNA(booking.containerSizes)),
            infoItem(QStringLiteral("sailing"), QStringLiteral("Shipping Line"), detailsOrNA(booking.bookingLine)),
            infoItem(QStringLiteral("place"), QStringLiteral("Terminal"), detailsOrNA(booking.terminalCode)),
        };
        // The cut-off item appears only when a date is present, instead of showing "N/A". With it
        // there are six items, which fill two rows of three or three rows of two.
        if (booking.documentCutOffDate)
            items << infoItem(QStringLiteral("event"), QStringLiteral("Cut-Off"),
                              DateFormat(QStringLiteral("MMM dd, yyyy")).format(*booking.documentCutOffDate));
        auto *grid = new QGridLayout;
        for (int i = 0; i < items.size(); ++i)
            grid->addWidget(items[i], i / perRow, i % perRow);
        layout->addLayout(grid);
    }
    return card;
}

} // namespace

// Returns the finished card without a parent, so the caller must hand it on. onClose must hold a
// callable, because both close buttons invoke it unchecked and an empty std::function throws. The
// item is read only during the build; the click handlers keep nothing but onClose.
QWidget *buildTransloadDetails(const Datum &item, bool wide, std::function<void()> onClose)
{
    auto *card = new OverlayCard;
    card->setObjectName(QStringLiteral("transloadDetailsDialog"));
    card->setFill(Qt::white);
    card->setRadius(16);
    auto *outer = new QVBoxLayout(card);
    // Zero margins at the left, top and right let the header band reach the card's edges; body and
    // footer bring their own margins.
    outer->setContentsMargins(0, 0, 0, 12);
    outer->setSpacing(0);

    // Header band.
    auto *band = new QWidget;
    band->setObjectName(QStringLiteral("detailsHeader"));
    band->setFixedHeight(64);
    band->setAutoFillBackground(true);
    {
        QPalette palette = band->palette();
        palette.setColor(QPalette::Window, theme::blue600);
        band->setPalette(palette);
    }
    auto *bandLayout = new QHBoxLayout(band);
    bandLayout->setContentsMargins(18, 14, 12, 14);
    bandLayout->addWidget(dashboard_parts::glyph(QStringLiteral("inventory_2"), Qt::white, 24));
    // A missing equipment number gives the title "Equipment" rather than "N/A".
    QLabel *number = theme::textLabel(item.equipmentNumber.value_or(QStringLiteral("Equipment")), theme::TextStyle::heading, Qt::white);
    number->setObjectName(QStringLiteral("detailsTitle"));
    bandLayout->addWidget(number);
    // White at alpha 60 of 255 lets the blue band show through the size and type chips.
    const QColor translucent(255, 255, 255, 60);
    bandLayout->addWidget(tinted(theme::textLabel(detailsOrNA(item.equipmentSize), theme::TextStyle::smallStrong, Qt::white), translucent));
    bandLayout->addWidget(tinted(theme::textLabel(detailsOrNA(item.equipmentType), theme::TextStyle::smallStrong, Qt::white), translucent));
    // The fallback is applied before the colour lookup, so a missing status is looked up as "N/A"
    // and the chip's text and colour come from the same string.
    const QString status = detailsOrNA(item.equipmentStatus);
    QLabel *statusChip = tinted(theme::textLabel(status, theme::TextStyle::smallStrong, Qt::white), dashboard_rules::detailsStatusColor(status));
    statusChip->setObjectName(QStringLiteral("detailsStatus"));
    bandLayout->addWidget(statusChip);
    bandLayout->addStretch();
    auto *close = new QPushButton(QStringLiteral("✕"));
    close->setFlat(true);
    close->setObjectName(QStringLiteral("detailsCloseIcon"));
    bandLayout->addWidget(close);
    outer->addWidget(band);

    auto *body = new QWidget;
    auto *layout = new QVBoxLayout(body);
    layout->setContentsMargins(16, 14, 16, 8);
    layout->setSpacing(12);
    const int perRow = wide ? 3 : 2;
    // Both cards get stretch 1, so they share the row's width evenly. They hold two items each,
    // hence a fixed 2 per row whatever the window width.
    auto *pair = new QHBoxLayout;
    pair->addWidget(infoCard(QStringLiteral("Equipment Details"), QStringLiteral("local_shipping"), theme::blue600,
                             {infoItem(QStringLiteral("sailing"), QStringLiteral("Line"), detailsOrNA(item.line)),
                              infoItem(QStringLiteral("place"), QStringLiteral("Location"), detailsOrNA(item.currentLocation))},
                             2),
                    1);
    pair->addWidget(infoCard(QStringLiteral("Requirements"), QStringLiteral("checklist"), theme::teal600,
                             {requirementBadge(QStringLiteral("Label"), item.labelRequired()),
                              requirementBadge(QStringLiteral("Tagging"), item.taggingRequired())},
                             2),
                    1);
    layout->addLayout(pair);
    // Only the first cargo entry is shown. The check must come before front(), which is undefined
    // on an empty list.
    if (!item.cargo.empty()) {
        const Cargo &cargo = item.cargo.front();
        layout->addWidget(infoCard(
            QStringLiteral("Cargo Information"), QStringLiteral("inventory"), theme::orange600,
            {infoItem(QStringLiteral("category"), QStringLiteral("Type"), detailsOrNA(cargo.cargoType)),
             infoItem(QStringLiteral("grass"), QStringLiteral("Commodity"), detailsOrNA(cargo.commodity)),
             infoItem(QStringLiteral("scale"), QStringLiteral("Amount"), dashboard_rules::cargoAmountText(cargo)),
             infoItem(QStringLiteral("business"), QStringLiteral("Customer"), detailsOrNA(cargo.customerName)),
             infoItem(QStringLiteral("tag"), QStringLiteral("Lot Number"), detailsOrNA(cargo.lotNumber))},
            perRow));
    }
    // The list can be absent or present but empty; either way the card is left out. Seven entries
    // make rows of five and two when wide, or three, three and one when narrow.
    if (item.dunnage && !item.dunnage->empty()) {
        QList<QWidget *> chips;
        for (const QString &entry : *item.dunnage)
            chips << tinted(theme::textLabel(entry, theme::TextStyle::smallStrong, theme::brown600), theme::red50);
        layout->addWidget(infoCard(QStringLiteral("Dunnage"), QStringLiteral("layers"), theme::red600, chips, wide ? 5 : 3));
    }
    if (item.packagingInfo) {
        const PackagingInfo &p = *item.packagingInfo;
        // The unit carries its own leading space, so no trailing space is left when it is absent.
        // Weight and capacity both use it.
        const QString weightUnit = p.weightUnit ? QLatin1Char(' ') + *p.weightUnit : QString();
        // A missing side counts as 0: length 48, no width, height 40 and unit "in" give "48×0×40
        // in".
        const QString dims = asReceived(p.length, QStringLiteral("0")) + QStringLiteral("×") +
                             asReceived(p.width, QStringLiteral("0")) + QStringLiteral("×") +
                             asReceived(p.height, QStringLiteral("0")) +
                             (p.sizeUnit ? QLatin1Char(' ') + *p.sizeUnit : QString());
        layout->addWidget(infoCard(
            QStringLiteral("Packaging Information"), QStringLiteral("inventory_2"), theme::purple600,
            {infoItem(QStringLiteral("category"), QStringLiteral("Type"), detailsOrNA(p.packagingType)),
             infoItem(QStringLiteral("texture"), QStringLiteral("Material"), detailsOrNA(p.packagingMaterial)),
             infoItem(QStringLiteral("business"), QStringLiteral("Owner"), detailsOrNA(p.packagingOwner)),
             infoItem(QStringLiteral("palette"), QStringLiteral("Color"), detailsOrNA(p.packagingColor)),
             infoItem(QStringLiteral("scale"), QStringLiteral("Weight"), asReceived(p.packagingWeight, QStringLiteral("N/A")) + weightUnit),
             infoItem(QStringLiteral("inventory"), QStringLiteral("Capacity"), asReceived(p.packagingCapacity, QStringLiteral("N/A")) + weightUnit),
             infoItem(QStringLiteral("straighten"), QStringLiteral("Dimensions"), dims)},
            perRow));
    }
    if (!item.transloadBookings.empty())
        layout->addWidget(bookingsCard(item.transloadBookings, perRow));
    // Keeps the cards at the top when they are shorter than the visible area, instead of spreading
    // them out.
    layout->addStretch();

    auto *scroll = new QScrollArea;
    // Makes the body follow the width of the scroll area, so the cards widen with the dialog.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(body);
    // Stretch 1 gives the scroll area the height left over by header and footer, which stay in
    // view while the body scrolls.
    outer->addWidget(scroll, 1);

    auto *footer = new QHBoxLayout;
    footer->setContentsMargins(16, 8, 16, 0);
    footer->addStretch();
    auto *closeButton = new QPushButton(QStringLiteral("Close"));
    closeButton->setObjectName(QStringLiteral("detailsClose"));
    closeButton->setMinimumSize(100, 36);
    footer->addWidget(closeButton);
    outer->addLayout(footer);
    // Each handler holds its own copy of onClose, which therefore outlives this function. With the
    // card as context, the connection ends when the card is destroyed.
    QObject::connect(close, &QPushButton::clicked, card, [onClose] { onClose(); });
    QObject::connect(closeButton, &QPushButton::clicked, card, [onClose] { onClose(); });
    return card;
}

// Opens the details for one unit and returns a guarded pointer, which turns null once the dialog
// is destroyed.
QPointer<OverlayDialog> showTransloadDetails(const Datum &item, int windowWidth, int windowHeight)
{
    const bool wide = windowWidth >= 600;
    // The close callback is needed before the dialog exists, so it captures a shared box that is
    // still empty. The box is filled from openDialog below, and a later click reads the dialog
    // from it.
    auto handle = std::make_shared<QPointer<OverlayDialog>>();
    QWidget *card = buildTransloadDetails(item, wide, [handle] { OverlayManager::instance().closeDialog(*handle); });
    // A 600-wide window gives a 480-wide card, and the 850 cap is reached at 970. Below 600 the
    // card takes 95 percent, so 400 gives 380.
    const int width = wide ? std::min(850, windowWidth - 120) : int(windowWidth * 0.95);
    // The floor of 280 takes over for windows narrower than 295, and below 280 the card is wider
    // than the window.
    card->setFixedWidth(std::max(280, width));
    card->setFixedHeight(int(windowHeight * 0.85));
    *handle = OverlayManager::instance().openDialog(card, true);
    return *handle;
}

} // namespace yard

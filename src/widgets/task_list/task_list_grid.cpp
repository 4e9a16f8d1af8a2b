/*
 * Builds the widgets that make up a card's rows: icon-and-text pairs, headers with an optional
 * inspection marker, a yard header with status and booking badges, and a divider. Private helpers
 * make the labels and glyphs, and the public functions arrange them in layouts. Parts are created
 * without a parent and get one through the layout they join; the returned row has none, so the
 * caller must place it or delete it.
 */
#include "widgets/task_list/task_list_grid.h"

#include "controller/yard/section_jumps.h"
#include "widgets/chrome/glyph_label.h"
#include "widgets/chrome/tappable_box.h"
#include "widgets/theme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace yard {

namespace {

ElidedLabel *cellText(const QString &name, const QString &text, theme::TextStyle style)
{
    auto *label = new ElidedLabel(text);
    label->setObjectName(name);
    label->setFont(theme::font(style));
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    theme::setTextColor(label, theme::calendarInk);
    return label;
}

// Must name the same four statuses as widgetBorderColor, or a badge's name and its colour property
// would disagree. The match is exact: "INBOUND" gives "Inbound", while "Inbound" gives "Other".
QString statusBadgeSuffix(const QString &status)
{
    if (status == QLatin1String("AVAILABLE"))
        return QStringLiteral("Available");
    if (status == QLatin1String("INBOUND"))
        return QStringLiteral("Inbound");
    if (status == QLatin1String("OUTBOUND"))
        return QStringLiteral("Outbound");
    if (status == QLatin1String("CALLED"))
        return QStringLiteral("Called");
    return QStringLiteral("Other");
}

// The box is fixed at 2 pixels more than the glyph size each way, so a size of 14 takes 16 by 16
// and spare width goes to the text beside it.
GlyphLabel *cellIcon(const QString &name, const QString &icon, int size, const QColor &color = theme::cardIcon)
{
    auto *glyph = new GlyphLabel(icon, color, size);
    glyph->setObjectName(name);
    glyph->setFixedSize(size + 2, size + 2);
    glyph->setAlignment(Qt::AlignCenter);
    return glyph;
}

QWidget *cell(const QString &iconName, const QString &icon, int gap, const QString &textName, const QString &text)
{
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("rowCell"));
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(gap);
    row->addWidget(cellIcon(iconName, icon, 14));
    row->addWidget(cellText(textName, text, theme::TextStyle::body), 1);
    return box;
}

// The state and the colour's name are also kept as properties, so they can be read from the widget
// without looking at what the glyph paints.
GlyphLabel *statusMarker(bool pending, int size)
{
    auto *marker = cellIcon(QStringLiteral("statusMarker"), QStringLiteral("assignment_turned_in"), size,
                            pending ? theme::markerPending : theme::markerDone);
    marker->setProperty("pending", pending);
    marker->setProperty("markerColor", (pending ? theme::markerPending : theme::markerDone).name());
    marker->setToolTip(pending ? QStringLiteral("Inspection pending") : QStringLiteral("No inspection pending"));
    return marker;
}

} // namespace

// Both cells have the same stretch and share the row. With an empty text2 the second cell is left
// out, icon2 is ignored and the first cell takes the whole width.
QWidget *gridRowTwoColumn(const QString &icon1, const QString &text1, const QString &icon2, const QString &text2)
{
    auto *rowWidget = new QWidget;
    rowWidget->setObjectName(QStringLiteral("gridRowTwoColumn"));
    auto *row = new QHBoxLayout(rowWidget);
    row->setContentsMargins(0, 3, 0, 3);
    row->setSpacing(8);
    row->addWidget(cell(QStringLiteral("rowIcon1"), icon1, 4, QStringLiteral("rowText1"), text1), 1);
    if (!text2.isEmpty())
        row->addWidget(cell(QStringLiteral("rowIcon2"), icon2, 10, QStringLiteral("rowText2"), text2), 1);
    return rowWidget;
}

QWidget *gridRowHeader(const QString &icon, const QString &title, std::optional<bool> status)
{
    auto *rowWidget = new QWidget;
    rowWidget->setObjectName(QStringLiteral("gridRowHeader"));
    auto *row = new QHBoxLayout(rowWidget);
    row->setContentsMargins(0, 0, 0, 4);
    row->setSpacing(8);
    row->addWidget(cellIcon(QStringLiteral("rowHeaderIcon"), icon, 16));
    row->addWidget(cellText(QStringLiteral("rowHeaderTitle"), title, theme::TextStyle::bodyStrong), 1);
    // No value means no marker at all; false still shows one, in the done colour.
    if (status)
        row->addWidget(statusMarker(*status, 14));
    return rowWidget;
}

// From left to right: the icon, a column with the title above the status badge, then the booking
// badge and the marker where given. The column has the stretch, which keeps the last two at the
// right end.
QWidget *gridRowHeaderForYard(const QString &title, std::optional<bool> status, const QString &statusText,
                              const std::optional<QString> &lastBookingNumber,
                              std::function<void(const QString &)> onBookingTap)
{
    auto *rowWidget = new QWidget;
    rowWidget->setObjectName(QStringLiteral("gridRowHeaderForYard"));
    auto *row = new QHBoxLayout(rowWidget);
    row->setContentsMargins(0, 0, 0, 4);
    row->setSpacing(8);
    row->addWidget(cellIcon(QStringLiteral("rowHeaderIcon"), QStringLiteral("inventory_2"), 24));

    auto *column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(cellText(QStringLiteral("rowHeaderTitle"), title, theme::TextStyle::bodyStrong));
    const QColor statusColor = widgetBorderColor(statusText);
    auto *badge = new QLabel(statusText);
    // Named after its status: the style sheet colours each (a card shows one
    // for every row, so by name rather than by a property).
    badge->setObjectName(QStringLiteral("statusBadge") + statusBadgeSuffix(statusText));
    // Plain text, so a status that looks like markup is shown as written.
    badge->setTextFormat(Qt::PlainText);
    badge->setFont(theme::font(theme::TextStyle::small));
    badge->setProperty("statusColor", statusColor.name());
    auto *badgeRow = new QHBoxLayout;
    badgeRow->setContentsMargins(0, 0, 0, 0);
    badgeRow->addWidget(badge);
    badgeRow->addSpacing(8);
    // The stretch takes the spare width, so the badge is not widened to fill the column.
    badgeRow->addStretch(1);
    column->addLayout(badgeRow);
    row->addLayout(column, 1);

    // Only presence is tested: a present but empty number still gets a badge.
    if (lastBookingNumber) {
        auto *booking = new TappableBox;
        booking->setObjectName(QStringLiteral("bookingBadge"));
        QColor blueTint = theme::bookingBlue;
        blueTint.setAlphaF(0.2f);
        booking->setFill(blueTint);
        booking->setOutline(theme::bookingBlue, 1);
        booking->setRadius(12);
        auto *inner = new QHBoxLayout(booking);
        inner->setContentsMargins(6, 2, 6, 2);
        inner->setSpacing(5);
        auto *icon = cellIcon(QStringLiteral("bookingIcon"), QStringLiteral("search"), 15, theme::bookingBlue);
        // The icon, like the number below, lets mouse events through so that a press reaches the
        // box, which holds the tap handler.
        icon->setAttribute(Qt::WA_TransparentForMouseEvents);
        inner->addWidget(icon);
        auto *number = new QLabel(*lastBookingNumber);
        number->setObjectName(QStringLiteral("bookingNumber"));
        number->setTextFormat(Qt::PlainText);
        number->setFont(theme::font(theme::TextStyle::small));
        theme::setTextColor(number, theme::bookingBlue);
        number->setAttribute(Qt::WA_TransparentForMouseEvents);
        inner->addWidget(number);
        // The tap comes after this function has returned, when the referenced parameter may be
        // gone, so the handler captures its own copy.
        const QString text = *lastBookingNumber;
        booking->setOnTap([onBookingTap, text] {
            // A handler from the caller replaces the jump to the yard's booking search; an empty
            // one selects the jump.
            if (onBookingTap)
                onBookingTap(text);
            else
                section_jumps::toYardBookingSearch(text);
        });
        row->addWidget(booking, 0, Qt::AlignVCenter);
    }
    if (status)
        row->addWidget(statusMarker(*status, 15), 0, Qt::AlignVCenter);
    return rowWidget;
}

// A status outside the four, an empty or lower-case one included, gets statusOther. A status added
// here needs its badge name in statusBadgeSuffix as well.
QColor widgetBorderColor(const QString &status)
{
    if (status == QLatin1String("AVAILABLE"))
        return theme::statusAvailable;
    if (status == QLatin1String("INBOUND"))
        return theme::statusInbound;
    if (status == QLatin1String("OUTBOUND"))
        return theme::statusOutbound;
    if (status == QLatin1String("CALLED"))
        return theme::statusCalled;
    return theme::statusOther;
}

// Only the name and the 1-pixel height are set; no frame shape or colour is chosen here.
QWidget *gridRowDivider()
{
    auto *line = new QFrame;
    line->setObjectName(QStringLiteral("gridRowDivider"));
    line->setFixedHeight(1);
    return line;
}

} // namespace yard

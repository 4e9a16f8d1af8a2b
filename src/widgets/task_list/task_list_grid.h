#pragma once

#include "widgets/chrome/elided_label.h"

#include <QColor>
#include <QLabel>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace yard {

// The rows of the cards in the card grids: a header row, a divider, then
// two-column rows. Callers put their own placeholder ("N/A", "--") in place
// of an absent value; these builders never show one of their own.
//
// Object names for tests and style rules: "rowIcon1", "rowText1", "rowIcon2",
// "rowText2" in a two-column row; "rowHeaderIcon", "rowHeaderTitle",
// "statusMarker" (property "pending"), "statusBadge", "bookingBadge" in the
// header rows.

// One cell, or two sharing the width equally when `text2` is not empty.
QWidget *gridRowTwoColumn(const QString &icon1, const QString &text1, const QString &icon2, const QString &text2);

// Icon, bold title and, when `status` is given, a clipboard marker at the
// right end: red when true (something is pending), green when false.
QWidget *gridRowHeader(const QString &icon, const QString &title, std::optional<bool> status);

// The header of a yard or schedule card: the title over a status badge in the
// status colour, a booking badge when `lastBookingNumber` is given (a tap
// hands the number to `onBookingTap`, by default the Yard section's booking search), and
// the marker of gridRowHeader.
QWidget *gridRowHeaderForYard(const QString &title, std::optional<bool> status, const QString &statusText,
                              const std::optional<QString> &lastBookingNumber,
                              std::function<void(const QString &)> onBookingTap = {});

// The colour of an equipment status badge; the whole text, exactly.
QColor widgetBorderColor(const QString &status);

// A thin divider between a card's header and its rows.
QWidget *gridRowDivider();

} // namespace yard

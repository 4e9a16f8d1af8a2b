#pragma once

#include "model/ocean_booking/ocean_booking.h"
#include "model/ocean_booking/transload_booking_inbound_equipment.h"

#include <QColor>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace yard::planning {

// "-" for every missing value of the Planning screens.
QString orDash(const std::optional<QString> &text);
// "MM/dd/yy", or "-" for none.
QString formatDate(const std::optional<QDateTime> &date);
// "MM/dd/yy HH:mm" of a date, or "-".
QString formatDateTime(const std::optional<QDateTime> &date);
// The same for a value kept as the server sent it: a text is read as an
// ISO 8601 date and time, as written (no change of zone); anything else, or
// a text that is no date, gives "-".
QString formatDateTime(const std::optional<boost::json::value> &value);
// The whole part of a quantity; 0 when absent.
qint64 wholePart(const std::optional<JsonNumber> &number);

// The colour of a booking's status: "ACTIVE", "CONFIRMED" green; "PENDING",
// "IN PROGRESS" orange; "COMPLETED" blue; "CANCELLED", "HOLD" red; any
// other (or none) grey. Compared in upper case.
QColor bookingStatusColor(const std::optional<QString> &status);
// The colour of a container's status: "LOADED", "READY" green; "PARTIAL",
// "PENDING", "IN PROGRESS" orange; "EMPTY" grey; "AVAILABLE" blue; "ISSUE",
// "HOLD" red; any other blue-grey.
QColor equipmentStatusColor(const QString &status);
// The colour of a tracing status: "ON HAND", "ARRIVED" green; "IN TRANSIT",
// "ENROUTE" blue; "OUTGATED" purple; "EMPTY", "EMPTIED" teal; "RELEASED"
// cyan; any other blue-grey.
QColor tracingStatusColor(const QString &status);

// The numbers of a booking's transload orders, empty ones left out, joined
// with ", "; "-" when the booking has no transload order.
QString transloadOrderNumbers(const std::vector<std::optional<QString>> &orders);

// How many of `equipment` have this status (compared in upper case).
int countStatus(const std::vector<ocean_booking::BookingEquipment> &equipment, const QString &status);
// The sum of the net weights (absent counts 0).
double netWeight(const std::vector<ocean_booking::BookingEquipment> &equipment);

// A booking's equipment by transload order: the orders' groups first, in
// booking order (an order without a number has none; a later order of the
// same number gives its id), then groups that only equipment names, in order
// of first appearance. Equipment without an order number falls in "No
// Transload Order" (with the order id of its first container).
struct EquipmentGroup
{
    QString title;
    std::optional<QString> transloadOrderId;
    std::vector<ocean_booking::BookingEquipment> equipment;
};
std::vector<EquipmentGroup> groupEquipment(const ocean_booking::Datum &booking);
inline constexpr auto kNoTransloadOrder = "No Transload Order";

// The status an inbound unit shows: its own when it has one; for an empty
// status, from its weights (no weight or none above 0: "Empty"; no billed
// amount: "Partial"; the weight at least the billed amount: "Loaded"; else
// "Partial"); "Empty" when it has none.
QString inboundRowStatus(const TransloadBookingInboundDatum &row);
// The tracing status of a unit, "Unknown" without tracking or status.
QString tracingStatusOf(const TransloadBookingInboundDatum &row);
// Tracing statuses with their counts, in order of first appearance.
std::vector<std::pair<QString, int>> tracingCounts(const std::vector<TransloadBookingInboundDatum> &rows);
// "names - grades", the names alone without grades, "-" without names.
QString commodityText(const TransloadBookingInboundDatum &row);

} // namespace yard::planning

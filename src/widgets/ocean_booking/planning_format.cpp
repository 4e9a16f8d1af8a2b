/*
 * Turns booking, equipment and inbound records into the texts, colours, totals and groups that the
 * Planning widgets show. The functions keep no state and work from their arguments alone. Missing
 * values become a dash, a zero or a fallback colour here, so that callers can pass optional fields
 * straight through. Statuses are compared in capitals, which makes the case of the incoming data
 * irrelevant to colours and counts.
 */
#include "widgets/ocean_booking/planning_format.h"

#include "utils/date_time_utils.h"
#include "utils/json_values.h"
#include "widgets/theme.h"

#include <map>

namespace yard::planning {

namespace {

// Pads with a zero on the left, so 7 gives "07"; a longer number is not cut.
QString twoDigits(int value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// Month first: 5 March 2026 becomes "03/05/26".
QString shortDate(const QDate &date)
{
    // The year without its first two digits ("26" for 2026).
    return twoDigits(date.month()) + QLatin1Char('/') + twoDigits(date.day()) + QLatin1Char('/')
         + QString::number(date.year()).mid(2);
}

} // namespace

// Only an absent text becomes a dash; an empty one is returned as it is.
QString orDash(const std::optional<QString> &text)
{
    return text ? *text : QStringLiteral("-");
}

QString formatDate(const std::optional<QDateTime> &date)
{
    if (!date || !date->isValid())
        return QStringLiteral("-");
    return shortDate(date->date());
}

// Uses the 24-hour clock and the time as the value holds it, with no change of time zone: seven
// minutes past two in the afternoon on 5 March 2026 gives "03/05/26 14:07".
QString formatDateTime(const std::optional<QDateTime> &date)
{
    if (!date || !date->isValid())
        return QStringLiteral("-");
    const QTime time = date->time();
    return shortDate(date->date()) + QLatin1Char(' ') + twoDigits(time.hour()) + QLatin1Char(':')
         + twoDigits(time.minute());
}

// Takes the raw JSON value by way of its text and leaves the rest to the overload above, so text
// that yields no valid date also ends as "-".
QString formatDateTime(const std::optional<boost::json::value> &value)
{
    if (!value || value->is_null())
        return QStringLiteral("-");
    return formatDateTime(DateTimeUtils::fromIsoText(json::displayText(*value)));
}

// Gives 0 for a missing number and also for one that toInt() cannot deliver, so a caller cannot
// tell either from a real zero.
qint64 wholePart(const std::optional<JsonNumber> &number)
{
    if (!number)
        return 0;
    return number->toInt().value_or(0);
}

QColor bookingStatusColor(const std::optional<QString> &status)
{
    const QString s = status.value_or(QString()).toUpper();
    if (s == QLatin1String("ACTIVE") || s == QLatin1String("CONFIRMED"))
        return theme::green600;
    if (s == QLatin1String("PENDING") || s == QLatin1String("IN PROGRESS"))
        return theme::orange600;
    if (s == QLatin1String("COMPLETED"))
        return theme::blue600;
    if (s == QLatin1String("CANCELLED") || s == QLatin1String("HOLD"))
        return theme::red600;
    return theme::grey500;
}

// An unknown or empty status gets blue-grey, which keeps it apart from the plain grey of EMPTY.
QColor equipmentStatusColor(const QString &status)
{
    const QString s = status.toUpper();
    if (s == QLatin1String("LOADED") || s == QLatin1String("READY"))
        return theme::green600;
    if (s == QLatin1String("PARTIAL") || s == QLatin1String("PENDING") || s == QLatin1String("IN PROGRESS"))
        return theme::orange600;
    if (s == QLatin1String("EMPTY"))
        return theme::grey500;
    if (s == QLatin1String("AVAILABLE"))
        return theme::blue600;
    if (s == QLatin1String("ISSUE") || s == QLatin1String("HOLD"))
        return theme::red600;
    return theme::blueGrey500;
}

// Spellings must match apart from case: "Enroute" is blue, but "En Route" with a space falls
// through to blue-grey.
QColor tracingStatusColor(const QString &status)
{
    const QString s = status.toUpper();
    if (s == QLatin1String("ON HAND") || s == QLatin1String("ARRIVED"))
        return theme::green600;
    if (s == QLatin1String("IN TRANSIT") || s == QLatin1String("ENROUTE"))
        return theme::blue600;
    if (s == QLatin1String("OUTGATED"))
        return theme::purple600;
    if (s == QLatin1String("EMPTY") || s == QLatin1String("EMPTIED"))
        return theme::teal600;
    if (s == QLatin1String("RELEASED"))
        return theme::cyan600;
    return theme::blueGrey500;
}

// Absent and empty numbers are skipped, so "A1", nothing and "B2" give "A1, B2" without a stray
// comma.
QString transloadOrderNumbers(const std::vector<std::optional<QString>> &orders)
{
    if (orders.empty())
        return QStringLiteral("-");
    QStringList numbers;
    for (const std::optional<QString> &number : orders)
        if (!number.value_or(QString()).isEmpty())
            numbers << *number;
    return numbers.join(QStringLiteral(", "));
}

// `status` must be given in capitals, because only the record's side is converted; asking for
// "Loaded" would count nothing. Equipment without a status is not counted.
int countStatus(const std::vector<ocean_booking::BookingEquipment> &equipment, const QString &status)
{
    int count = 0;
    for (const auto &e : equipment)
        if (e.equipmentStatus && e.equipmentStatus->toUpper() == status)
            ++count;
    return count;
}

double netWeight(const std::vector<ocean_booking::BookingEquipment> &equipment)
{
    double sum = 0;
    for (const auto &e : equipment)
        if (e.netWeight)
            sum += e.netWeight->toDouble();
    return sum;
}

// Works in two passes: the orders first, so that those without containers still get a group, then
// the equipment. Groups keep the order in which their titles first appear. The map holds positions
// and not pointers, since adding to the vector may move its elements. With orders A and B, and
// containers for B, C and B, the result is A with none, B with two and C with one.
std::vector<EquipmentGroup> groupEquipment(const ocean_booking::Datum &booking)
{
    std::vector<EquipmentGroup> groups;
    std::map<QString, std::size_t> byTitle;
    for (const auto &order : booking.transloadOrders) {
        const QString number = order.transloadOrderNumber.value_or(QString());
        if (number.isEmpty())
            continue;
        const auto found = byTitle.find(number);
        if (found != byTitle.end()) {
            // A repeated order number makes no second group: the first keeps its place and takes
            // the id of the later entry.
            groups[found->second].transloadOrderId = order.transloadOrderId;
            continue;
        }
        // The position is taken before the group is added, when the size equals the index the new
        // group will get.
        byTitle.emplace(number, groups.size());
        groups.push_back(EquipmentGroup{number, order.transloadOrderId, {}});
    }
    for (const auto &e : booking.bookingEquipment) {
        // A container whose number matches no order above starts a group of its own with the order
        // id it carries; those without a number gather under the shared title.
        const QString title = e.transloadOrderNumber ? *e.transloadOrderNumber : QString::fromLatin1(kNoTransloadOrder);
        auto found = byTitle.find(title);
        if (found == byTitle.end()) {
            found = byTitle.emplace(title, groups.size()).first;
            groups.push_back(EquipmentGroup{title, e.transloadOrderId, {}});
        }
        groups[found->second].equipment.push_back(e);
    }
    return groups;
}

// A status with text is passed on unchanged. An absent one means "Empty" whatever the weight, and
// just an empty text leads to the comparison of weights below.
QString inboundRowStatus(const TransloadBookingInboundDatum &row)
{
    if (!row.status)
        return QStringLiteral("Empty");
    if (!row.status->isEmpty())
        return *row.status;
    // Written as "not greater than 0" so that a value that is not a number is also taken as empty,
    // along with zero and negative weights.
    if (!row.currentWeight || !(row.currentWeight->toDouble() > 0))
        return QStringLiteral("Empty");
    if (!row.equipmentTracking || !row.equipmentTracking->billedAmount)
        return QStringLiteral("Partial");
    // Reaching the billed amount is enough: with 1000 billed, a weight of 1000 is "Loaded" and 999
    // is "Partial".
    if (row.currentWeight->toDouble() >= row.equipmentTracking->billedAmount->toDouble())
        return QStringLiteral("Loaded");
    return QStringLiteral("Partial");
}

QString tracingStatusOf(const TransloadBookingInboundDatum &row)
{
    if (!row.equipmentTracking || !row.equipmentTracking->tracingStatus)
        return QStringLiteral("Unknown");
    return *row.equipmentTracking->tracingStatus;
}

// Keeps the statuses in the order they first appear, which a sorted map would lose. Texts are
// compared exactly, so "Arrived", "ARRIVED" and "Arrived" give two entries, with counts 2 and 1.
std::vector<std::pair<QString, int>> tracingCounts(const std::vector<TransloadBookingInboundDatum> &rows)
{
    std::vector<std::pair<QString, int>> counts;
    for (const auto &row : rows) {
        const QString status = tracingStatusOf(row);
        auto found = std::find_if(counts.begin(), counts.end(), [&status](const auto &c) { return c.first == status; });
        if (found == counts.end())
            counts.emplace_back(status, 1);
        else
            ++found->second;
    }
    return counts;
}

// The grade is shown only beside a name: "Corn" with grade "A" gives "Corn - A", and a grade alone
// gives "-".
QString commodityText(const TransloadBookingInboundDatum &row)
{
    if (row.commodityNames.value_or(QString()).isEmpty())
        return QStringLiteral("-");
    if (!row.commodityGrades.value_or(QString()).isEmpty())
        return *row.commodityNames + QStringLiteral(" - ") + *row.commodityGrades;
    return *row.commodityNames;
}

} // namespace yard::planning

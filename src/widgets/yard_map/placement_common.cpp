/*
 * Turns the raw strings and numbers of a placement into what the yard widgets show: a colour for
 * its state or action, local dates and times, and trimmed weights. The date functions differ only
 * in their format and share one strict parse, and a value that cannot be shown becomes kNoValue
 * rather than an error. The location chip sets up its YardPill base once, and setLocation() then
 * changes only the text.
 */
#include "widgets/yard_map/placement_common.h"

#include "utils/date_time_utils.h"
#include "widgets/theme.h"

#include <QLocale>

#include <cmath>

namespace yard {

namespace {

QString formatted(const std::optional<QString> &text, const DateFormat &format)
{
    const std::optional<QDateTime> local = DateTimeUtils::fromUtcStringStrict(text);
    return local ? format.format(*local) : kNoValue.toString();
}

} // namespace

QColor placementStateColor(const QString &state)
{
    return state == QLatin1String("LOADED") ? theme::yardLoaded : theme::yardEmpty;
}

QColor placementActionColor(const Placement &placement)
{
    if (placement.action == QLatin1String("ON_TRUCK"))
        return theme::yardOutgated;
    if (placement.action == QLatin1String("IN_OPERATION"))
        return theme::yardInOperation;
    return placementStateColor(placement.stateDuringPlacement);
}

QString yardDateTime(const std::optional<QString> &text)
{
    return formatted(text, dateFormatAMPM());
}

QString yardDate(const std::optional<QString> &text)
{
    static const DateFormat format(QStringLiteral("dd MMM, yyyy"));
    return formatted(text, format);
}

QString yardTime(const std::optional<QString> &text)
{
    static const DateFormat format(QStringLiteral("hh:mm AP"));
    return formatted(text, format);
}

QString yardWeight(const std::optional<double> &weight)
{
    if (!weight || !std::isfinite(*weight))
        return kNoValue.toString();
    // The locale is fixed, so the trimming below can rely on "." for decimals and "," for groups
    // whatever the user's locale is.
    QString text = QLocale(QLocale::English, QLocale::UnitedStates).toString(*weight, 'f', 3);
    // At most three decimals: the trailing zeros and a bare point go.
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    // -0.0001 rounds to "-0.000" and is trimmed to "-0".
    if (text == QLatin1String("-0"))
        text = QStringLiteral("0");
    return text;
}

LocationChip::LocationChip(const QString &location, QWidget *parent)
    : YardPill(theme::navy, parent)
{
    setObjectName(QStringLiteral("locationChip"));
    setMark(Mark::Icon, QStringLiteral("place"));
    setTint(0.08, 0.15);
    setText(location);
}

} // namespace yard

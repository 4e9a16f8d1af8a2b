#include "utils/date_time_utils.h"

#include <QLocale>
#include <QRegularExpression>

namespace yard {

namespace {

const QLocale &appLocale()
{
    static const QLocale locale(QLocale::English, QLocale::UnitedStates);
    return locale;
}

struct ParsedDate
{
    QDate date;
    QTime time;
    std::optional<int> offsetSeconds; // set when the text names its zone
};

std::optional<ParsedDate> parseIso(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral(
        R"(^(\d{4})-(\d{2})-(\d{2}))"
        R"((?:[Tt ](\d{2}):(\d{2})(?::(\d{2})(?:[.,](\d+))?)?)"
        R"((?: ?([Zz])| ?([+-])(\d{2})(?::?(\d{2}))?)?)?$)"));
    const auto m = pattern.match(text);
    if (!m.hasMatch())
        return std::nullopt;

    ParsedDate parsed;
    parsed.date = QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!parsed.date.isValid())
        return std::nullopt;

    int hour = 0, minute = 0, second = 0, msec = 0;
    if (m.hasCaptured(4)) {
        hour = m.captured(4).toInt();
        minute = m.captured(5).toInt();
        if (m.hasCaptured(6))
            second = m.captured(6).toInt();
        if (m.hasCaptured(7)) {
            // Milliseconds; finer digits are below what a date-time holds.
            const QString fraction = (m.captured(7) + QStringLiteral("00")).left(3);
            msec = fraction.toInt();
        }
    }
    parsed.time = QTime(hour, minute, second, msec);
    if (!parsed.time.isValid())
        return std::nullopt;

    if (m.hasCaptured(8)) {
        parsed.offsetSeconds = 0;
    } else if (m.hasCaptured(9)) {
        const int hours = m.captured(10).toInt();
        const int minutes = m.hasCaptured(11) ? m.captured(11).toInt() : 0;
        if (hours > 23 || minutes > 59)
            return std::nullopt;
        const int sign = m.captured(9) == QLatin1String("-") ? -1 : 1;
        parsed.offsetSeconds = sign * (hours * 3600 + minutes * 60);
    }
    return parsed;
}

// The wall time as local time. A wall time that the clock skips (the hour
// lost when daylight-saving time starts) moves forward by the gap, as the
// clock on the wall does: 02:30 becomes 03:30.
QDateTime localWallTime(const QDate &date, const QTime &time)
{
    QDateTime local(date, time, Qt::LocalTime);
    if (local.isValid())
        return local;
    const QDateTime asUtc(date, time, Qt::UTC);
    const int offsetBefore = asUtc.addDays(-1).toLocalTime().offsetFromUtc();
    return QDateTime::fromMSecsSinceEpoch(asUtc.toMSecsSinceEpoch() - qint64(offsetBefore) * 1000, Qt::LocalTime);
}

std::optional<QDateTime> read(const std::optional<QString> &text, bool zonelessIsUtc)
{
    if (!text || text->isEmpty())
        return std::nullopt;
    const auto parsed = parseIso(*text);
    if (!parsed)
        return std::nullopt;
    if (parsed->offsetSeconds) {
        const QDateTime instant(parsed->date, parsed->time, Qt::OffsetFromUTC, *parsed->offsetSeconds);
        return instant.toLocalTime();
    }
    if (zonelessIsUtc)
        return QDateTime(parsed->date, parsed->time, Qt::UTC).toLocalTime();
    return localWallTime(parsed->date, parsed->time);
}

} // namespace

std::optional<QDateTime> DateTimeUtils::fromUtcString(const std::optional<QString> &text)
{
    return read(text, false);
}

std::optional<QDateTime> DateTimeUtils::fromUtcStringStrict(const std::optional<QString> &text)
{
    return read(text, true);
}

QString DateTimeUtils::toUtcString(const QDateTime &value)
{
    return appLocale().toString(value.toUTC(), QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz'Z'"));
}

DateFormat::DateFormat(QString pattern)
    : m_pattern(std::move(pattern))
{
}

QString DateFormat::format(const QDateTime &value) const
{
    return appLocale().toString(value, m_pattern);
}

QString DateFormat::format(const QDate &value) const
{
    return appLocale().toString(value, m_pattern);
}

const DateFormat &dateFormat()
{
    static const DateFormat format(QStringLiteral("yyyy-MM-dd"));
    return format;
}

const DateFormat &dateFormatAMPM()
{
    // "hh" with an AM/PM marker is the 12-hour clock.
    static const DateFormat format(QStringLiteral("dd MMM, yyyy - hh:mm AP"));
    return format;
}

} // namespace yard

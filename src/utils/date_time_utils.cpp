#include "utils/date_time_utils.h"

#include <QLocale>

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

// Reads digits of `text` from `at`; false when one is missing or not a digit.
bool readDigits(QStringView text, qsizetype &at, int count, int &value)
{
    if (at + count > text.size())
        return false;
    value = 0;
    for (int i = 0; i < count; ++i) {
        const char16_t c = text[at + i].unicode();
        if (c < u'0' || c > u'9')
            return false;
        value = value * 10 + (c - u'0');
    }
    at += count;
    return true;
}

bool readChar(QStringView text, qsizetype &at, QLatin1StringView choices)
{
    if (at < text.size() && choices.contains(text[at])) {
        ++at;
        return true;
    }
    return false;
}

// ISO 8601 as servers write it: "yyyy-MM-dd", optionally followed by
// "THH:mm[:ss[.fraction]]" (T, t or a blank) and a zone ("Z", "+hh",
// "+hh:mm" or "+hhmm", optionally after a blank). Read by hand: replies carry
// thousands of dates.
std::optional<ParsedDate> parseIso(QStringView text)
{
    qsizetype at = 0;
    int year = 0, month = 0, day = 0;
    if (!readDigits(text, at, 4, year) || !readChar(text, at, QLatin1StringView("-"))
        || !readDigits(text, at, 2, month) || !readChar(text, at, QLatin1StringView("-"))
        || !readDigits(text, at, 2, day))
        return std::nullopt;

    ParsedDate parsed;
    parsed.date = QDate(year, month, day);
    if (!parsed.date.isValid())
        return std::nullopt;

    int hour = 0, minute = 0, second = 0, msec = 0;
    if (at < text.size()) {
        if (!readChar(text, at, QLatin1StringView("Tt ")) || !readDigits(text, at, 2, hour)
            || !readChar(text, at, QLatin1StringView(":")) || !readDigits(text, at, 2, minute))
            return std::nullopt;
        if (readChar(text, at, QLatin1StringView(":"))) {
            if (!readDigits(text, at, 2, second))
                return std::nullopt;
            if (readChar(text, at, QLatin1StringView(".,"))) {
                // Milliseconds; finer digits are below what a date-time holds.
                int count = 0;
                while (at < text.size() && text[at].isDigit() && text[at].unicode() < 128) {
                    if (count < 3)
                        msec = msec * 10 + (text[at].unicode() - u'0');
                    ++count;
                    ++at;
                }
                if (count == 0)
                    return std::nullopt;
                for (int i = count; i < 3; ++i)
                    msec *= 10;
            }
        }
        if (at < text.size()) {
            readChar(text, at, QLatin1StringView(" "));
            if (readChar(text, at, QLatin1StringView("Zz"))) {
                parsed.offsetSeconds = 0;
            } else {
                const qsizetype signAt = at;
                if (!readChar(text, at, QLatin1StringView("+-")))
                    return std::nullopt;
                int hours = 0, minutes = 0;
                if (!readDigits(text, at, 2, hours))
                    return std::nullopt;
                if (at < text.size()) {
                    readChar(text, at, QLatin1StringView(":"));
                    if (!readDigits(text, at, 2, minutes))
                        return std::nullopt;
                }
                if (hours > 23 || minutes > 59)
                    return std::nullopt;
                const int sign = text[signAt] == QLatin1Char('-') ? -1 : 1;
                parsed.offsetSeconds = sign * (hours * 3600 + minutes * 60);
            }
            if (at != text.size())
                return std::nullopt;
        }
    }
    parsed.time = QTime(hour, minute, second, msec);
    if (!parsed.time.isValid())
        return std::nullopt;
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

enum class Zone { Local, ZonelessIsUtc, AsWritten };

std::optional<QDateTime> read(const std::optional<QString> &text, Zone zone)
{
    if (!text || text->isEmpty())
        return std::nullopt;
    const auto parsed = parseIso(*text);
    if (!parsed)
        return std::nullopt;
    if (zone == Zone::AsWritten) {
        if (!parsed->offsetSeconds)
            return localWallTime(parsed->date, parsed->time);
        if (*parsed->offsetSeconds == 0)
            return QDateTime(parsed->date, parsed->time, Qt::UTC);
        return QDateTime(parsed->date, parsed->time, Qt::OffsetFromUTC, *parsed->offsetSeconds);
    }
    if (parsed->offsetSeconds) {
        const QDateTime instant(parsed->date, parsed->time, Qt::OffsetFromUTC, *parsed->offsetSeconds);
        return instant.toLocalTime();
    }
    if (zone == Zone::ZonelessIsUtc)
        return QDateTime(parsed->date, parsed->time, Qt::UTC).toLocalTime();
    return localWallTime(parsed->date, parsed->time);
}

} // namespace

std::optional<QDateTime> DateTimeUtils::fromUtcString(const std::optional<QString> &text)
{
    return read(text, Zone::Local);
}

std::optional<QDateTime> DateTimeUtils::fromUtcStringStrict(const std::optional<QString> &text)
{
    return read(text, Zone::ZonelessIsUtc);
}

std::optional<QDateTime> DateTimeUtils::fromIsoText(const std::optional<QString> &text)
{
    return read(text, Zone::AsWritten);
}

QString DateTimeUtils::toIsoText(const QDateTime &value)
{
    return value.toString(Qt::ISODateWithMs);
}

QString DateTimeUtils::toUtcString(const QDateTime &value)
{
    return toIsoText(value.toUTC());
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

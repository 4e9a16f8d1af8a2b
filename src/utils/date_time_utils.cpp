#include "utils/date_time_utils.h"

#include <QLocale>

#include <string_view>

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

// The character at `at` of a text in UTF-16 (QStringView) or in UTF-8 bytes
// (std::string_view): every character the form allows is ASCII, so a byte of
// a UTF-8 sequence never matches one, as the UTF-16 unit it is part of does
// not.
char32_t unitAt(QStringView text, qsizetype at)
{
    return text[at].unicode();
}

char32_t unitAt(std::string_view text, qsizetype at)
{
    return static_cast<unsigned char>(text[std::size_t(at)]);
}

qsizetype lengthOf(QStringView text)
{
    return text.size();
}

qsizetype lengthOf(std::string_view text)
{
    return qsizetype(text.size());
}

bool isAsciiDigit(char32_t c)
{
    return c >= U'0' && c <= U'9';
}

// Reads digits of `text` from `at`; false when one is missing or not a digit.
template <typename Text>
bool readDigits(Text text, qsizetype &at, int count, int &value)
{
    if (at + count > lengthOf(text))
        return false;
    value = 0;
    for (int i = 0; i < count; ++i) {
        const char32_t c = unitAt(text, at + i);
        if (!isAsciiDigit(c))
            return false;
        value = value * 10 + int(c - U'0');
    }
    at += count;
    return true;
}

template <typename Text>
bool readChar(Text text, qsizetype &at, std::string_view choices)
{
    if (at < lengthOf(text) && unitAt(text, at) < 128
        && choices.find(char(unitAt(text, at))) != std::string_view::npos) {
        ++at;
        return true;
    }
    return false;
}

// ISO 8601 as servers write it: "yyyy-MM-dd", optionally followed by
// "THH:mm[:ss[.fraction]]" (T, t or a blank) and a zone ("Z", "+hh",
// "+hh:mm" or "+hhmm", optionally after a blank). Read by hand: replies carry
// thousands of dates.
template <typename Text>
std::optional<ParsedDate> parseIso(Text text)
{
    qsizetype at = 0;
    int year = 0, month = 0, day = 0;
    if (!readDigits(text, at, 4, year) || !readChar(text, at, std::string_view("-"))
        || !readDigits(text, at, 2, month) || !readChar(text, at, std::string_view("-"))
        || !readDigits(text, at, 2, day))
        return std::nullopt;

    ParsedDate parsed;
    parsed.date = QDate(year, month, day);
    if (!parsed.date.isValid())
        return std::nullopt;

    int hour = 0, minute = 0, second = 0, msec = 0;
    if (at < lengthOf(text)) {
        if (!readChar(text, at, std::string_view("Tt ")) || !readDigits(text, at, 2, hour)
            || !readChar(text, at, std::string_view(":")) || !readDigits(text, at, 2, minute))
            return std::nullopt;
        if (readChar(text, at, std::string_view(":"))) {
            if (!readDigits(text, at, 2, second))
                return std::nullopt;
            if (readChar(text, at, std::string_view(".,"))) {
                // Milliseconds; finer digits are below what a date-time holds.
                int count = 0;
                while (at < lengthOf(text) && isAsciiDigit(unitAt(text, at))) {
                    if (count < 3)
                        msec = msec * 10 + int(unitAt(text, at) - U'0');
                    ++count;
                    ++at;
                }
                if (count == 0)
                    return std::nullopt;
                for (int i = count; i < 3; ++i)
                    msec *= 10;
            }
        }
        if (at < lengthOf(text)) {
            readChar(text, at, std::string_view(" "));
            if (readChar(text, at, std::string_view("Zz"))) {
                parsed.offsetSeconds = 0;
            } else {
                const qsizetype signAt = at;
                if (!readChar(text, at, std::string_view("+-")))
                    return std::nullopt;
                int hours = 0, minutes = 0;
                if (!readDigits(text, at, 2, hours))
                    return std::nullopt;
                if (at < lengthOf(text)) {
                    readChar(text, at, std::string_view(":"));
                    if (!readDigits(text, at, 2, minutes))
                        return std::nullopt;
                }
                if (hours > 23 || minutes > 59)
                    return std::nullopt;
                const int sign = unitAt(text, signAt) == U'-' ? -1 : 1;
                parsed.offsetSeconds = sign * (hours * 3600 + minutes * 60);
            }
            if (at != lengthOf(text))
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

template <typename Text>
std::optional<QDateTime> read(Text text, Zone zone)
{
    if (lengthOf(text) == 0)
        return std::nullopt;
    const auto parsed = parseIso(text);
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
    if (!text)
        return std::nullopt;
    return read(QStringView(*text), Zone::Local);
}

std::optional<QDateTime> DateTimeUtils::fromUtcText(std::string_view utf8)
{
    return read(utf8, Zone::Local);
}

std::optional<QDateTime> DateTimeUtils::fromUtcStringStrict(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    return read(QStringView(*text), Zone::ZonelessIsUtc);
}

std::optional<QDateTime> DateTimeUtils::fromIsoText(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    return read(QStringView(*text), Zone::AsWritten);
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

#include "utils/date_time_utils.h"
#include "utils/thread_table.h"

#include <QLocale>

#include <algorithm>
#include <cstring>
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

// The dates read on this thread while a RepeatedDatesScope is alive, by
// their text; an entry of an earlier scope is stale.
class RepeatedDates
{
public:
    int depth = 0;
    quint64 scope = 0;

    std::optional<QDateTime> dateOf(std::string_view utf8)
    {
        const std::size_t size = utf8.size();
        if (size == 0 || size > kLongest)
            return read(utf8, Zone::Local);
        Entry &entry = m_entries[slot(utf8)];
        if (entry.scope == scope && entry.size == size && std::memcmp(entry.bytes, utf8.data(), size) == 0)
            return entry.value;
        entry.value = read(utf8, Zone::Local);
        entry.scope = scope;
        entry.size = quint8(size);
        std::memcpy(entry.bytes, utf8.data(), size);
        return entry.value;
    }

private:
    // Dates of one reply differ in their day and time: a hash of the text's
    // first and last sixteen bytes tells them apart.
    static std::size_t slot(std::string_view utf8)
    {
        const std::size_t size = utf8.size();
        quint64 a = 0, b = 0, c = 0, d = 0;
        if (size >= 16) {
            std::memcpy(&a, utf8.data(), 8);
            std::memcpy(&b, utf8.data() + 8, 8);
            std::memcpy(&c, utf8.data() + size - 16, 8);
            std::memcpy(&d, utf8.data() + size - 8, 8);
        } else {
            std::memcpy(&a, utf8.data(), std::min<std::size_t>(size, 8));
            if (size > 8)
                std::memcpy(&b, utf8.data() + 8, size - 8);
        }
        quint64 hash = (a * 0x9E3779B97F4A7C15ull) ^ (b * 0xC2B2AE3D27D4EB4Full) ^ (c * 0x165667B19E3779F9ull)
                       ^ ((d + size) * 0xD6E8FEB86659FD93ull);
        hash ^= hash >> 29;
        hash *= 0x94D049BB133111EBull;
        return std::size_t(hash >> (64 - kSlotBits));
    }

    static constexpr std::size_t kLongest = 40;
    static constexpr int kSlotBits = 6;
    struct Entry
    {
        quint64 scope = 0; // 0: unused (scopes count from 1)
        quint8 size = 0;
        char bytes[kLongest];
        std::optional<QDateTime> value;
    };
    Entry m_entries[std::size_t(1) << kSlotBits];
};

RepeatedDates *repeatedDates()
{
    return threadTable<RepeatedDates>();
}

// The UnreadDatesScopes alive on this thread.
thread_local int t_unreadDates = 0;

} // namespace

RepeatedDatesScope::RepeatedDatesScope()
{
    RepeatedDates *dates = repeatedDates();
    if (dates && dates->depth++ == 0)
        ++dates->scope;
}

RepeatedDatesScope::~RepeatedDatesScope()
{
    if (RepeatedDates *dates = repeatedDates())
        --dates->depth;
}

UnreadDatesScope::UnreadDatesScope()
{
    ++t_unreadDates;
}

UnreadDatesScope::~UnreadDatesScope()
{
    --t_unreadDates;
}

std::optional<QDateTime> DateTimeUtils::fromUtcString(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    return read(QStringView(*text), Zone::Local);
}

std::optional<QDateTime> DateTimeUtils::fromUtcText(std::string_view utf8)
{
    if (t_unreadDates > 0)
        return std::nullopt;
    RepeatedDates *dates = repeatedDates();
    if (dates && dates->depth > 0)
        return dates->dateOf(utf8);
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

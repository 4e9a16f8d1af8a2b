#include "model/record_fields.h"

namespace yard::records {

namespace {

// The value of `count` digits at `at`, or -1 when one is not a digit.
int digits(QStringView text, qsizetype at, int count)
{
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const QChar c = text[at + i];
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

} // namespace

std::optional<QDateTime> utcDateFastPath(QStringView text)
{
    // 2024-03-05T14:07:00Z, optionally with a fraction before the Z.
    constexpr qsizetype kBase = 19;
    if (text.size() < kBase + 1 || text.back() != QLatin1Char('Z'))
        return std::nullopt;
    if (text[4] != QLatin1Char('-') || text[7] != QLatin1Char('-') || text[10] != QLatin1Char('T')
        || text[13] != QLatin1Char(':') || text[16] != QLatin1Char(':'))
        return std::nullopt;
    const int year = digits(text, 0, 4);
    const int month = digits(text, 5, 2);
    const int day = digits(text, 8, 2);
    const int hour = digits(text, 11, 2);
    const int minute = digits(text, 14, 2);
    const int second = digits(text, 17, 2);
    if (year < 0 || month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0)
        return std::nullopt;

    int msec = 0;
    const qsizetype fractionDigits = text.size() - kBase - 2; // without the dot and the Z
    if (text.size() > kBase + 1) {
        if (text[kBase] != QLatin1Char('.') || fractionDigits < 1)
            return std::nullopt;
        // Milliseconds; finer digits are below what a date-time holds.
        for (qsizetype i = 0; i < fractionDigits; ++i) {
            const QChar c = text[kBase + 1 + i];
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return std::nullopt;
            if (i < 3)
                msec = msec * 10 + (c.unicode() - u'0');
        }
        for (qsizetype i = fractionDigits; i < 3; ++i)
            msec *= 10;
    }

    const QDate date(year, month, day);
    const QTime time(hour, minute, second, msec);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time, Qt::UTC).toLocalTime();
}

} // namespace yard::records

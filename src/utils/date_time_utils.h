#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include <optional>
#include <string_view>

namespace yard {

// Conversions between the server's ISO 8601 date texts and local time.
// Accepted form: yyyy-MM-dd, optionally followed by "T" or a blank and
// HH:mm[:ss[.fraction]], optionally followed by "Z" or an offset (+05:00,
// +0500, +05). The readers never throw: what does not parse is none.
class DateTimeUtils
{
public:
    // A text with a zone gives that instant in local time; a text without
    // one is read as local time, as written.
    static std::optional<QDateTime> fromUtcString(const std::optional<QString> &text);
    // The same from the text's UTF-8 bytes (as a reply holds it).
    static std::optional<QDateTime> fromUtcText(std::string_view utf8);
    // Like fromUtcString, but a text without a zone is read as UTC.
    static std::optional<QDateTime> fromUtcStringStrict(const std::optional<QString> &text);
    // The date as written: in UTC for "Z", at its offset for one, local
    // time without a zone.
    static std::optional<QDateTime> fromIsoText(const std::optional<QString> &text);

    // The one date writer: yyyy-MM-ddTHH:mm:ss.zzz followed by the value's
    // zone ("Z" for UTC, "+hh:mm" for an offset, nothing for local time); an
    // invalid date gives "".
    static QString toIsoText(const QDateTime &value);
    // The value in UTC as yyyy-MM-ddTHH:mm:ss.zzzZ.
    static QString toUtcString(const QDateTime &value);
};

// While one is alive on a thread, fromUtcText gives a date text it has read
// before on that thread the value it gave then, without converting it to
// local time again: a reply repeats its dates (a day's schedule, a cut-off)
// and the conversion is the dear part of reading one. Readers of a whole
// reply hold one; the local time zone does not change while a reply is
// read, and the dates kept are forgotten when the outermost one ends.
class RepeatedDatesScope
{
public:
    RepeatedDatesScope();
    ~RepeatedDatesScope();
    RepeatedDatesScope(const RepeatedDatesScope &) = delete;
    RepeatedDatesScope &operator=(const RepeatedDatesScope &) = delete;
};

// While one is alive on a thread, fromUtcText reads no date there and gives
// none: for a reader that reads a record only to check it (a date text never
// fails a record) and keeps few of its dates, which it reads outside one.
class UnreadDatesScope
{
public:
    UnreadDatesScope();
    ~UnreadDatesScope();
    UnreadDatesScope(const UnreadDatesScope &) = delete;
    UnreadDatesScope &operator=(const UnreadDatesScope &) = delete;
};

// A date formatter in the application's locale (English, United States).
// It prints the wall time of the value it is given, without converting it.
class DateFormat
{
public:
    explicit DateFormat(QString pattern);
    QString pattern() const { return m_pattern; }
    QString format(const QDateTime &value) const;
    QString format(const QDate &value) const;

private:
    QString m_pattern;
};

// "yyyy-MM-dd": 2024-03-05.
const DateFormat &dateFormat();
// "dd MMM, yyyy - hh:mm a": 05 Mar, 2024 - 02:07 PM.
const DateFormat &dateFormatAMPM();

} // namespace yard

// Server date texts to local time and back, and the two display formats.
// Runs twice: in the machine's zone and in America/New_York, where the cases
// around the daylight-saving changes apply.
#include "utils/date_time_utils.h"

#include <QTest>
#include <QTimeZone>

#include <optional>

using namespace yard;

// Registers the optional string with Qt's meta-type system, so that it can be a column type for
// addColumn and be read back with QFETCH. The macro has to stand outside any namespace and ahead
// of the first use of the type as a column.
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// An exact match on the zone id. Another zone with similar rules, such as America/Detroit, gives
// false, and the two New York tests then skip themselves.
bool inNewYork()
{
    return QTimeZone::systemTimeZoneId() == "America/New_York";
}

// Builds an expected instant that is the same in whichever zone the tests run. Months count from
// 1, and seconds and milliseconds may be left out.
QDateTime utc(int y, int mo, int d, int h, int mi, int s = 0, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::UTC);
}

// Takes the fields as wall time in the zone of the running process, so the instant behind the
// value differs between zones while its date and time fields do not.
QDateTime local(int y, int mo, int d, int h, int mi, int s = 0, int ms = 0)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms), Qt::LocalTime);
}

} // namespace

// Qt Test finds the private slots through the meta-object and runs them in turn. A slot with a
// partner ending in _data runs once for each row that the partner adds; the two New York slots
// have no partner and run once. The names must match exactly, or a test gets no rows.
class TestDateUtils : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsInstantsWithAZone_data();
    void readsInstantsWithAZone();
    void zonelessTextIsLocalOrUtc_data();
    void zonelessTextIsLocalOrUtc();
    void unreadableTextsAreNone_data();
    void unreadableTextsAreNone();
    void writesUtc_data();
    void writesUtc();
    void formats_data();
    void formats();

    void newYorkExamples();
    void newYorkDaylightSavingChanges();
};

// Each row pairs a text that names its zone with the one instant it must give. The expected value
// is in UTC, so the rows hold in any zone of the machine.
void TestDateUtils::readsInstantsWithAZone_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDateTime>("instant");
    QTest::addRow("Z") << "2024-03-05T14:07:00Z" << utc(2024, 3, 5, 14, 7);
    QTest::addRow("lower-case z") << "2024-03-05T14:07:00z" << utc(2024, 3, 5, 14, 7);
    QTest::addRow("blank before Z") << "2024-03-05 14:07:00 Z" << utc(2024, 3, 5, 14, 7);
    QTest::addRow("milliseconds") << "2024-03-05T14:07:00.250Z" << utc(2024, 3, 5, 14, 7, 0, 250);
    // Digits past the third are cut off, not rounded: .250999 gives 250 ms, where rounding would
    // give 251.
    QTest::addRow("microseconds") << "2024-03-05T14:07:00.250999Z" << utc(2024, 3, 5, 14, 7, 0, 250);
    // The digits are a decimal fraction, not a count of milliseconds, so .5 is 500 ms and not 5.
    QTest::addRow("one fraction digit") << "2024-03-05T14:07:00.5Z" << utc(2024, 3, 5, 14, 7, 0, 500);
    QTest::addRow("comma fraction") << "2024-03-05T14:07:00,5Z" << utc(2024, 3, 5, 14, 7, 0, 500);
    QTest::addRow("no seconds") << "2024-03-05T14:07Z" << utc(2024, 3, 5, 14, 7);
    // The offset is taken away to reach UTC: 19:07 less 5 hours is 14:07. With a minus offset the
    // hours are added, as in the next row.
    QTest::addRow("plus offset") << "2024-03-05T19:07:00+05:00" << utc(2024, 3, 5, 14, 7);
    QTest::addRow("minus offset") << "2024-03-05T09:07:00-05:00" << utc(2024, 3, 5, 14, 7);
    // The minutes of the offset count too: 19:37 less 5:30 is 14:07.
    QTest::addRow("offset without colon") << "2024-03-05T19:37:00+0530" << utc(2024, 3, 5, 14, 7);
    QTest::addRow("hours-only offset") << "2024-03-05T16:07:00+02" << utc(2024, 3, 5, 14, 7);
    // 23:30 plus 5 hours is 28:30, which is 04:30 on the next day, so the date has to carry over.
    QTest::addRow("offset crosses the day") << "2024-03-05T23:30:00-05:00" << utc(2024, 3, 6, 4, 30);
    QTest::addRow("blank separator") << "2024-03-05 14:07:00Z" << utc(2024, 3, 5, 14, 7);
}

void TestDateUtils::readsInstantsWithAZone()
{
    QFETCH(QString, text);
    QFETCH(QDateTime, instant);
    // With a zone in the text both readers must agree, so one loop checks them through function
    // pointers. The braced list compiles only while the two functions have the same signature.
    for (const auto &read : {&DateTimeUtils::fromUtcString, &DateTimeUtils::fromUtcStringStrict}) {
        const auto value = read(text);
        // QVERIFY leaves the test function on failure, so the lines below never dereference an
        // empty result.
        QVERIFY(value);
        // The epoch comparison below can't tell a UTC value from a local one for the same instant,
        // so the time spec is checked by itself.
        QCOMPARE(value->timeSpec(), Qt::LocalTime);
        QCOMPARE(value->toMSecsSinceEpoch(), instant.toMSecsSinceEpoch());
    }
    // The same read from a reply's UTF-8 bytes.
    const std::string utf8 = text.toStdString();
    const auto fromBytes = DateTimeUtils::fromUtcText(utf8);
    QVERIFY(fromBytes);
    QCOMPARE(fromBytes->timeSpec(), Qt::LocalTime);
    QCOMPARE(fromBytes->toMSecsSinceEpoch(), instant.toMSecsSinceEpoch());
}

// The expected value is held as a bare date and time because the test reads the same fields twice,
// once as local time and once as UTC.
void TestDateUtils::zonelessTextIsLocalOrUtc_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QTime>("time");
    QTest::addRow("date and time") << "2024-03-05T14:07:00" << QDate(2024, 3, 5) << QTime(14, 7);
    QTest::addRow("blank separator") << "2024-03-05 14:07:09" << QDate(2024, 3, 5) << QTime(14, 7, 9);
    QTest::addRow("fraction") << "2024-03-05T14:07:09.123456" << QDate(2024, 3, 5) << QTime(14, 7, 9, 123);
    // A date without a time means midnight at its start.
    QTest::addRow("date only") << "2024-03-05" << QDate(2024, 3, 5) << QTime(0, 0);
    QTest::addRow("leap day") << "2024-02-29T23:59:59" << QDate(2024, 2, 29) << QTime(23, 59, 59);
}

void TestDateUtils::zonelessTextIsLocalOrUtc()
{
    QFETCH(QString, text);
    QFETCH(QDate, date);
    QFETCH(QTime, time);
    // Read as written, local time, no shift.
    const auto asLocal = DateTimeUtils::fromUtcString(text);
    QVERIFY(asLocal);
    QCOMPARE(asLocal->timeSpec(), Qt::LocalTime);
    QCOMPARE(asLocal->date(), date);
    // Holds only where the machine's zone does not skip the written wall time. The rows stay clear
    // of the New York changes.
    QCOMPARE(asLocal->time(), time);
    const std::string utf8 = text.toStdString();
    QCOMPARE(DateTimeUtils::fromUtcText(utf8), asLocal);
    // Strict: the written fields are UTC.
    const auto strict = DateTimeUtils::fromUtcStringStrict(text);
    QVERIFY(strict);
    QCOMPARE(strict->timeSpec(), Qt::LocalTime);
    // In a zone five hours behind UTC, 14:07 read strictly shows as 09:07 local, while the reader
    // above keeps 14:07.
    QCOMPARE(strict->toMSecsSinceEpoch(), QDateTime(date, time, Qt::UTC).toMSecsSinceEpoch());
}

// The column is optional so that a missing text and an empty one can be separate rows.
void TestDateUtils::unreadableTextsAreNone_data()
{
    QTest::addColumn<std::optional<QString>>("text");
    QTest::addRow("none") << std::optional<QString>();
    QTest::addRow("empty") << std::optional<QString>(QString());
    QTest::addRow("words") << std::optional<QString>(QStringLiteral("not a date"));
    QTest::addRow("month 13") << std::optional<QString>(QStringLiteral("2024-13-01"));
    // 2024 is a leap year, but its February still ends on the 29th. A reader that rolled over to 1
    // March would fail here.
    QTest::addRow("30 February") << std::optional<QString>(QStringLiteral("2024-02-30T10:00:00Z"));
    QTest::addRow("hour 25") << std::optional<QString>(QStringLiteral("2024-03-05T25:00:00"));
    QTest::addRow("US order") << std::optional<QString>(QStringLiteral("03/05/2024"));
    QTest::addRow("trailing text") << std::optional<QString>(QStringLiteral("2024-03-05T14:07:00Zabc"));
    QTest::addRow("leading blank") << std::optional<QString>(QStringLiteral(" 2024-03-05"));
    // A bare date is readable, but a zone may only follow a time.
    QTest::addRow("zone without time") << std::optional<QString>(QStringLiteral("2024-03-05Z"));
    QTest::addRow("bad offset") << std::optional<QString>(QStringLiteral("2024-03-05T14:07:00+25:00"));
    QTest::addRow("fraction without digits") << std::optional<QString>(QStringLiteral("2024-03-05T14:07:00.Z"));
    QTest::addRow("offset colon without minutes") << std::optional<QString>(QStringLiteral("2024-03-05T14:07:00+05:"));
    // A blank is accepted before Z, yet not at the end of the text.
    QTest::addRow("trailing blank") << std::optional<QString>(QStringLiteral("2024-03-05T14:07:00 "));
    QTest::addRow("hour only") << std::optional<QString>(QStringLiteral("2024-03-05T14"));
    QTest::addRow("one-digit month") << std::optional<QString>(QStringLiteral("2024-3-05T14:07:00Z"));
    // U+0660 is a zero in Unicode's decimal digits, so a digit test that is not limited to ASCII
    // would let it through.
    QTest::addRow("Arabic-Indic digits") << std::optional<QString>(QString::fromUtf8("2024-03-05T14:07:0\u0660Z"));
}

void TestDateUtils::unreadableTextsAreNone()
{
    QFETCH(std::optional<QString>, text);
    QVERIFY(!DateTimeUtils::fromUtcString(text));
    QVERIFY(!DateTimeUtils::fromUtcStringStrict(text));
    // A missing text becomes an empty one here, so the "none" and "empty" rows give the byte
    // reader the same input.
    const std::string utf8 = text.value_or(QString()).toStdString();
    QVERIFY(!DateTimeUtils::fromUtcText(utf8));
}

void TestDateUtils::writesUtc_data()
{
    QTest::addColumn<QDateTime>("value");
    QTest::addColumn<QString>("text");
    QTest::addRow("utc value") << utc(2024, 3, 5, 14, 7) << "2024-03-05T14:07:00.000Z";
    QTest::addRow("milliseconds") << utc(2024, 12, 31, 23, 59, 59, 7) << "2024-12-31T23:59:59.007Z";
    // 09:07 at five hours behind UTC is 14:07 UTC.
    QTest::addRow("offset value") << QDateTime(QDate(2024, 3, 5), QTime(9, 7), Qt::OffsetFromUTC, -5 * 3600)
                                  << "2024-03-05T14:07:00.000Z";
    // The local fields depend on the machine's zone, but the written text must not.
    QTest::addRow("local value") << utc(2025, 7, 1, 4, 0).toLocalTime() << "2025-07-01T04:00:00.000Z";
    QTest::addRow("early year") << utc(999, 1, 2, 3, 4) << "0999-01-02T03:04:00.000Z";
}

void TestDateUtils::writesUtc()
{
    QFETCH(QDateTime, value);
    QFETCH(QString, text);
    QCOMPARE(DateTimeUtils::toUtcString(value), text);
    // And back to the same instant.
    QCOMPARE(DateTimeUtils::fromUtcString(text)->toMSecsSinceEpoch(), value.toMSecsSinceEpoch());
}

void TestDateUtils::formats_data()
{
    QTest::addColumn<QDateTime>("value");
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("dateAndTime");
    QTest::addRow("afternoon") << local(2024, 3, 5, 14, 7) << "2024-03-05" << "05 Mar, 2024 - 02:07 PM";
    // The hour after midnight is written as 12 AM and the hour after noon as 12 PM, never as 00.
    // Later hours drop by 12, so 14:07 is 02:07 PM.
    QTest::addRow("just after midnight") << local(2025, 1, 1, 0, 5) << "2025-01-01" << "01 Jan, 2025 - 12:05 AM";
    QTest::addRow("just after noon") << local(2025, 1, 1, 12, 30) << "2025-01-01" << "01 Jan, 2025 - 12:30 PM";
    QTest::addRow("before noon") << local(2025, 9, 30, 11, 59) << "2025-09-30" << "30 Sep, 2025 - 11:59 AM";
    QTest::addRow("late evening") << local(2025, 12, 31, 23, 1) << "2025-12-31" << "31 Dec, 2025 - 11:01 PM";
    // The formatters print the wall time they are given, without converting.
    QTest::addRow("utc value") << utc(2024, 5, 6, 7, 8) << "2024-05-06" << "06 May, 2024 - 07:08 AM";
}

void TestDateUtils::formats()
{
    QFETCH(QDateTime, value);
    QFETCH(QString, date);
    QFETCH(QString, dateAndTime);
    QCOMPARE(dateFormat().format(value), date);
    // A bare date must print the same as a full date and time on that day.
    QCOMPARE(dateFormat().format(value.date()), date);
    QCOMPARE(dateFormatAMPM().format(value), dateAndTime);
    QCOMPARE(dateFormat().pattern(), QStringLiteral("yyyy-MM-dd"));
}

void TestDateUtils::newYorkExamples()
{
    if (!inNewYork())
        QSKIP("runs with TZ=America/New_York");
    // Five hours behind UTC in March before the change.
    const auto withZ = DateTimeUtils::fromUtcString(QStringLiteral("2024-03-05T14:07:00Z"));
    QCOMPARE(withZ->time(), QTime(9, 7));
    QCOMPARE(withZ->date(), QDate(2024, 3, 5));
    const auto withoutZ = DateTimeUtils::fromUtcString(QStringLiteral("2024-03-05T14:07:00"));
    QCOMPARE(withoutZ->time(), QTime(14, 7));
    // The strict reader gives 09:07 for both texts: with no zone written it assumes the UTC that Z
    // spells out.
    for (const char *text : {"2024-03-05T14:07:00Z", "2024-03-05T14:07:00"})
        QCOMPARE(DateTimeUtils::fromUtcStringStrict(QString::fromLatin1(text))->time(), QTime(9, 7));
    QCOMPARE(DateTimeUtils::toUtcString(local(2024, 3, 5, 9, 7)), QStringLiteral("2024-03-05T14:07:00.000Z"));
    // A UTC instant late in the day is the previous day here.
    const auto evening = DateTimeUtils::fromUtcString(QStringLiteral("2024-07-01T02:30:00Z"));
    // New York is four hours behind in July, so 02:30 UTC on 1 July is 22:30 on 30 June.
    QCOMPARE(evening->date(), QDate(2024, 6, 30));
    QCOMPARE(evening->time(), QTime(22, 30));
    QCOMPARE(dateFormat().format(*evening), QStringLiteral("2024-06-30"));
    QCOMPARE(dateFormatAMPM().format(*evening), QStringLiteral("30 Jun, 2024 - 10:30 PM"));
}

void TestDateUtils::newYorkDaylightSavingChanges()
{
    if (!inNewYork())
        QSKIP("runs with TZ=America/New_York");
    // Spring forward, 10 March 2024: 02:00 EST becomes 03:00 EDT.
    const auto beforeSpring = DateTimeUtils::fromUtcString(QStringLiteral("2024-03-10T06:59:00Z"));
    // 06:59 UTC less 5 hours is 01:59. One minute later the offset is 4 hours, so 07:00 UTC shows
    // as 03:00.
    QCOMPARE(beforeSpring->time(), QTime(1, 59));
    QCOMPARE(beforeSpring->offsetFromUtc(), -5 * 3600);
    const auto afterSpring = DateTimeUtils::fromUtcString(QStringLiteral("2024-03-10T07:00:00Z"));
    QCOMPARE(afterSpring->time(), QTime(3, 0));
    QCOMPARE(afterSpring->offsetFromUtc(), -4 * 3600);
    // A wall time the clock skips moves on by the lost hour.
    const auto skipped = DateTimeUtils::fromUtcString(QStringLiteral("2024-03-10T02:30:00"));
    QVERIFY(skipped && skipped->isValid());
    // The missing 02:30 is taken with the offset before the change: 02:30 plus 5 hours is 07:30
    // UTC, which the clock shows as 03:30. It is the same instant as a written 03:30.
    QCOMPARE(skipped->time(), QTime(3, 30));
    QCOMPARE(DateTimeUtils::toUtcString(*skipped), QStringLiteral("2024-03-10T07:30:00.000Z"));
    // Wall times on either side of the gap stay as written.
    QCOMPARE(DateTimeUtils::fromUtcString(QStringLiteral("2024-03-10T01:30:00"))->offsetFromUtc(), -5 * 3600);
    QCOMPARE(DateTimeUtils::fromUtcString(QStringLiteral("2024-03-10T03:30:00"))->offsetFromUtc(), -4 * 3600);
    // Strict reading across the change.
    QCOMPARE(DateTimeUtils::fromUtcStringStrict(QStringLiteral("2024-03-10T07:30:00"))->time(), QTime(3, 30));

    // Fall back, 3 November 2024: 01:00-02:00 happens twice.
    const auto firstPass = DateTimeUtils::fromUtcString(QStringLiteral("2024-11-03T05:30:00Z"));
    QCOMPARE(firstPass->time(), QTime(1, 30));
    QCOMPARE(firstPass->offsetFromUtc(), -4 * 3600);
    const auto secondPass = DateTimeUtils::fromUtcString(QStringLiteral("2024-11-03T06:30:00Z"));
    // Same wall time as the first pass, one hour later. Only the offset tells the two apart.
    QCOMPARE(secondPass->time(), QTime(1, 30));
    QCOMPARE(secondPass->offsetFromUtc(), -5 * 3600);
    // Both instants survive the round trip.
    QCOMPARE(DateTimeUtils::toUtcString(*firstPass), QStringLiteral("2024-11-03T05:30:00.000Z"));
    QCOMPARE(DateTimeUtils::toUtcString(*secondPass), QStringLiteral("2024-11-03T06:30:00.000Z"));
    // The display format carries no offset, so both passes would print this same text.
    QCOMPARE(dateFormatAMPM().format(*secondPass), QStringLiteral("03 Nov, 2024 - 01:30 AM"));
    // A zoneless wall time in the repeated hour is still read as written.
    const auto repeated = DateTimeUtils::fromUtcString(QStringLiteral("2024-11-03T01:30:00"));
    // The offset is left unchecked, so either of the two passes meets these checks.
    QCOMPARE(repeated->time(), QTime(1, 30));
    QCOMPARE(repeated->date(), QDate(2024, 11, 3));
    // Whole days across a change stay whole local days.
    const auto day = DateTimeUtils::fromUtcString(QStringLiteral("2024-11-03"));
    QCOMPARE(dateFormat().format(*day), QStringLiteral("2024-11-03"));
    // Midnight on the 3rd is still four hours behind UTC, and midnight on the 4th is five hours
    // behind. The local day between them lasts 25 hours.
    QCOMPARE(DateTimeUtils::toUtcString(*day), QStringLiteral("2024-11-03T04:00:00.000Z"));
    QCOMPARE(DateTimeUtils::toUtcString(*DateTimeUtils::fromUtcString(QStringLiteral("2024-11-04"))),
             QStringLiteral("2024-11-04T05:00:00.000Z"));
}

// Runs the tests on a QCoreApplication, so no display is needed. The moc include has to follow the
// class, because Q_OBJECT is used in a .cpp file and the generated code needs the full definition.
QTEST_GUILESS_MAIN(TestDateUtils)
#include "tst_date_utils.moc"

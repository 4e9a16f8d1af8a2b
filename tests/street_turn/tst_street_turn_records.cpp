// The street-turn records: a request keeps nine keys, reads texts and bools
// strictly and its dates leniently; a page is an object with a data list or
// a bare list, counted by its whole totalCount or its rows; and the rules a
// request answers (customer shown, not empty, deadline passed).

#include "model/street_turn/street_turn_request.h"
#include "utils/clock.h"
#include "utils/json.h"
#include "utils/json_values.h"

#include "record_round_trip.h"
#include "time_zone.h"

#include <QScopeGuard>
#include <QTest>

using namespace yard;
using yard::test::roundTripOf;

namespace {

// Maps the family name used in the data rows to the read-and-write pair of a record type. The
// names must match the "family" column exactly. The table is built on first use and shared by the
// tests that read through it.
const test::RecordFamilies &families()
{
    static const test::RecordFamilies all = {
        {"Request", roundTripOf<StreetTurnRequest>()},
        {"Page", roundTripOf<StreetTurnPage>()},
    };
    return all;
}

// Every key of a request as the server sends it.
const QByteArray kFullRequest = R"({"id":"ST-1","equipmentId":"eq-1","equipmentNumber":"MSCU5201001",
  "equipmentType":"CONTAINER","equipmentSize":"40HC","equipmentStatus":"EMPTY","tracingStatus":"IN YARD",
  "inboundCustomer":"Halvorsen Polymers","currentCustomer":"Bayline Resins","shippingLine":"MSC",
  "deadlineDate":"2026-11-20T08:00:00.000","ingateDate":"2026-11-02T07:15:00.000","streetTurnDate":null,
  "streetTurnConfirmed":false,"status":"PENDING","requestedBy":"Bayline","requestDate":"2026-11-01T10:00:00.000",
  "confirmedBy":null,"confirmedDate":null})";

// The nine kept keys of it.
const QByteArray kFullRequestWritten = R"({"equipmentId":"eq-1","equipmentNumber":"MSCU5201001",
  "equipmentSize":"40HC","equipmentStatus":"EMPTY","inboundCustomer":"Halvorsen Polymers",
  "currentCustomer":"Bayline Resins","shippingLine":"MSC","deadlineDate":"2026-11-20T08:00:00.000",
  "ingateDate":"2026-11-02T07:15:00.000"})";

// Absent values are written as null and their keys are kept, so a request written from nothing
// still has its nine keys. It also serves as the expected row for an empty object inside a page.
const QByteArray kEmptyRequestWritten = R"({"equipmentId":null,"equipmentNumber":null,"equipmentSize":null,
  "equipmentStatus":null,"inboundCustomer":null,"currentCustomer":null,"shippingLine":null,"deadlineDate":null,
  "ingateDate":null})";

// A short way to a record for the tests of single rules, which look at one answer of the request
// and not at what it writes.
StreetTurnRequest request(const QByteArray &json)
{
    return StreetTurnRequest::fromJson(json::parse(json));
}

} // namespace

class TestStreetTurnRecords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsAndWrites_data();
    void readsAndWrites();
    void refusesOtherKinds_data();
    void refusesOtherKinds();
    void pageCount_data();
    void pageCount();
    void pageErrorText_data();
    void pageErrorText();
    void datesInLocalTime();
    void displayCustomer_data();
    void displayCustomer();
    void isNotEmpty_data();
    void isNotEmpty();
    void deadline_data();
    void deadline();
};

void TestStreetTurnRecords::readsAndWrites_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("expected");

    // The input also has keys such as id, status and requestedBy. They are missing from the
    // expected text, so they are read past and not written back.
    QTest::addRow("a request keeps its nine keys") << "Request" << kFullRequest << kFullRequestWritten;
    QTest::addRow("an empty request") << "Request" << QByteArray("{}") << kEmptyRequestWritten;
    // Dates are lenient where texts are strict: a number, a word, an object, a bool or a list in a
    // date key reads as no date and does not fail the record. With no other key given, the result
    // equals an empty request.
    QTest::addRow("dates of any kind that are no date read as none")
        << "Request" << QByteArray(R"({"deadlineDate":20261120,"ingateDate":"next week","requestDate":{"d":1},
            "streetTurnDate":true,"confirmedDate":[1]})")
        << kEmptyRequestWritten;
    // A bare list has no envelope, so success and errors are written as null and the total is the
    // number of rows, 3. The third row is an empty object and still counts.
    QTest::addRow("a bare list is the rows, counted")
        << "Page" << QByteArray(R"([{"equipmentNumber":"A"},{"equipmentNumber":"B"},{}])")
        << QByteArray(R"({"success":null,"errors":null,"totalCount":3,"data":[
            {"equipmentId":null,"equipmentNumber":"A","equipmentSize":null,"equipmentStatus":null,"inboundCustomer":null,
             "currentCustomer":null,"shippingLine":null,"deadlineDate":null,"ingateDate":null},
            {"equipmentId":null,"equipmentNumber":"B","equipmentSize":null,"equipmentStatus":null,"inboundCustomer":null,
             "currentCustomer":null,"shippingLine":null,"deadlineDate":null,"ingateDate":null},)"
                      + kEmptyRequestWritten + "]}");
    // The total of 5 is kept although there is one row, and success being false does not drop that
    // row.
    QTest::addRow("a refused page keeps its rows and errors")
        << "Page" << QByteArray(R"({"success":false,"errors":["Line blocked"],"totalCount":5,"data":[{}]})")
        << QByteArray(R"({"success":false,"errors":["Line blocked"],"totalCount":5,"data":[)" + kEmptyRequestWritten
                      + "]}");
}

void TestStreetTurnRecords::readsAndWrites()
{
    QFETCH(QString, family);
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, expected);
    // Both sides go through test helpers before they are compared: the input is read and written
    // back by the record, and canonical() is applied to the expected text, which is laid out over
    // several lines.
    QCOMPARE(test::writtenBack(families(), family, input), test::canonical(expected));
}

void TestStreetTurnRecords::refusesOtherKinds_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QByteArray>("input");
    // A part of the error message that has to appear, usually the key at fault, so a read that
    // fails for some other reason does not pass.
    QTest::addColumn<QString>("namedKey");

    QTest::addRow("equipment number as a number") << "Request" << QByteArray(R"({"equipmentNumber":5201001})")
                                                  << "equipmentNumber";
    QTest::addRow("equipment id as a number") << "Request" << QByteArray(R"({"equipmentId":7})") << "equipmentId";
    // Strictness does not end with the nine kept keys: id is not written back, yet a wrong kind
    // there still refuses the request.
    QTest::addRow("a key not kept is still checked: id") << "Request" << QByteArray(R"({"id":1})") << "id";
    QTest::addRow("a key not kept is still checked: tracingStatus")
        << "Request" << QByteArray(R"({"tracingStatus":["IN YARD"]})") << "tracingStatus";
    QTest::addRow("confirmed flag as text") << "Request" << QByteArray(R"({"streetTurnConfirmed":"false"})")
                                            << "streetTurnConfirmed";
    // The first row is fine and the second is not, and the whole page fails. The message names the
    // key inside the row, not just the list.
    QTest::addRow("a row of the wrong shape fails the page")
        << "Page" << QByteArray(R"({"data":[{},{"shippingLine":1}]})") << "shippingLine";
    // This input is a bare list with no "data" key, but the message still speaks of "data", as it
    // does for the rows of an object.
    QTest::addRow("a row that is no object") << "Page" << QByteArray(R"([{},"MSCU1"])") << "data";
    QTest::addRow("an object without a data list") << "Page" << QByteArray(R"({"success":true,"totalCount":3})")
                                                  << "data";
    QTest::addRow("data that is no list") << "Page" << QByteArray(R"({"data":{"a":1}})") << "data";
    // Here no key can be named, so a phrase of the message is looked for.
    QTest::addRow("a reply that is a text") << "Page" << QByteArray(R"("no rows")") << "object or a list";
    QTest::addRow("totalCount as text") << "Page" << QByteArray(R"({"totalCount":"57","data":[]})") << "totalCount";
    QTest::addRow("success as text") << "Page" << QByteArray(R"({"success":"true","data":[]})") << "success";
}

void TestStreetTurnRecords::refusesOtherKinds()
{
    QFETCH(QString, family);
    QFETCH(QByteArray, input);
    QFETCH(QString, namedKey);
    const std::optional<QString> failure = test::readFailure(families(), family, input);
    // An empty optional means that the read succeeded. This check has to come first, since the
    // next line looks inside the value.
    QVERIFY2(failure, "the read should have failed");
    QVERIFY2(failure->contains(namedKey), qPrintable(*failure));
}

void TestStreetTurnRecords::pageCount_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<qint64>("count");
    QTest::addColumn<int>("rows");

    // The server's total wins over the rows: 57 is kept though the page holds one. The rows are
    // counted only when the total is missing or null.
    QTest::addRow("whole total") << QByteArray(R"({"totalCount":57,"data":[{}]})") << qint64(57) << 1;
    QTest::addRow("a real total is cut to whole") << QByteArray(R"({"totalCount":57.0,"data":[{}]})") << qint64(57)
                                                  << 1;
    // Cut, not rounded: 12.9 gives 12 and not 13.
    QTest::addRow("a fractional total is cut") << QByteArray(R"({"totalCount":12.9,"data":[]})") << qint64(12) << 0;
    QTest::addRow("no total: the rows") << QByteArray(R"({"success":true,"data":[{},{}]})") << qint64(2) << 2;
    QTest::addRow("a null total: the rows") << QByteArray(R"({"totalCount":null,"data":[{}]})") << qint64(1) << 1;
    QTest::addRow("a bare list of three") << QByteArray(R"([{},{},{}])") << qint64(3) << 3;
    QTest::addRow("an empty bare list") << QByteArray(R"([])") << qint64(0) << 0;
}

void TestStreetTurnRecords::pageCount()
{
    QFETCH(QByteArray, input);
    QFETCH(qint64, count);
    QFETCH(int, rows);
    const StreetTurnPage page = StreetTurnPage::fromJson(json::parse(input));
    QCOMPARE(page.totalCount, count);
    // The size is cast because QCOMPARE needs the same type on both sides.
    QCOMPARE(int(page.data.size()), rows);
}

// The errors may come in several shapes. A list is joined with a comma and a blank, a lone text is
// taken as it is, an object is shown as its JSON, and an absent or empty list gives the general
// sentence.
void TestStreetTurnRecords::pageErrorText_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("text");

    QTest::addRow("two errors") << QByteArray(R"({"success":false,"errors":["A","B"],"data":[]})") << "A, B";
    QTest::addRow("no errors") << QByteArray(R"({"success":false,"data":[]})")
                               << "Failed to load street turn requests";
    QTest::addRow("an empty list") << QByteArray(R"({"success":false,"errors":[],"data":[]})")
                                   << "Failed to load street turn requests";
    QTest::addRow("a lone text") << QByteArray(R"({"success":false,"errors":"Yard closed","data":[]})")
                                 << "Yard closed";
    QTest::addRow("an object as its JSON") << QByteArray(R"({"success":false,"errors":{"code":4},"data":[]})")
                                           << R"({"code":4})";
}

void TestStreetTurnRecords::pageErrorText()
{
    QFETCH(QByteArray, input);
    QFETCH(QString, text);
    const StreetTurnPage page = StreetTurnPage::fromJson(json::parse(input));
    // Each row has success set to false. errorText() is checked for refused pages, so the refusal
    // is confirmed first.
    QVERIFY(page.refused());
    QCOMPARE(page.errorText(), text);
}

void TestStreetTurnRecords::datesInLocalTime()
{
    const QByteArray zoneBefore = qgetenv("TZ");
    // A failing QCOMPARE returns from the function at once. The guard runs on that way out too, so
    // the zone set below does not leak into the tests that follow.
    const auto restoreZone = qScopeGuard([&zoneBefore] { test::setZone(zoneBefore); });
    // A fixed zone well away from UTC makes the two cases differ on each machine: in June New York
    // is four hours behind, so 19:30Z becomes 15:30 there.
    test::setZone("America/New_York");
    const StreetTurnRequest r = request(R"({"deadlineDate":"2026-06-01T19:30:00Z","ingateDate":"2026-06-01T08:00:00"})");
    // Both dates are dereferenced below, so they have to be present first.
    QVERIFY(r.deadlineDate && r.ingateDate);
    // The UTC instant, held in local time; a text without a zone as written.
    QCOMPARE(r.deadlineDate->toUTC(), QDateTime(QDate(2026, 6, 1), QTime(19, 30), Qt::UTC));
    // Comparing the instant alone would also pass for a value still held in UTC, so the time spec
    // and the wall time are checked separately.
    QCOMPARE(r.deadlineDate->timeSpec(), Qt::LocalTime);
    QCOMPARE(r.deadlineDate->time(), QTime(15, 30));
    // The text without a zone is taken as local time and is not shifted: 08:00 stays 08:00.
    QCOMPARE(*r.ingateDate, QDateTime(QDate(2026, 6, 1), QTime(8, 0), Qt::LocalTime));
}

void TestStreetTurnRecords::displayCustomer_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("shown");

    // Blanks matter for the choice but not for the result: a name is skipped if nothing is left of
    // it after trimming, yet the chosen name is returned with its blanks.
    QTest::addRow("current customer, untrimmed") << QByteArray(R"({"currentCustomer":" Bayline ","inboundCustomer":"X"})")
                                                 << " Bayline ";
    QTest::addRow("blank current: inbound") << QByteArray(R"({"currentCustomer":"   ","inboundCustomer":"Halvorsen"})")
                                            << "Halvorsen";
    QTest::addRow("no current: inbound") << QByteArray(R"({"inboundCustomer":"Halvorsen"})") << "Halvorsen";
    // An empty text and a blank one count the same as an absent customer, so neither is shown and
    // the dashes stand in.
    QTest::addRow("both blank") << QByteArray(R"({"currentCustomer":"","inboundCustomer":" "})") << "--";
    QTest::addRow("both absent") << QByteArray("{}") << "--";
}

void TestStreetTurnRecords::displayCustomer()
{
    QFETCH(QByteArray, input);
    QFETCH(QString, shown);
    QCOMPARE(request(input).displayCustomer(), shown);
}

void TestStreetTurnRecords::isNotEmpty_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("notEmpty");

    QTest::addRow("EMPTY") << "EMPTY" << false;
    QTest::addRow("empty in lower case") << "empty" << false;
    QTest::addRow("LOADED") << "LOADED" << true;
    QTest::addRow("Partial in any case") << "Partial" << true;
    // Despite its name this status is refused like the loaded ones.
    QTest::addRow("UNLOADED counts as not empty") << "UNLOADED" << true;
    // A missing status does not count as "not empty", so this rule alone does not stop a request
    // whose status is unknown.
    QTest::addRow("no status") << QString() << false;
}

void TestStreetTurnRecords::isNotEmpty()
{
    QFETCH(QString, status);
    QFETCH(bool, notEmpty);
    StreetTurnRequest r;
    // A null text leaves the status unset. Assigning it regardless would give the record a present
    // but empty status, which is a different case.
    if (!status.isNull())
        r.equipmentStatus = status;
    QCOMPARE(r.isNotEmpty(), notEmpty);
}

void TestStreetTurnRecords::deadline_data()
{
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<bool>("passed");

    // The clock stands at 12:00 local time on 10 June 2026.
    QTest::addRow("a minute ago") << QByteArray(R"({"deadlineDate":"2026-06-10T11:59:00"})") << true;
    QTest::addRow("in a minute") << QByteArray(R"({"deadlineDate":"2026-06-10T12:01:00"})") << false;
    QTest::addRow("no deadline") << QByteArray("{}") << false;
    // The unreadable date is read as none, so the request behaves as if it had no deadline and is
    // not refused for it.
    QTest::addRow("a deadline that is no date") << QByteArray(R"({"deadlineDate":"soon"})") << false;
}

void TestStreetTurnRecords::deadline()
{
    QFETCH(QByteArray, input);
    QFETCH(bool, passed);
    // The deadlines in the rows have no zone and are read as local time, and this clock is set in
    // local time as well, so 11:59 lies before it and 12:01 after it wherever the test runs.
    const ClockOverride clock(QDateTime(QDate(2026, 6, 10), QTime(12, 0)));
    QCOMPARE(request(input).isDeadlinePassed(), passed);
}

// Like the class above it, this test is declared in a .cpp, so the moc include that follows is
// needed for it to link.
QTEST_MAIN(TestStreetTurnRecords)

#include "tst_street_turn_records.moc"

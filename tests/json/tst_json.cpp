/*
 * Checks that the JSON readers accept just the type they ask for, that numbers, dates and texts
 * keep their exact form, and that errors name the key at fault. Most tests parse a small document,
 * pass its object to a reader and look at the result or at the message of the JsonParseError.
 * Table-driven tests take their rows from the slot of the same name ending in _data, which Qt Test
 * runs first. The last tests send many repeated texts and dates, compare each with one decoded on
 * its own, and change state that outlives a single read: a thread's table of texts and the process
 * time zone.
 */
#include "model/profile/user.h"
#include "model/task_list/inbound_row.h"
#include "model/task_list/inbound_task_model.h"
#include "utils/date_time_utils.h"
#include "utils/json.h"
#include "utils/json_values.h"

#include "time_zone.h"

#include <QTest>

#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using namespace yard;
using yard::test::setZone;

// Qt Test finds tests and their _data slots by name, so the two have to be renamed together;
// otherwise QFETCH finds no column.
class TestJson : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readersRefuseOtherTypes_data();
    void readersRefuseOtherTypes();
    void absentAndNullAreNone();
    void numbersKeepTheirKind_data();
    void numbersKeepTheirKind();
    void listsNameTheFailingItem();
    void userRoundTripKeepsKeysAndOrder();
    void userAbilityNullOrEmpty();
    void userWrongTypeFails_data();
    void userWrongTypeFails();
    void malformedTextIsAParseError();
    void datesKeepTheirZone_data();
    void datesKeepTheirZone();
    void repeatedTextsReadAsSent();
    void textsReadOnAThreadAndAsItEnds();
    void repeatedDatesReadAsSentInTheCurrentZone();
};

// Each row holds a value that a lenient reader could convert, such as the text "2.5" for a number
// or 1 for a bool, so converting instead of refusing fails the row. The reader column picks the
// branch in the test below.
void TestJson::readersRefuseOtherTypes_data()
{
    QTest::addColumn<QByteArray>("doc");
    QTest::addColumn<QString>("reader");
    QTest::addRow("text given a number") << QByteArray(R"({"k":1})") << "text";
    QTest::addRow("text given a bool") << QByteArray(R"({"k":true})") << "text";
    QTest::addRow("whole number given a real") << QByteArray(R"({"k":1.5})") << "int";
    QTest::addRow("whole number given a text") << QByteArray(R"({"k":"1"})") << "int";
    QTest::addRow("number given a text") << QByteArray(R"({"k":"2.5"})") << "number";
    QTest::addRow("bool given a text") << QByteArray(R"({"k":"true"})") << "bool";
    QTest::addRow("bool given a number") << QByteArray(R"({"k":1})") << "bool";
    QTest::addRow("list given an object") << QByteArray(R"({"k":{}})") << "list";
    QTest::addRow("object given a list") << QByteArray(R"({"k":[]})") << "object";
    QTest::addRow("date given garbage") << QByteArray(R"({"k":"yesterday"})") << "date";
    // The digits would look like a date if the number were first turned into text.
    QTest::addRow("date given a number") << QByteArray(R"({"k":20240101})") << "date";
}

void TestJson::readersRefuseOtherTypes()
{
    QFETCH(QByteArray, doc);
    QFETCH(QString, reader);
    const auto v = json::parse(doc);
    // o refers into v, so v has to stay alive as long as o is used. get_object does not check the
    // kind, which is why every doc in the table is an object.
    const auto &o = v.get_object();
    try {
        // A reader name that matches no branch reads nothing and reaches QFAIL, so a misspelt row
        // fails instead of passing.
        if (reader == "text") json::optText(o, "k");
        else if (reader == "int") json::optInt(o, "k");
        else if (reader == "number") json::optNumber(o, "k");
        else if (reader == "bool") json::optBool(o, "k");
        else if (reader == "list") json::optArray(o, "k");
        else if (reader == "object") json::optObject(o, "k");
        else if (reader == "date") json::optDate(o, "k");
        QFAIL("a value of another type was accepted");
    } catch (const JsonParseError &e) {
        // The quotes are part of the match, so a stray letter k elsewhere in the message is not
        // enough.
        QVERIFY2(e.message().contains(QLatin1String("\"k\"")), qPrintable(e.message()));
    }
}

void TestJson::absentAndNullAreNone()
{
    const auto v = json::parse(R"({"n":null})");
    const auto &o = v.get_object();
    // One key is present with null and the other is absent; the optional readers have to treat
    // both alike.
    for (const char *key : {"n", "missing"}) {
        QVERIFY(!json::optText(o, key));
        QVERIFY(!json::optInt(o, key));
        QVERIFY(!json::optNumber(o, key));
        QVERIFY(!json::optBool(o, key));
        QVERIFY(!json::optArray(o, key));
        QVERIFY(!json::optDate(o, key));
        // A text list has no "none" state here: null and absent both read as an empty list.
        QVERIFY(json::textList(o, key).empty());
    }
    // The required readers cannot report "none", so they throw for null as well as for an absent
    // key.
    QVERIFY_THROWS_EXCEPTION(JsonParseError, json::text(o, "n"));
    QVERIFY_THROWS_EXCEPTION(JsonParseError, json::wholeNumber(o, "missing"));
}

void TestJson::numbersKeepTheirKind_data()
{
    QTest::addColumn<QByteArray>("doc");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<bool>("whole");
    QTest::addRow("whole") << QByteArray(R"({"k":21})") << "21" << true;
    // The value is whole but its text is not: showing 2721, or writing an integer back, would both
    // fail this row.
    QTest::addRow("real with no fraction") << QByteArray(R"({"k":2721.0})") << "2721.0" << false;
    QTest::addRow("real") << QByteArray(R"({"k":12.25})") << "12.25" << false;
    QTest::addRow("negative whole") << QByteArray(R"({"k":-4})") << "-4" << true;
}

void TestJson::numbersKeepTheirKind()
{
    QFETCH(QByteArray, doc);
    QFETCH(QString, shown);
    QFETCH(bool, whole);
    const auto v = json::parse(doc);
    const auto n = json::optNumber(v.get_object(), "k");
    QVERIFY(n);
    QCOMPARE(n->toString(), shown);
    json::object out;
    out["k"] = n->toJson();
    // Written back, it parses to the same kind and value.
    const auto back = json::parse(json::serialize(out));
    QCOMPARE(*JsonNumber::from(back.get_object().at("k")), *n);
    // Looks at the parsed value itself, not through JsonNumber: 21 has to come back as an integer
    // and 2721.0 as a double.
    QCOMPARE(back.get_object().at("k").is_double(), !whole);
}

// The first item is good and the second has a number where a text belongs, so the message has to
// start with index 1, counted from zero, and still name the inner key.
void TestJson::listsNameTheFailingItem()
{
    const auto v = json::parse(R"({"ability":[{"action":"read"},{"action":3}]})");
    try {
        json::list<Ability>(v.get_object(), "ability", &Ability::fromJson);
        QFAIL("accepted a bad item");
    } catch (const JsonParseError &e) {
        QVERIFY2(e.message().startsWith(QLatin1String("ability[1]")), qPrintable(e.message()));
        QVERIFY(e.message().contains(QLatin1String("\"action\"")));
    }
}

void TestJson::userRoundTripKeepsKeysAndOrder()
{
    const QByteArray doc = R"({"id":"u1","pid":12.0,"username":"dana","firstName":"Dana","lastName":"Reyes",)"
                           R"("email":"d@y","phoneNumber":"555","role":"Operator","jobTitle":"Yard Operator",)"
                           R"("department":"Ops","company":"RL","companyId":"c1","companyCode":"RL","punchType":"IN",)"
                           R"("siteLocation":"EASTPIER","avatar":"dana.png","driverCode":"D1","driverLicenseNumber":"L1",)"
                           R"("portPass":"P1","deviceName":"TAB-7","ability":[{"action":"manage","subject":"all"}]})";
    const User user = User::fromJson(json::parse(doc));
    // The document has 12.0 and not 12, so pid must be remembered as a real although its value is
    // whole.
    QVERIFY(user.pid && !user.pid->isWhole());
    QCOMPARE(user.pid->toString(), QStringLiteral("12.0"));
    const json::object out = user.toJson();
    QStringList keys;
    // A boost::json object iterates in the order its keys were inserted, so keys ends up in the
    // order toJson wrote them.
    for (const auto &kv : out)
        keys << QString::fromUtf8(kv.key().data(), qsizetype(kv.key().size()));
    // A missing, extra or swapped key fails here, so a new user field needs its place in this list
    // and in the document above. The parentheses keep the commas in the braces from splitting the
    // macro's arguments.
    QCOMPARE(keys, (QStringList{"id", "pid", "username", "firstName", "lastName", "email", "phoneNumber", "role",
                                "jobTitle", "department", "company", "companyId", "companyCode", "punchType",
                                "siteLocation", "avatar", "driverCode", "driverLicenseNumber", "portPass",
                                "deviceName", "ability"}));
    QVERIFY(out.at("pid").is_double());
    QCOMPARE(User::fromJson(out), user);
}

// An absent ability list and an empty one are separate states and stay apart when written: null
// for the first, [] for the second. Absent fields are written as null, not left out; at() would
// throw for a key that is not there.
void TestJson::userAbilityNullOrEmpty()
{
    const User none = User::fromJson(json::parse(R"({"firstName":"Dana"})"));
    QVERIFY(none.toJson().at("ability").is_null());
    QVERIFY(none.toJson().at("email").is_null());
    const User empty = User::fromJson(json::parse(R"({"ability":[]})"));
    QVERIFY(empty.toJson().at("ability").is_array());
    QVERIFY(empty.toJson().at("ability").get_array().empty());
}

void TestJson::userWrongTypeFails_data()
{
    QTest::addColumn<QByteArray>("doc");
    QTest::addColumn<QString>("key");
    QTest::addRow("id as number") << QByteArray(R"({"id":7})") << "id";
    QTest::addRow("pid as text") << QByteArray(R"({"pid":"7"})") << "pid";
    QTest::addRow("ability as object") << QByteArray(R"({"ability":{}})") << "ability";
    QTest::addRow("ability item as text") << QByteArray(R"({"ability":["x"]})") << "ability";
    // The document has no key to blame, so the message names the record as a whole, userData.
    QTest::addRow("not an object") << QByteArray(R"([1,2])") << "userData";
}

void TestJson::userWrongTypeFails()
{
    QFETCH(QByteArray, doc);
    QFETCH(QString, key);
    try {
        User::fromJson(json::parse(doc));
        QFAIL("accepted");
    } catch (const JsonParseError &e) {
        // The key is matched without quotes, because a row may expect a record's name and not just
        // a key.
        QVERIFY2(e.message().contains(key), qPrintable(e.message()));
    }
}

// parse reports bad text by throwing, tryParse by a result that tests false. An empty array is
// still a result, so the last check shows that tryParse judges the syntax and not whether there is
// content.
void TestJson::malformedTextIsAParseError()
{
    QVERIFY_THROWS_EXCEPTION(JsonParseError, json::parse("{\"a\":"));
    QVERIFY(!json::tryParse("<html>"));
    QVERIFY(json::tryParse("[]"));
}

void TestJson::datesKeepTheirZone_data()
{
    QTest::addColumn<QString>("text");
    // Holds a Qt::TimeSpec as an int, matching the cast in the test.
    QTest::addColumn<int>("zone");
    QTest::addColumn<QString>("written"); // by the record writer
    QTest::addColumn<QString>("utc");     // by the request writer
    QTest::addRow("UTC") << "2024-03-05T14:07:00.120Z" << int(Qt::UTC) << "2024-03-05T14:07:00.120Z"
                         << "2024-03-05T14:07:00.120Z";
    // 14:07 at two hours ahead of UTC is 12:07 UTC. The record writer keeps the offset and adds
    // the milliseconds; the request writer converts.
    QTest::addRow("offset") << "2024-03-05T14:07:00+02:00" << int(Qt::OffsetFromUTC)
                            << "2024-03-05T14:07:00.000+02:00" << "2024-03-05T12:07:00.000Z";
    // A text without a zone is local time, so its UTC form depends on the machine running the test
    // and has to be computed here instead of spelled out.
    QTest::addRow("no zone") << "2024-03-05T14:07:00" << int(Qt::LocalTime) << "2024-03-05T14:07:00.000"
                             << DateTimeUtils::toUtcString(QDateTime(QDate(2024, 3, 5), QTime(14, 7), Qt::LocalTime));
}

// The reader keeps a date's zone as written; the one writer writes it back
// the same way, and in UTC for requests.
void TestJson::datesKeepTheirZone()
{
    QFETCH(QString, text);
    QFETCH(int, zone);
    QFETCH(QString, written);
    QFETCH(QString, utc);
    json::object o;
    o["k"] = json::toValue(text);
    const std::optional<QDateTime> date = json::optDate(o, "k");
    QVERIFY(date);
    // The two text checks below could pass with the right moment in the wrong kind of zone, so the
    // kind is compared by itself.
    QCOMPARE(int(date->timeSpec()), zone);
    QCOMPARE(json::displayText(json::toValue(date)), written);
    QCOMPARE(DateTimeUtils::toUtcString(*date), utc);
}

namespace {

// Texts that a reply repeats and texts that differ from each other in one
// byte only: at either end, in the middle, in a byte that is part of a
// multi-byte character, or only in their length.
std::vector<std::string> textsAlike()
{
    std::vector<std::string> texts = {"", "A", "a", "AB", "Arrived", "Arrives", "arrived", "Zürich", "Zürick",
                                      "東京駅", "東京都", "EASTPIER", "EASTPIEr", "Halvorsen Polymers",
                                      "Halvorsen Polymer", "Halvorsen Polymers ", "Halvorsen-Polymers"};
    // Every length around the longest text a reader shares, each in variants
    // that differ in a single byte at every position.
    for (std::size_t length = 24; length <= 34; ++length) {
        // The phrase has 37 characters, so every length up to 34 is really reached; a longer range
        // needs a longer phrase, since substr stops at the end without complaint.
        const std::string base = std::string("LOADED INBOUND EQUIPMENT, SEALED DOOR").substr(0, length);
        texts.push_back(base);
        for (std::size_t at = 0; at < length; ++at) {
            std::string other = base;
            // The replacement always differs from the byte it replaces, so each variant is one
            // byte away from base and of the same length.
            other[at] = other[at] == 'x' ? 'y' : 'x';
            texts.push_back(other);
        }
    }
    // These share their first nine bytes and differ only in the digits after them, which also
    // gives the readers a large number of distinct texts.
    for (int i = 0; i < 1500; ++i)
        texts.push_back("LOT-2612-" + std::to_string(i));
    return texts;
}

json::value textListValue(const std::vector<std::string> &texts)
{
    json::array items;
    // The size is passed along with the pointer, so the bytes go in by length and not up to a
    // terminator.
    for (const std::string &text : texts)
        items.emplace_back(boost::json::string_view(text.data(), text.size()));
    return items;
}

} // namespace

// However often and in whatever order a reply repeats its texts, each reads
// as its own bytes: in a list, as a field, as a display text, and the empty
// text as an empty text that is not null.
void TestJson::repeatedTextsReadAsSent()
{
    const std::vector<std::string> texts = textsAlike();
    // Each text three times: in order, backwards, and in an order of its own.
    std::vector<std::string> sent = texts;
    // Where the two runs meet, the last text comes twice in a row, so an immediate repeat is
    // covered too.
    sent.insert(sent.end(), texts.rbegin(), texts.rend());
    // 7919 is prime and larger than the 1847 texts, so the product modulo the size reaches each
    // text exactly once: index 0, then 531, then 1062. If the list ever grew to a multiple of
    // 7919, this run would stay on index 0.
    for (std::size_t i = 0; i < texts.size(); ++i)
        sent.push_back(texts[(i * 7919) % texts.size()]);

    json::object o;
    o["texts"] = textListValue(sent);
    // Going through text and back gives the readers strings made by the parser, as they would get
    // from a reply.
    const json::object read = json::parse(json::serialize(o)).as_object();
    const std::vector<QString> list = json::textList(read, "texts");
    QCOMPARE(list.size(), sent.size());
    const json::array &items = read.at("texts").as_array();
    for (std::size_t i = 0; i < sent.size(); ++i) {
        // Decoded straight from the bytes that were sent, so the expected value does not depend on
        // the readers under test.
        const QString expected = QString::fromUtf8(sent[i].data(), qsizetype(sent[i].size()));
        QCOMPARE(list[i], expected);
        // QString's comparison treats a null and an empty text as equal, so nullness needs a check
        // of its own; it matters for the empty text in the list.
        QCOMPARE(list[i].isNull(), expected.isNull());
        QCOMPARE(json::displayText(items[i]), expected);
        json::object field;
        field["k"] = items[i];
        QCOMPARE(json::optText(field, "k"), std::optional<QString>(expected));
    }
}

// Each thread keeps a table of the texts it read: a thread of its own reads
// as sent, and so does work done as that thread ends, after its table went
// (a use of the table after it was freed shows in the sanitizer build).
void TestJson::textsReadOnAThreadAndAsItEnds()
{
    // If the field were not read, value_or would give a null text, which fails the comparisons at
    // the end.
    const auto readOne = [] {
        json::object field;
        field["k"] = "LOT-2612-7";
        return json::optText(field, "k").value_or(QString());
    };
    // Does its read in the destructor. As a thread_local object it is destroyed while the thread
    // ends, and such objects go in reverse order of construction, so the one built first goes
    // last.
    struct ReadsAsItGoes
    {
        std::function<QString()> read;
        QString *into;
        // Writes into a variable of the test function, which is still there because the test waits
        // in join.
        ~ReadsAsItGoes() { *into = read(); }
    };
    QString during;
    QString asItEnds;
    std::thread([&] {
        // Made before the thread's first text, so it goes after the table.
        static thread_local ReadsAsItGoes last{readOne, &asItEnds};
        Q_UNUSED(last);
        // The first read meets the text as new to this thread, the second as a repeat; during
        // keeps the result of the second.
        during = readOne();
        during = readOne();
    }).join();
    // join returns after the thread's thread_local objects are destroyed, so asItEnds is already
    // written by now.
    QCOMPARE(during, QStringLiteral("LOT-2612-7"));
    QCOMPARE(asItEnds, QStringLiteral("LOT-2612-7"));
}

// A reply repeats its dates; each reads as the same text read on its own, and
// a reply read after the local time zone changed reads in the new zone.
void TestJson::repeatedDatesReadAsSentInTheCurrentZone()
{
    // The entries differ from the first by a millisecond, second, day, month, year, offset or
    // missing zone, so mixing up two similar texts shows. New York is five hours behind UTC in
    // December and four in June; 07:30 UTC on 8 March 2026 is half an hour after its clocks go
    // forward, thus 03:30 there.
    const QStringList dates = {
        "2026-12-14T06:00:00.000Z",      "2026-12-14T06:00:00.001Z", "2026-12-14T06:00:01.000Z",
        "2026-12-15T06:00:00.000Z",      "2026-11-14T06:00:00.000Z", "2027-12-14T06:00:00.000Z",
        "2026-12-14T06:00:00.000+05:30", "2026-12-14T06:00:00.000",  "2026-12-14 06:00:00Z",
        "2026-06-14T06:00:00.000Z",      "2026-03-08T07:30:00.000Z", "2026-12-14T06:00:00.1234567-04:00",
        "2026-12-14",                    "not a date",
    };
    json::array rows;
    for (int i = 0; i < 3 * dates.size(); ++i) {
        json::object row;
        row["scheduleDate"] = json::toValue(dates[i % dates.size()]);
        // 5 and the 14 dates share no factor, so this column also goes through every date, in
        // another order: rows 0, 1 and 2 take entries 0, 5 and 10. Keep that in mind when adding
        // dates.
        row["callDate"] = json::toValue(dates[(i * 5) % dates.size()]);
        row["billedAmount"] = 0;
        rows.push_back(row);
    }
    json::object reply;
    reply["data"] = rows;
    const QByteArray bytes = json::serialize(reply);

    const QByteArray zoneBefore = qgetenv("TZ");
    // A failed check returns from the function early, so the guard is what puts the zone back for
    // that case as well.
    const auto restoreZone = qScopeGuard([&zoneBefore] { setZone(zoneBefore); });
    // New York comes twice so that its second pass follows Kolkata: a result kept from an earlier
    // zone would show. Read as local time, 06:00 on 14 December is 11:00 UTC in the one and 00:30
    // UTC in the other.
    for (const QByteArray &zone : {QByteArray("America/New_York"), QByteArray("Asia/Kolkata"),
                                  QByteArray("America/New_York")}) {
        // The zone has to change before the parse, because the same bytes are read afresh on each
        // pass.
        setZone(zone);
        const InboundTaskModel model = InboundTaskModel::fromJson(json::parse(bytes));
        QCOMPARE(model.data.size(), std::size_t(3 * dates.size()));
        for (int i = 0; i < 3 * dates.size(); ++i) {
            const InboundDatum row = model.data[std::size_t(i)].record();
            for (const auto &[read, text] : {std::pair(row.scheduleDate, dates[i % dates.size()]),
                                             std::pair(row.callDate, dates[(i * 5) % dates.size()])}) {
                // The expected date is read under the zone just set, so it moves with the zone and
                // no results per zone are spelled out.
                const std::optional<QDateTime> alone = DateTimeUtils::fromUtcString(text);
                QVERIFY2(read.has_value() == alone.has_value(), qPrintable(zone + ": " + text));
                // Neither side has a date here, as for "not a date", so there is nothing more to
                // compare.
                if (!alone)
                    continue;
                // QDateTime's own comparison looks only at the moment in time, so date, clock time
                // and offset are compared one by one.
                QCOMPARE(read->date(), alone->date());
                QCOMPARE(read->time(), alone->time());
                QCOMPARE(read->offsetFromUtc(), alone->offsetFromUtc());
                QCOMPARE(read->toMSecsSinceEpoch(), alone->toMSecsSinceEpoch());
            }
        }
    }
}

// Runs with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestJson)
#include "tst_json.moc"

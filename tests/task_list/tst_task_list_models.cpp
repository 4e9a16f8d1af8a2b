// The records of the three task-list replies: what a reply of each shape
// reads as, which replies fail, and that writing a record and reading it
// back gives the same record.

#include "task_list_support.h"

#include "model/task_list/inbound_row.h"
#include "model/task_list/inbound_task_model.h"
#include "model/task_list/storage_model.h"
#include "model/task_list/temporary_storage.h"
#include "utils/date_time_utils.h"
#include "utils/json.h"

#include <QTest>

#include <functional>

using namespace yard;
using namespace yard::test;

namespace {

boost::json::value parsed(const QByteArray &text)
{
    return json::parse(text);
}

// `extra` lands straight after the `success` member, so a caller must begin it with a comma. The
// row is serialized from its value, so the callers can alter a fixture as an object and still send
// it as reply text.
QByteArray envelope(const boost::json::value &row, const char *extra = "")
{
    return QByteArray(R"({"success":true)") + extra + R"(,"data":[)" + json::serialize(row) + "]}";
}

// Reads `text` as the reply of the named list; the error text when it fails.
QString readFailure(const QString &kind, const QByteArray &text)
{
    // The records read here are dropped, since the outcome wanted is whether reading throws. Only
    // JsonParseError becomes a text; another exception passes through to the caller. An unknown
    // `kind` is read as a temporary-storage reply, so a new list needs its own branch.
    try {
        const boost::json::value v = parsed(text);
        if (kind == QLatin1String("inbound"))
            InboundTaskModel::fromJson(v);
        else if (kind == QLatin1String("storage"))
            StorageModel::fromJson(v);
        else
            TemporaryStorage::fromJson(v);
    } catch (const JsonParseError &e) {
        return e.message();
    }
    // An empty text means the reply was accepted, which badRepliesFail relies on.
    return QString();
}

// The row is taken by value, so one fixture can serve many test rows without one change reaching
// the next. An existing key has its value replaced and a new key is added.
boost::json::object with(boost::json::object row, std::string_view key, boost::json::value value)
{
    row[key] = std::move(value);
    return row;
}

// Works on its own copy, as with() does. Boost.JSON's erase may move the last member into the gap,
// so the result suits reading by key but not checks of key order.
boost::json::object without(boost::json::object row, std::string_view key)
{
    row.erase(key);
    return row;
}

// Boost.JSON iterates an object in insertion order, so the list shows the order in which a record
// wrote its keys. The size is passed along because a key is a string view that carries its own
// length.
QStringList keysOf(const boost::json::object &o)
{
    QStringList keys;
    for (const auto &entry : o)
        keys << QString::fromUtf8(entry.key().data(), qsizetype(entry.key().size()));
    return keys;
}

} // namespace

// Qt Test runs the private slots as tests and uses a slot ending in `_data` as the table for the
// slot of the same name, so the two names must stay paired. The class has no fields: each test
// builds its own replies and records.
class TestTaskListModels : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsAnInboundRow();
    void inboundRowsShowTheirRecordsAndKeepThemWhole();
    void readsStorageAndTemporaryRows();
    void badRepliesFail_data();
    void badRepliesFail();
    void absentAndNullValues_data();
    void absentAndNullValues();
    void numbersKeepTheirKind();
    void datesReadAndWriteAsLocalTime_data();
    void datesReadAndWriteAsLocalTime();
    void roundTrip_data();
    void roundTrip();
    void emptyRecordsWriteEveryKey();
    void releaseDateCopy();
};

void TestTaskListModels::readsAnInboundRow()
{
    // pageJson takes the row builder, the number of the first row and the count, so this page
    // holds rows 1 and 2, and `data.at(1)` below is row 2, with the number TTGX 204102.
    const auto model = InboundTaskModel::fromJson(parsed(pageJson(&inboundRowJson, 1, 2)));
    QCOMPARE(model.success, std::optional<bool>(true));
    QCOMPARE(model.data.size(), std::size_t(2));
    // The page stores compact rows; record() gives the full InboundDatum, which is where fields
    // such as `balance` and `inspections` are checked.
    const InboundDatum row = model.data.at(1).record();
    QCOMPARE(row.equipmentNumber, std::optional<QString>("TTGX 204102"));
    QCOMPARE(row.balance, std::optional<double>(125.0));
    QCOMPARE(row.billedAmount, std::optional<double>(850.5));
    // Kept as sent, not read as a date.
    QVERIFY(row.inGateDate.is_string());
    QCOMPARE(row.cargo.size(), std::size_t(1));
    QCOMPARE(row.cargo[0].cargoAmount, std::optional<double>(190000.0));
    // grossWeight is compared as a JSON value, so its kind counts as well as its amount, unlike
    // cargoAmount, which is read into a double.
    QCOMPARE(row.cargo[0].grossWeight, boost::json::value(253000));
    QCOMPARE(row.cargo[0].lotNumber, std::optional<QString>("LOT-2"));
    const auto &booking = row.transloadBookings.at(0);
    QCOMPARE(booking.transloadServiceList, (std::vector<QString>{"Transload", "Bagging"}));
    // Lists of "any" keep numbers, texts and objects as received.
    QCOMPARE(booking.requiredPictures.size(), std::size_t(3));
    QVERIFY(booking.requiredPictures[1].is_int64());
    QVERIFY(booking.requiredPictures[2].is_object());
    QCOMPARE(row.transloadServiceList, (boost::json::array{"Transload", 7}));
    const auto &inspection = row.inspections.at(0);
    QCOMPARE(inspection.numeriorAndExterior, boost::json::value(true));
    QVERIFY(inspection.inspectionPicture);
    QCOMPARE(inspection.inspectionPicture->pictureName, std::optional<QString>("TTGX 204100 SEALED DOOR.jpg"));
    QCOMPARE(inspection.bulkHeadInstalled, (boost::json::value(boost::json::array{1, 2})));
    // Row 2 has an empty list and row 1 has one entry, so the two rows cover both cases of the
    // `pendingInspection` flag checked in the next test.
    QCOMPARE(row.pendingInspections.size(), std::size_t(0));
    QCOMPARE(model.data.at(0).record().pendingInspections.size(), std::size_t(1));

    // The correctly spelled key is a different key.
    auto spelled = inspection.toJson();
    // The value is moved to the other spelling in an otherwise complete inspection, so a null
    // result can come only from the key. Renaming the key in the reader would lose the value that
    // replies carry.
    spelled.erase("numeriorAndExterior");
    spelled["interiorAndExterior"] = true;
    QVERIFY(inbound_task_list::Inspection::fromJson(spelled).numeriorAndExterior.is_null());
}

// A page's rows hold what their cards show of their records, and give the
// records back whole; a row read alone or made from its record is the same.
void TestTaskListModels::inboundRowsShowTheirRecordsAndKeepThemWhole()
{
    // Each row is reached in several ways below: through the page, alone from its JSON, and from
    // an already read record. All must agree, so a field added to the compact row has to be filled
    // on each of these paths.
    const QByteArray page = pageJson(&inboundRowJson, 1, 3);
    const boost::json::array sent = parsed(page).at("data").as_array();
    const auto model = InboundTaskModel::fromJson(parsed(page));
    QCOMPARE(model.data.size(), sent.size());
    for (std::size_t i = 0; i < sent.size(); ++i) {
        // Read directly from the sent JSON, this record is the yardstick for both the compact
        // fields and the record the row gives back.
        const InboundDatum record = InboundDatum::fromJson(sent[i]);
        const InboundRow &row = model.data[i];
        QVERIFY(row.record() == record);
        QCOMPARE(row.id, record.id);
        QCOMPARE(row.equipmentNumber, record.equipmentNumber);
        QCOMPARE(row.equipmentStatus, record.equipmentStatus);
        QCOMPARE(row.customer, record.customer);
        QCOMPARE(row.currentLocation, record.currentLocation);
        QCOMPARE(row.commodityType, record.commodityType);
        QCOMPARE(row.transloadService, record.transloadService);
        // The row holds a flag where the record holds a list: true when the list has at least one
        // entry, whatever that entry is.
        QCOMPARE(row.pendingInspection, !record.pendingInspections.empty());
        QCOMPARE(row.cargo.size(), record.cargo.size());
        for (std::size_t c = 0; c < row.cargo.size(); ++c) {
            QCOMPARE(row.cargo[c].lotNumber, record.cargo[c].lotNumber);
            QCOMPARE(row.cargo[c].cargoAmount, record.cargo[c].cargoAmount);
            QCOMPARE(row.cargo[c].cargoWeight, record.cargo[c].cargoWeight);
        }
        // Equality here also shows that a row does not depend on the page around it.
        QVERIFY(InboundRow::fromJson(sent[i]) == row);
        QVERIFY(InboundRow::of(record) == row);
    }
    // Fixed values from the fixtures, so that the comparisons above cannot all pass on empty data:
    // row 1 has a pending inspection and row 2 has one cargo item.
    QCOMPARE(model.data.at(0).pendingInspection, true);
    QCOMPARE(model.data.at(1).cargo.size(), std::size_t(1));

    // Read beside the text it came in, as the list reads a reply, the page
    // packs that text as it is and holds the same rows and records.
    const auto fromText = InboundTaskModel::fromReply(parsed(page), page);
    // Equality must hold even though one page was built from the parsed value alone and the other
    // also had the reply text to pack.
    QVERIFY(fromText == model);
    for (std::size_t i = 0; i < sent.size(); ++i)
        QVERIFY(fromText.data[i].record() == InboundDatum::fromJson(sent[i]));
}

void TestTaskListModels::readsStorageAndTemporaryRows()
{
    // The page starts at row 4 and holds one row, hence the location code WH-A-4.
    const auto storage = StorageModel::fromJson(parsed(pageJson(&storageRowJson, 4, 1)));
    // The amount is a text in this reply, unlike the numeric `balance` of an inbound row. A JSON
    // number here is refused, as the bad replies show.
    QCOMPARE(storage.data.at(0).remainingAmount, std::optional<QString>("12.5"));
    QCOMPARE(storage.data.at(0).locationCode, std::optional<QString>("WH-A-4"));
    QCOMPARE(storage.data.at(0).transloadType, std::vector<QString>{"Bagging"});

    const auto temporary = TemporaryStorage::fromJson(parsed(pageJson(&temporaryRowJson, 1, 1)));
    const auto &row = temporary.data.at(0);
    // This reply's count is a plain whole number, whereas the inbound and storage replies keep a
    // number type that remembers whether it was real.
    QCOMPARE(temporary.totalCount, std::optional<qint64>(99));
    QCOMPARE(row.palletAmount, std::optional<qint64>(3));
    // The groups keep the order they arrived in, not a sorted one.
    QCOMPARE(row.pallets.size(), std::size_t(2));
    // `pallets` arrives as an object keyed by date and is held as a sequence of key and list
    // pairs. With a sorted map, 2026-12-12 would come first and this check would fail.
    QCOMPARE(row.pallets[0].first, QStringLiteral("2026-12-13"));
    QCOMPARE(row.pallets[1].first, QStringLiteral("2026-12-12"));
    QCOMPARE(row.pallets[0].second.size(), std::size_t(2));
    QCOMPARE(row.pallets[1].second[0].palletNumber, std::optional<qint64>(3));
    QCOMPARE(row.pallets[1].second[0].temporaryTransactionId, std::optional<QString>("tt-3"));

    // An empty object is a valid value for the required `pallets` key. Missing, null and `[]` are
    // each refused in the bad replies below.
    const auto empty = TemporaryStorage::fromJson(
        parsed(envelope(with(temporaryRowJson(1), "pallets", boost::json::object{}))));
    QVERIFY(empty.data.at(0).pallets.empty());
}

void TestTaskListModels::badRepliesFail_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("reply");
    // Holds the key, index or group that must occur in the message, so that a reply failing for
    // some unrelated reason does not pass the test.
    QTest::addColumn<QString>("names"); // what the error must name

    const auto inbound = inboundRowJson(1);
    const auto storage = storageRowJson(1);
    const auto temporary = temporaryRowJson(1);
    // The nested faults are made on copies. as_array() and as_object() return references into the
    // copy, so each assignment changes the value in place and leaves the rest of the row valid.
    auto cargoText = inbound;
    cargoText["cargo"].as_array()[0].as_object()["cargoAmount"] = "190000";
    auto bookingTotal = inbound;
    bookingTotal["transloadBookings"].as_array()[0].as_object()["totalEmpty"] = "4";
    auto picture = inbound;
    picture["inspections"].as_array()[0].as_object()["inspectionPicture"] = "pic-1";
    auto palletText = temporary;
    palletText["pallets"].as_object()["2026-12-12"] = boost::json::array{"not a pallet"};
    auto palletNumber = temporary;
    // 3.0 has a whole value but is a double in JSON terms, and a pallet number accepts only the
    // integer kind.
    palletNumber["pallets"].as_object()["2026-12-12"].as_array()[0].as_object()["palletNumber"] = 3.0;

    QTest::addRow("inbound: not an object") << "inbound" << QByteArray("[1,2]") << "reply";
    QTest::addRow("inbound: data not a list") << "inbound" << QByteArray(R"({"data":{}})") << "data";
    // A list element is named by its zero-based position, so the first row is `data[0]`.
    QTest::addRow("inbound: row not an object") << "inbound" << QByteArray(R"({"data":["TTGX 1"]})") << "data[0]";
    QTest::addRow("inbound: text key holds a number")
        << "inbound" << envelope(with(inbound, "equipmentNumber", 204101)) << "equipmentNumber";
    // billedAmount must be present and a number, although the record holds it as an optional.
    // Missing and null both fail here, while `balance` may be either.
    QTest::addRow("inbound: billedAmount missing") << "inbound" << envelope(without(inbound, "billedAmount")) << "billedAmount";
    QTest::addRow("inbound: billedAmount null") << "inbound" << envelope(with(inbound, "billedAmount", nullptr)) << "billedAmount";
    QTest::addRow("inbound: billedAmount a text") << "inbound" << envelope(with(inbound, "billedAmount", "850")) << "billedAmount";
    // Being allowed to be absent does not loosen the type: a balance that is sent must be a
    // number, and the text "125" is not converted.
    QTest::addRow("inbound: balance a text") << "inbound" << envelope(with(inbound, "balance", "125")) << "balance";
    // The first entry is a valid text, so the error has to point at index 1 and not merely at the
    // list.
    QTest::addRow("inbound: takenPictures holds a number")
        << "inbound" << envelope(with(inbound, "takenPictures", boost::json::array{"SEALED DOOR", 4})) << "takenPictures[1]";
    QTest::addRow("inbound: requiredInspections not a list")
        << "inbound" << envelope(with(inbound, "requiredInspections", "RESIN INSPECTION")) << "requiredInspections";
    // The entries may be of any kind, but the value itself must still be a list.
    QTest::addRow("inbound: any-list not a list")
        << "inbound" << envelope(with(inbound, "pendingInspections", true)) << "pendingInspections";
    QTest::addRow("inbound: date not a text") << "inbound" << envelope(with(inbound, "scheduleDate", 20261214)) << "scheduleDate";
    QTest::addRow("inbound: cargo amount a text") << "inbound" << envelope(cargoText) << "cargoAmount";
    QTest::addRow("inbound: booking total a text") << "inbound" << envelope(bookingTotal) << "totalEmpty";
    QTest::addRow("inbound: inspection picture a text") << "inbound" << envelope(picture) << "inspectionPicture";
    QTest::addRow("inbound: messages hold a number") << "inbound" << QByteArray(R"({"messages":["ok",1],"data":[]})") << "messages[1]";
    QTest::addRow("inbound: success a text") << "inbound" << QByteArray(R"({"success":"true","data":[]})") << "success";

    // The reverse of the balance case: this field is a text, so the number 12.5 is refused rather
    // than turned into "12.5".
    QTest::addRow("storage: remainingAmount a number")
        << "storage" << envelope(with(storage, "remainingAmount", 12.5)) << "remainingAmount";
    QTest::addRow("storage: transloadType holds a number")
        << "storage" << envelope(with(storage, "transloadType", boost::json::array{1})) << "transloadType[0]";
    QTest::addRow("storage: totalCount a text") << "storage" << QByteArray(R"({"totalCount":"21","data":[]})") << "totalCount";

    QTest::addRow("temporary: pallets missing") << "temporary" << envelope(without(temporary, "pallets")) << "pallets";
    QTest::addRow("temporary: pallets null") << "temporary" << envelope(with(temporary, "pallets", nullptr)) << "pallets";
    QTest::addRow("temporary: pallets a list")
        << "temporary" << envelope(with(temporary, "pallets", boost::json::array{})) << "pallets";
    // Below `pallets` the error is located by the group's own key, here the date, since that key
    // comes from the data and not from a fixed name.
    QTest::addRow("temporary: pallet group not a list")
        << "temporary" << envelope(with(temporary, "pallets", boost::json::object{{"2026-12-12", 3}})) << "2026-12-12";
    QTest::addRow("temporary: pallet not an object") << "temporary" << envelope(palletText) << "2026-12-12";
    QTest::addRow("temporary: palletNumber a real") << "temporary" << envelope(palletNumber) << "palletNumber";
    QTest::addRow("temporary: palletAmount a real") << "temporary" << envelope(with(temporary, "palletAmount", 2.5)) << "palletAmount";
    // 21.0 fails here because the temporary count is an integer. The inbound and storage replies
    // accept the same number, as numbersKeepTheirKind shows.
    QTest::addRow("temporary: totalCount a real") << "temporary" << QByteArray(R"({"totalCount":21.0,"data":[]})") << "totalCount";
}

void TestTaskListModels::badRepliesFail()
{
    // QFETCH finds a column by the variable's name and needs the same type, so these three must
    // match the columns added in badRepliesFail_data.
    QFETCH(QString, kind);
    QFETCH(QByteArray, reply);
    QFETCH(QString, names);
    const QString failure = readFailure(kind, reply);
    // Checked first so that an accepted reply is reported as such, and not as an empty message
    // that lacks the name.
    QVERIFY2(!failure.isEmpty(), "the reply was accepted");
    // A substring match leaves the wording free, and the message may carry a longer path around
    // the name. The full message is printed when the check fails.
    QVERIFY2(failure.contains(names), qPrintable(failure));
}

void TestTaskListModels::absentAndNullValues_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<bool>("messagesAbsent"); // storage keeps `messages` as sent

    QTest::addRow("inbound, no data") << "inbound" << QByteArray(R"({"success":true})") << false;
    QTest::addRow("inbound, data null") << "inbound" << QByteArray(R"({"data":null,"messages":null})") << false;
    QTest::addRow("storage, no data") << "storage" << QByteArray(R"({"success":true})") << true;
    QTest::addRow("storage, data null") << "storage" << QByteArray(R"({"data":null})") << true;
    QTest::addRow("temporary, no data") << "temporary" << QByteArray(R"({"errorDetail":null})") << false;
    QTest::addRow("temporary, data null") << "temporary" << QByteArray(R"({"data":null})") << false;
}

void TestTaskListModels::absentAndNullValues()
{
    QFETCH(QString, kind);
    QFETCH(QByteArray, reply);
    QFETCH(bool, messagesAbsent);
    const boost::json::value v = parsed(reply);
    // Filled by whichever branch runs, so the checks on the written form after the branches are
    // shared by the three lists.
    boost::json::object written;
    if (kind == QLatin1String("inbound")) {
        const auto m = InboundTaskModel::fromJson(v);
        QVERIFY(m.data.empty());
        QVERIFY(m.messages.empty());
        // An absent count stays absent. It does not become zero, which would claim an empty list.
        QVERIFY(!m.totalCount);
        written = m.toJson();
    } else if (kind == QLatin1String("storage")) {
        const auto m = StorageModel::fromJson(v);
        QVERIFY(m.data.empty());
        QVERIFY(m.messages.is_null());
        written = m.toJson();
    } else {
        const auto m = TemporaryStorage::fromJson(v);
        QVERIFY(m.data.empty());
        QVERIFY(m.messages.empty());
        written = m.toJson();
    }
    // An absent list is written as an empty array, an absent `messages` of
    // the storage reply as null.
    QCOMPARE(written.at("data"), boost::json::value(boost::json::array{}));
    // Storage keeps `messages` as a raw JSON value, so absent is written as null. The other two
    // read it into a list, which is written as `[]` even when null was sent.
    QCOMPARE(written.at("messages").is_null(), messagesAbsent);

    // Missing and null read the same in rows as well.
    auto row = inboundRowJson(1);
    // The chosen keys cover a number, texts, lists, a raw value and a parsed date. billedAmount is
    // left in place, because without it the row would be refused.
    for (const char *key : {"balance", "customer", "cargo", "takenPictures", "inGateDate", "scheduleDate"})
        row.erase(key);
    const InboundDatum d = InboundDatum::fromJson(row);
    QVERIFY(!d.balance && !d.customer && !d.scheduleDate);
    QVERIFY(d.cargo.empty() && d.takenPictures.empty() && d.inGateDate.is_null());
    // The same keys must be used as in the erase loop, since the record read after this is
    // compared with the one read without them.
    for (const char *key : {"balance", "customer", "cargo", "takenPictures", "inGateDate", "scheduleDate"})
        row[key] = nullptr;
    QCOMPARE(InboundDatum::fromJson(row), d);
}

void TestTaskListModels::numbersKeepTheirKind()
{
    auto row = inboundRowJson(1);
    row["billedAmount"] = 12;
    row.erase("balance");
    const InboundDatum d = InboundDatum::fromJson(row);
    QCOMPARE(d.billedAmount, std::optional<double>(12.0));
    QVERIFY(!d.balance);
    // A whole 12 is read into a double and therefore written back as a real. The kind is not kept
    // for this field, unlike `totalCount` below.
    QVERIFY(d.toJson().at("billedAmount").is_double());
    // Zero is a value, not an absence, so the optional must be filled with 0.0.
    row["billedAmount"] = 0;
    QCOMPARE(InboundDatum::fromJson(row).billedAmount, std::optional<double>(0.0));

    // A "number" keeps its kind: 21.0 stays real, 21 stays whole.
    const auto real = InboundTaskModel::fromJson(parsed(R"({"totalCount":21.0})"));
    QVERIFY(real.totalCount && !real.totalCount->isWhole());
    QCOMPARE(real.totalCount->toString(), QStringLiteral("21.0"));
    QVERIFY(real.toJson().at("totalCount").is_double());
    const auto whole = StorageModel::fromJson(parsed(R"({"totalCount":21})"));
    QVERIFY(whole.totalCount && whole.totalCount->isWhole());
    QVERIFY(StorageModel::fromJson(parsed(R"({"totalCount":21.0})")).totalCount);
    const auto booking = InboundDatum::fromJson(inboundRowJson(1)).transloadBookings.at(0);
    // The booking totals use the kind-keeping number as well: 10.0 prints with its decimal and 4
    // without, as they were sent.
    QCOMPARE(booking.totalOutbound->toString(), QStringLiteral("10.0"));
    QCOMPARE(booking.totalEmpty->toString(), QStringLiteral("4"));
}

void TestTaskListModels::datesReadAndWriteAsLocalTime_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDateTime>("expected"); // invalid: absent

    // One instant serves the first two rows: 01:00 at five hours behind UTC is 06:00 UTC.
    // Converting the expected value to local time makes the rows hold in whatever zone the machine
    // uses.
    const QDateTime utc(QDate(2026, 12, 14), QTime(6, 0), Qt::UTC);
    QTest::addRow("UTC with Z") << "2026-12-14T06:00:00.000Z" << utc.toLocalTime();
    QTest::addRow("with an offset") << "2026-12-14T01:00:00-05:00" << utc.toLocalTime();
    // With no zone given, the text is taken as local wall time, so the expected value is 06:00
    // local and is not converted.
    QTest::addRow("without a zone") << "2026-12-14T06:00:00"
                                    << QDateTime(QDate(2026, 12, 14), QTime(6, 0), Qt::LocalTime);
    // An unreadable date is treated as absent and does not fail the reply. A date of the wrong
    // JSON type does, as with the numeric scheduleDate in the bad replies.
    QTest::addRow("empty") << "" << QDateTime();
    QTest::addRow("not a date") << "tomorrow" << QDateTime();
}

void TestTaskListModels::datesReadAndWriteAsLocalTime()
{
    QFETCH(QString, text);
    QFETCH(QDateTime, expected);
    auto row = inboundRowJson(1);
    row["scheduleDate"] = boost::json::string(text.toStdString());
    const InboundDatum d = InboundDatum::fromJson(row);
    // An invalid expected date marks the rows that must read as absent. They are written as null,
    // so the original text, such as "tomorrow", is not carried through.
    if (!expected.isValid()) {
        QVERIFY(!d.scheduleDate);
        QVERIFY(d.toJson().at("scheduleDate").is_null());
        return;
    }
    QVERIFY(d.scheduleDate);
    QCOMPARE(*d.scheduleDate, expected);
    // QDateTime's equality compares instants, so a value left in UTC would pass the check above.
    // The time spec has to be checked separately.
    QCOMPARE(d.scheduleDate->timeSpec(), Qt::LocalTime);
    // Written as local time without a zone designator, and read back the same.
    const auto written = d.toJson().at("scheduleDate");
    QVERIFY(written.is_string());
    const QString back = QString::fromStdString(std::string(written.get_string()));
    QVERIFY2(!back.endsWith(QLatin1Char('Z')) && !back.contains(QLatin1Char('+')), qPrintable(back));
    // Milliseconds are written even when zero: the row without a zone gives
    // 2026-12-14T06:00:00.000.
    QCOMPARE(back, expected.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz")));
    QCOMPARE(*InboundDatum::fromJson(d.toJson()).scheduleDate, expected);
}

void TestTaskListModels::roundTrip_data()
{
    QTest::addColumn<QString>("kind");
    // These lists fix the order as well as the names, so adding, removing or moving a key in a
    // record's toJson means changing the list here.
    QTest::addColumn<QStringList>("keys"); // the row's keys, in the order written

    QTest::addRow("inbound") << "inbound"
                             << QStringList{"id", "equipmentNumber", "equipmentStatus", "equipmentType", "equipmentSize",
                                            "customer", "inGateDate", "scheduleDate", "callDate", "releaseDate",
                                            "tracingStatus", "currentLocation", "workFlow", "cargo",
                                            "transloadBookings", "balance", "billedAmount", "commodityType",
                                            "transloadServiceList", "transloadService", "age", "pictures",
                                            "takenPictures", "requiredPictures", "inspections", "pendingPictures",
                                            "requiredInspections", "pendingInspections"};
    QTest::addRow("storage") << "storage"
                             << QStringList{"cargoInventoryId", "commodityType", "commodityName", "commodityGrade",
                                            "lotNumber", "transloadType", "customer", "equipmentId", "yardLocation",
                                            "locationType", "locationCode", "remainingAmount", "sourceNumber"};
    QTest::addRow("temporary") << "temporary"
                               << QStringList{"transloadOrderId", "loadingInstructionId", "inboundEquipmentId",
                                              "inboundEquipmentNumber", "customer", "commodity", "grade", "lotNumber",
                                              "palletAmount", "bagAmount", "pallets", "bagAmountFirstInbound",
                                              "bagAmountSecondInbound"};
}

void TestTaskListModels::roundTrip()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, keys);
    boost::json::object written;
    if (kind == QLatin1String("inbound")) {
        const auto m = InboundTaskModel::fromJson(parsed(pageJson(&inboundRowJson, 1, 3)));
        written = m.toJson();
        // The order of the reply's own keys is fixed too. The temporary reply differs by an
        // `errorDetail` between `errors` and `messages`.
        QCOMPARE(keysOf(written), (QStringList{"success", "errors", "messages", "totalCount", "data"}));
        // Comparing records rather than JSON text lets the written form differ from the sent one,
        // for example null for a missing key, as long as nothing is lost in meaning.
        QCOMPARE(InboundTaskModel::fromJson(written), m);
        // Nested records write their keys in their own order too.
        const auto &row = written.at("data").as_array()[0].as_object();
        QCOMPARE(keysOf(row.at("cargo").as_array()[0].as_object()),
                 (QStringList{"cargoType", "commodityType", "commodity", "grade", "lotNumber", "customerName",
                              "commoditySpecification", "cbm", "cargoAmount", "grossWeight", "cargoWeight",
                              "weightUnit", "packageWeight", "cargoId"}));
        QCOMPARE(keysOf(row.at("pictures").as_array()[0].as_object()),
                 (QStringList{"pictureId", "pictureType", "pictureName", "picturePath", "uploadedBy", "uploadDate"}));
        // Only the first six keys are compared, so the order of the later ones is not checked
        // here.
        QCOMPARE(keysOf(row.at("inspections").as_array()[0].as_object()).mid(0, 6),
                 (QStringList{"inspectionType", "comment", "inspectedBy", "inspectionDate", "inspectionPicture",
                              "physicalCondition"}));
        // Only the number of keys is checked for a booking; a renamed or moved key would still
        // pass this line.
        QCOMPARE(keysOf(row.at("transloadBookings").as_array()[0].as_object()).size(), 29);
    } else if (kind == QLatin1String("storage")) {
        const auto m = StorageModel::fromJson(parsed(pageJson(&storageRowJson, 1, 3)));
        written = m.toJson();
        QCOMPARE(StorageModel::fromJson(written), m);
    } else {
        const auto m = TemporaryStorage::fromJson(parsed(pageJson(&temporaryRowJson, 1, 3)));
        written = m.toJson();
        QCOMPARE(keysOf(written), (QStringList{"success", "errors", "errorDetail", "messages", "totalCount", "data"}));
        QCOMPARE(TemporaryStorage::fromJson(written), m);
        // The later date stays in front through reading and writing, so the arrival order of the
        // groups survives a full round trip.
        QCOMPARE(keysOf(written.at("data").as_array()[0].as_object().at("pallets").as_object()),
                 (QStringList{"2026-12-13", "2026-12-12"}));
    }
    QCOMPARE(written.at("data").as_array().size(), std::size_t(3));
    // The first row stands for the page: its keys must equal the table's list in both content and
    // order.
    QCOMPARE(keysOf(written.at("data").as_array()[0].as_object()), keys);
}

void TestTaskListModels::emptyRecordsWriteEveryKey()
{
    const boost::json::object inbound = InboundDatum{}.toJson();
    // The same 28 keys that roundTrip_data lists for an inbound row; a new field changes both
    // places. Keys without a value are still written, as null or an empty list.
    QCOMPARE(inbound.size(), std::size_t(28));
    QVERIFY(inbound.at("id").is_null());
    // Writing gives null for a missing amount, but reading refuses that null, so an empty inbound
    // record can be written yet not read back.
    QVERIFY(inbound.at("billedAmount").is_null());
    QCOMPARE(inbound.at("cargo"), boost::json::value(boost::json::array{}));
    QCOMPARE(inbound.at("pendingInspections"), boost::json::value(boost::json::array{}));
    // A default record counts as empty and one read from a full row does not, so isEmpty() can
    // tell the two apart.
    QVERIFY(InboundDatum{}.isEmpty());
    QVERIFY(!InboundDatum::fromJson(inboundRowJson(1)).isEmpty());

    const boost::json::object storage = StorageDatum{}.toJson();
    QCOMPARE(storage.size(), std::size_t(13));
    QCOMPARE(storage.at("transloadType"), boost::json::value(boost::json::array{}));
    QVERIFY(StorageDatum{}.isEmpty());

    const boost::json::object pallets = temporary_storage::Datum{}.toJson();
    // Written as an empty object and not as `[]` or null, which the reader would refuse for this
    // key.
    QCOMPARE(pallets.at("pallets"), boost::json::value(boost::json::object{}));
}

void TestTaskListModels::releaseDateCopy()
{
    const InboundDatum row = InboundDatum::fromJson(inboundRowJson(3));
    // Row 3 must start without a release date; otherwise the check on the copy could pass on a
    // date it already had.
    QVERIFY(!row.releaseDate);
    // The 250 milliseconds show that the copy keeps the time in full and does not cut it to
    // seconds.
    const QDateTime released(QDate(2026, 12, 14), QTime(15, 42, 7, 250), Qt::LocalTime);
    const InboundDatum copy = row.withReleaseDate(released);
    QCOMPARE(copy.releaseDate, std::optional<QDateTime>(released));
    // Everything else comes through unchanged.
    InboundDatum expected = row;
    expected.releaseDate = released;
    // Comparing whole records catches a field that withReleaseDate drops or alters, including one
    // added later, provided the record's equality covers it.
    QCOMPARE(copy, expected);
}

// Runs the tests with a QCoreApplication, so no display is needed. The .moc include after it is
// required because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestTaskListModels)
#include "tst_task_list_models.moc"

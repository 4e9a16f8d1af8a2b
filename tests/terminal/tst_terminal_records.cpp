// The gate section's records: the company entries of the look-ups, the
// customers with their addresses, the configured container sizes, the
// release references and the container look-up's reply. What each reads
// strictly, what it keeps as sent, and the keys and order each writes back.

#include "model/terminal/company_entry.h"
#include "model/terminal/container_details_data.h"
#include "model/terminal/container_size.h"
#include "model/terminal/moving_reference.h"
#include "utils/json.h"

#include "record_round_trip.h"

#include <QTest>

using namespace yard;
using yard::test::roundTripOf;

namespace {

// Catches nothing, so a size that refuses to be read ends the whole reading and the tests can look
// at that failure.
std::vector<container_size::ContainerSize> readSizes(const boost::json::value &v)
{
    return container_size::containerSizeFromJson(v);
}

// A list has no fromJson and toJson of its own for roundTripOf to use, so this function stands in
// as the list's round trip in the table of families.
boost::json::object sizesWrittenBack(const boost::json::value &v)
{
    boost::json::array out;
    for (const auto &size : readSizes(v))
        out.push_back(size.toJson());
    // The array is wrapped under a key that exists only in this test, because a family hands back
    // an object and not a bare array. Expected texts for SizeList must therefore start with
    // "sizes", while their inputs are plain arrays.
    return boost::json::object{{"sizes", out}};
}

// Maps the family name in a data row to the function that reads that record and writes it back. A
// new record needs an entry here before a row can name it.
const test::RecordFamilies &families()
{
    // Built on the first call and kept for the whole run, so the reference handed out stays valid
    // between rows.
    static const test::RecordFamilies all = {
        {"Company", roundTripOf<CompanyEntry>()},
        {"Customer", roundTripOf<AllCustomer>()},
        {"Address", roundTripOf<Address>()},
        {"ContainerSize", roundTripOf<container_size::ContainerSize>()},
        {"SizeList", &sizesWrittenBack},
        {"MovingReference", roundTripOf<MovingReference>()},
        {"MovingRefDatum", roundTripOf<MovingRefDatum>()},
        {"ContainerDetails", roundTripOf<ContainerDetailsData>()},
        {"TransloadBooking", roundTripOf<container_details_data::TransloadBooking>()},
        {"Datum", roundTripOf<container_details_data::Datum>()},
        {"Cargo", roundTripOf<container_details_data::Cargo>()},
    };
    return all;
}

// What a company writes when nothing was sent: every key is present, single values are null, and
// the two lists are empty arrays, not null.
const QByteArray kEmptyCompany = R"({"value":null,"label":null,"companyName":null,"companyCode":null,"website":null,
  "email":null,"companyLogo":null,"attention":null,"rateTierCommodityTypes":[],"addresses":[],
  "isForwarderOnly":null})";

// Serves as both input and expected text, so its odd values show what is kept as sent: a logo that
// is an object, a forwarder flag that is a text, and an address list mixing an object with the
// bare text "raw". The rate tier gains no commodityType key, because a company does not turn its
// list items into records.
const QByteArray kFullCompany = R"({"value":12,"label":"Gulf Dray - GDR","companyName":"Gulf Dray","companyCode":"GDR",
  "website":"www.gulf.example","email":"ops@gulf.example","companyLogo":{"url":"x"},"attention":7,
  "rateTierCommodityTypes":[{"rateTier":"A"}],"addresses":[{"streetAddress":"1 Quay"},"raw"],
  "isForwarderOnly":"no"})";

const QByteArray kEmptyReference = R"({"type":null,"referenceNumber":null,"equipmentSize":null,"ssLineCode":null,
  "releaseTerminal":null,"releaseType":null,"qtyAvailable":null})";

const QByteArray kEmptyCargo = R"({"cargoId":null,"cargoType":null,"commodityType":null,"commodity":null,"grade":null,
  "lotNumber":null,"customerName":null,"commoditySpecification":null,"cbm":null,"cargoAmount":null,
  "cargoAmountInitial":null,"cargoAmountUnloaded":null,"grossWeight":null,"cargoWeight":null,"weightUnit":null,
  "packageWeight":null})";

} // namespace

// Qt Test runs each private slot as a test and calls the slot of the same name ending in _data
// first to fill its table. The data slots must keep those names, or their rows are not found.
class TestTerminalRecords : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsAndWrites_data();
    void readsAndWrites();
    void refusesOtherKinds_data();
    void refusesOtherKinds();
    void containerDetailsKeepTheirKeysAndNumberKinds();
};

void TestTerminalRecords::readsAndWrites_data()
{
    // The columns come before the rows, and each row streams its values in this order and with
    // these types. A bare literal goes in as a QString, which suits the family name, while the
    // JSON texts have to be spelled out as QByteArray.
    QTest::addColumn<QString>("family");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("expected");

    QTest::addRow("a company with every key reads and writes back unchanged")
        << "Company" << kFullCompany << kFullCompany;
    // A list sent as null and a key not sent at all end alike: both lists come back as [] and the
    // other nine keys as null.
    QTest::addRow("a company whose lists are null has empty lists")
        << "Company" << QByteArray(R"({"addresses":null,"rateTierCommodityTypes":null})") << kEmptyCompany;
    // Here the list items do become records, unlike a company's: a rate tier sent with only its
    // commodityType gains "rateTier":null, and the address gains all its missing keys. The
    // address's companyName is still kept as sent, here the object {"n":1}.
    QTest::addRow("a customer's addresses and rate tiers become records")
        << "Customer"
        << QByteArray(R"({"attention":"Dock 4","addresses":[{"value":3,"companyName":{"n":1},"isSoftDeleted":false}],
            "rateTierCommodityTypes":[{"commodityType":"RESIN"}]})")
        << QByteArray(R"({"value":null,"label":null,"companyName":null,"companyCode":null,"website":null,"email":null,
            "companyLogo":null,"attention":"Dock 4","rateTierCommodityTypes":[{"rateTier":null,"commodityType":"RESIN"}],
            "addresses":[{"value":3,"label":null,"companyName":{"n":1},"companyId":null,"streetAddress":null,
            "zipCode":null,"regionCityCode":null,"phone":null,"fax":null,"mainAddress":null,"addressDescription":null,
            "isSoftDeleted":false}],"isForwarderOnly":null})");
    // The input puts the name first, but the expected text follows the record's own order, with
    // the type ahead of the id.
    QTest::addRow("a size keeps its kind's text")
        << "ContainerSize" << QByteArray(R"({"name":"40ft High Cube","type":"ContainerSize","id":"40HC"})")
        << QByteArray(R"({"type":"ContainerSize","id":"40HC","name":"40ft High Cube","description":null})");
    QTest::addRow("a size list keeps the server's order")
        << "SizeList"
        << QByteArray(R"([{"type":"ContainerSize","id":"45HC"},{"type":"ContainerSize","id":"20SD"}])")
        << QByteArray(R"({"sizes":[{"type":"ContainerSize","id":"45HC","name":null,"description":null},
            {"type":"ContainerSize","id":"20SD","name":null,"description":null}]})");
    // Missing lists become [], but missing errors stay null, since errors are kept in whatever
    // form they came and are not read as a list.
    QTest::addRow("a reference reply without data or messages has empty lists")
        << "MovingReference" << QByteArray(R"({"success":true,"totalCount":0})")
        << QByteArray(R"({"success":true,"errors":null,"errorDetail":null,"messages":[],"totalCount":0,"data":[]})");
    QTest::addRow("a reference reply keeps its errors as sent")
        << "MovingReference" << QByteArray(R"({"errors":{"code":4},"data":[{"referenceNumber":"R1","qtyAvailable":2.0}]})")
        << QByteArray(R"({"success":null,"errors":{"code":4},"errorDetail":null,"messages":[],"totalCount":null,
            "data":[{"type":null,"referenceNumber":"R1","equipmentSize":null,"ssLineCode":null,"releaseTerminal":null,
            "releaseType":null,"qtyAvailable":2.0}]})");
    QTest::addRow("an empty reference writes its seven keys") << "MovingRefDatum" << QByteArray("{}") << kEmptyReference;
    QTest::addRow("an empty cargo writes its sixteen keys") << "Cargo" << QByteArray("{}") << kEmptyCargo;
    // Names that look alike differ when missing: containerSizeList and transloadServiceList fall
    // back to [], while containerSizes and transloadServices fall back to null. The total sent as
    // 3.0 is expected as 3.0, not 3.
    QTest::addRow("a booking's terminal code and lists")
        << "TransloadBooking" << QByteArray(R"({"terminalCode":"BCT","containerSizeList":["40HC"],"totalLoaded":3.0})")
        << QByteArray(R"({"transloadOrderId":null,"transloadOrderNumber":null,"bookingId":null,"bookingNumber":null,
            "bookingLine":null,"customer":null,"customerReference":null,"priority":null,"shipper":null,
            "transloadServiceList":[],"commodityList":[],"containerSizeList":["40HC"],"containerSizes":null,
            "commodities":null,"transloadServices":null,"vesselName":null,"voyageNumber":null,"terminalCode":"BCT",
            "assignmentType":null,"documentCutOffDate":null,"latestReceivingDate":null,"totalEmpty":null,
            "totalOutbound":null,"totalOutstanding":null,"totalLoaded":3.0,"isLabelRequired":null,
            "isTaggingRequired":null,"requiredPictures":[],"requiredInspections":[],"amountRequest":null,
            "amountRequestValue":null})");
}

void TestTerminalRecords::readsAndWrites()
{
    QFETCH(QString, family);
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, expected);
    // A failed check leaves the function at once, so a misspelt family in a row is reported here
    // and never reaches the round trip.
    QVERIFY(families().contains(family));
    // The expected text goes through canonical first, so the line breaks and indents in the rows
    // above do not count as differences.
    QCOMPARE(test::writtenBack(families(), family, input), test::canonical(expected));
}

// Each row breaks one field and gives in "named" a word the failure must contain, so that a
// refusal for some other reason does not pass.
void TestTerminalRecords::refusesOtherKinds_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("named");

    QTest::addRow("a size of another kind") << "ContainerSize" << QByteArray(R"({"type":"HoldReason","id":"x"})")
                                            << "type";
    QTest::addRow("a size without a kind") << "ContainerSize" << QByteArray(R"({"id":"40HC"})") << "type";
    // The first size is good and the second differs from the right kind only in letter case. The
    // kind is matched exactly, and one bad item fails the list; the good ones are not returned
    // alone.
    QTest::addRow("one size of another kind fails the list")
        << "SizeList" << QByteArray(R"([{"type":"ContainerSize","id":"40HC"},{"type":"containersize","id":"x"}])")
        << "type";
    // The list itself is of the wrong kind, so there is no field to name and the failure is
    // expected to speak of a list.
    QTest::addRow("a size list that is an object") << "SizeList" << QByteArray(R"({"data":[]})") << "list";
    QTest::addRow("a company value that is a text") << "Company" << QByteArray(R"({"value":"12"})") << "value";
    QTest::addRow("a company's addresses that are an object")
        << "Company" << QByteArray(R"({"addresses":{"a":1}})") << "addresses";
    // A company takes the number 7 as its attention, as its full example shows, but a customer's
    // attention must be a text.
    QTest::addRow("a customer's attention that is a number") << "Customer" << QByteArray(R"({"attention":3})")
                                                             << "attention";
    QTest::addRow("a reference's quantity that is a text")
        << "MovingRefDatum" << QByteArray(R"({"qtyAvailable":"2"})") << "qtyAvailable";
    QTest::addRow("a reference reply's messages that hold a number")
        << "MovingReference" << QByteArray(R"({"messages":[1]})") << "messages";
    QTest::addRow("a container that is on the yard as a text")
        << "ContainerDetails" << QByteArray(R"({"isOnYard":"yes"})") << "isOnYard";
    // The bad value sits one level down, inside an item of data, and must still fail the whole
    // reply and name its own field.
    QTest::addRow("a container's tare that is a text")
        << "ContainerDetails" << QByteArray(R"({"data":[{"tare":"2200"}]})") << "tare";
    QTest::addRow("a container's bookings that are not a list")
        << "Datum" << QByteArray(R"({"transloadBookings":{"terminalCode":"T1"}})") << "transloadBookings";
}

void TestTerminalRecords::refusesOtherKinds()
{
    QFETCH(QString, family);
    QFETCH(QByteArray, input);
    QFETCH(QString, named);
    const std::optional<QString> failure = test::readFailure(families(), family, input);
    // An empty optional means the record was read after all; stopping here also keeps the next
    // line from looking into an empty one.
    QVERIFY2(failure, "the reading did not fail");
    // Only the word is looked for, in its exact letter case, so the rest of the message may be
    // reworded freely.
    QVERIFY2(failure->contains(named), qPrintable(*failure));
}

void TestTerminalRecords::containerDetailsKeepTheirKeysAndNumberKinds()
{
    const ContainerDetailsData empty = ContainerDetailsData::fromJson(json::parse("{}"));
    QCOMPARE(empty.data.size(), std::size_t(0));
    const boost::json::object datum = container_details_data::Datum::fromJson(json::parse("{}")).toJson();
    // Pins the number of keys written even when nothing was sent. Adding or dropping a field
    // changes it, and the two checks below hold the first and last places in the order.
    QCOMPARE(datum.size(), std::size_t(52));
    QCOMPARE(QString::fromStdString(std::string(datum.begin()->key())), QStringLiteral("equipmentNumber"));
    QCOMPARE(QString::fromStdString(std::string((datum.end() - 1)->key())), QStringLiteral("lastModifiedDate"));

    // One reply that mixes number kinds on purpose: 30.0 with a fraction, 2200 and 5501 without,
    // and a booking nested inside a movement.
    const ContainerDetailsData read = ContainerDetailsData::fromJson(json::parse(
        R"({"isOnYard":false,"data":[{"maxWeight":30.0,"tare":2200,"lastReferenceNumber":5501,"id":"eq-1",
            "equipmentTracking":{"isGrounded":true},"movements":[{"transloadBookings":[{"terminalCode":"T9"}]}]}]})"));
    // Must hold before front() below, which needs a list with something in it.
    QCOMPARE(read.data.size(), std::size_t(1));
    const container_details_data::Datum &unit = read.data.front();
    // The weights keep the way the reply wrote them.
    QCOMPARE(unit.maxWeight->toString(), QStringLiteral("30.0"));
    QCOMPARE(unit.tare->toString(), QStringLiteral("2200"));
    QCOMPARE(json::displayText(*unit.lastReferenceNumber), QStringLiteral("5501"));
    // Compared as an optional, so a flag that was not read differs from one read as false.
    QCOMPARE(unit.equipmentTracking->isGrounded, std::optional<bool>(true));
    // Bookings inside a movement are read as records too. A missing code turns into an empty text
    // here and fails the comparison.
    QCOMPARE(unit.movements.front().transloadBookings.front().terminalCode.value_or(QString()), QStringLiteral("T9"));
}

// Supplies main for this test program. The moc file is included below because a class with
// Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TestTerminalRecords)
#include "tst_terminal_records.moc"

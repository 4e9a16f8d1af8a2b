// The gate form's rules without a form: the body each mode, movement and
// service sends from a filled entry, in its key order, and the first check
// that refuses an entry, in the order the checks run.

#include "controller/terminal/terminal_rules.h"
#include "utils/json.h"

#include <QTest>

#include <functional>

using namespace yard;
using terminal_rules::ContainerEntry;
using terminal_rules::GateEntry;

// Lets an entry travel through a test table as a column. It has to stand outside every namespace,
// with the type's full name, and before the first addColumn or QFETCH that uses it.
Q_DECLARE_METATYPE(yard::terminal_rules::GateEntry)

namespace {

// A truck gating in with a driver the search found.
GateEntry filledTruck()
{
    // Every value differs from those it could be mistaken for, so a body shows which field it was
    // built from: the driver's company is Haul Co with HC, the trucking company is Trans Co with
    // TC. The destination is the exception, as it equals the own yard.
    GateEntry entry;
    entry.truckNumber = QStringLiteral("TRK1");
    entry.driverSelected = true;
    entry.driver.id = QStringLiteral("d1");
    entry.driver.firstName = QStringLiteral("Ann");
    entry.driver.lastName = QStringLiteral("Lee");
    entry.driver.phoneNumber = QStringLiteral("555");
    entry.driver.company = QStringLiteral("Haul Co");
    entry.driver.companyCode = QStringLiteral("HC");
    // Held as text in the entry but expected as the number 42 in the truck's part of the body.
    entry.driver.companyId = QStringLiteral("42");
    entry.truckingCompany.label = QStringLiteral("Trans Co");
    entry.truckingCompanyCode = QStringLiteral("TC");
    entry.truckingTruckNumber = QStringLiteral("T7");
    entry.fromLocation = QStringLiteral("Pier 9");
    entry.toLocation = QStringLiteral("KVL");
    entry.ownYard = QStringLiteral("KVL");
    // Given in UTC and with milliseconds, so the body's date is 05:06:07.890Z wherever the test
    // runs.
    entry.movementDate = QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7, 890), Qt::UTC);
    return entry;
}

// Leaves the chassis, trailer and container fields empty. Rows that need equipment add it
// themselves, and the refusal rows use the bare result to show a missing number.
GateEntry filled(const QString &movement, const QString &service, bool multiple = false)
{
    GateEntry entry = filledTruck();
    entry.movementType = movement;
    entry.serviceType = service;
    entry.multiple = multiple;
    return entry;
}

// Only the number and the status are set; reference, size and weights stay empty, so each row
// shows what an unfilled field sends.
ContainerEntry container(const QString &number, const QString &status = QStringLiteral("EMPTY"))
{
    ContainerEntry row;
    row.containerNumber = number;
    row.containerStatus = status;
    return row;
}

// The three container rows of a multiple move: an empty one with its
// reference, a blank one, a loaded one the look-up found.
GateEntry filledMultiple(const QString &movement)
{
    // The service is TRUCK, yet the multiple flag makes the body carry chassis and containers as
    // well.
    GateEntry entry = filled(movement, QStringLiteral("TRUCK"), true);
    // One real chassis, one of a single space and one empty: the bodies below are expected to list
    // CH1 alone.
    entry.chassis = {QStringLiteral("CH1"), QStringLiteral(" "), QString()};
    ContainerEntry empty = container(QStringLiteral("AAAU1111111"));
    // A reference is present but has no release type, which is the case where the body falls back
    // to "RELEASE".
    empty.reference = MovingRefDatum{};
    ContainerEntry loaded = container(QStringLiteral("BBBU2222222"), QStringLiteral("LOADED"));
    loaded.equipmentId = QStringLiteral("e-7");
    loaded.tareWeight = QStringLiteral("3000");
    loaded.maxWeight = QStringLiteral("32000");
    // The order matters: refusal rows reach the blank row as containers[1] and the loaded one as
    // containers[2], and expect messages that speak of container 2 and container 3.
    entry.containers = {empty, container(QString()), loaded};
    return entry;
}

// A piece of an object without outer braces, to be placed into a body through %1. It is built from
// the driver's own company and the gate's truck number, not from the trucking fields.
constexpr auto kTruck = R"("truck":{"equipmentNumber":"TRK1","transportationCompanyName":"Haul Co",)"
                        R"("transportationCompanyCode":"HC","transportationCompanyId":42,"transportationNumber":"",)"
                        R"("driverId":"d1","driverName":"Ann Lee","driverPhoneNumber":"555"})";
// The counterpart for moves that name a trucking company: its code, its name and its own truck
// number T7, not TRK1.
constexpr auto kTrucking = R"("trucking":{"companyCode":"TC","companyName":"Trans Co","truckNumber":"T7"})";

// Puts the date that every expected body starts with in front of the given fields and closes the
// object. Callers fill their own %1 before they pass the text in.
QByteArray body(const QString &fields)
{
    return QStringLiteral(R"({"movementDate":"2026-03-04T05:06:07.890Z",%1})").arg(fields).toUtf8();
}

} // namespace

// The data slots build entries with the helpers above, and the slots of the same name run the
// rules on each row. No form or server is involved, so a failure points at the rules or at the
// expected text.
class TestTerminalRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theBodyOfAFilledEntry_data();
    void theBodyOfAFilledEntry();
    void theFirstCheckThatFailsRefuses_data();
    void theFirstCheckThatFailsRefuses();
    void releasesAndSizesMatchInAnyLetterCase();
};

void TestTerminalRules::theBodyOfAFilledEntry_data()
{
    QTest::addColumn<GateEntry>("entry");
    QTest::addColumn<QByteArray>("expected");

    // Only the destination is sent; the origin Pier 9 is filled in the entry but left out for a
    // truck.
    QTest::addRow("truck in: the own yard is the destination")
        << filled(QStringLiteral("INGATE"), QStringLiteral("TRUCK"))
        << body(QStringLiteral(R"("toLocation":"KVL",%1)").arg(QLatin1String(kTruck)));
    {
        GateEntry entry = filled(QStringLiteral("OUTGATE"), QStringLiteral("CHASSIS"));
        // Two chassis are entered, but without the multiple flag only the first counts. The origin
        // is expected as KVL although the entry's fromLocation says Pier 9, so it comes from the
        // own yard.
        entry.chassis = {QStringLiteral("CH1"), QStringLiteral("CH2")};
        QTest::addRow("chassis out: the first row only, from the own yard")
            << entry
            << body(QStringLiteral(R"("fromLocation":"KVL","chassis":{"equipmentNumber":"CH1"},%1)")
                        .arg(QLatin1String(kTrucking)));
    }
    {
        GateEntry entry = filled(QStringLiteral("INGATE"), QStringLiteral("TRAILER"));
        // The spaces around the number are trimmed before it is sent. The customer name is never
        // filled here and goes out as null, not as an empty text.
        entry.trailerNumber = QStringLiteral(" TR9 ");
        entry.licensePlate = QStringLiteral("PL1");
        entry.trailerReference = QStringLiteral("R5");
        // Without a status the trailer counts as not loaded, so isLoaded is false.
        entry.trailerStatus = QString();
        QTest::addRow("trailer in: blanks are null, no status is empty")
            << entry
            << body(QStringLiteral(R"("toLocation":"KVL","trailer":{"equipmentNumber":"TR9","licensePlate":"PL1",)"
                                   R"("customerName":null,"referenceNumber":"R5","isLoaded":false},%1)")
                        .arg(QLatin1String(kTrucking)));
    }
    {
        GateEntry entry = filled(QStringLiteral("OUTGATE"), QStringLiteral("TRAILER"));
        entry.trailerNumber = QStringLiteral("TR9");
        entry.trailerStatus = QStringLiteral(" LOADED ");
        // The seals are split at the commas and blank pieces dropped: "S1, ,S2" becomes S1 and S2.
        // The status loses its surrounding spaces as well.
        entry.trailerSeal = QStringLiteral("S1, ,S2");
        QTest::addRow("trailer out: its status and seals")
            << entry
            << body(QStringLiteral(R"("fromLocation":"KVL","trailer":{"equipmentNumber":"TR9","licensePlate":null,)"
                                   R"("equipmentStatus":"LOADED","truckingCompanyCode":"TC","truckNumber":"T7",)"
                                   R"("sealNumbers":["S1","S2"],"invalidFields":[]},%1)")
                        .arg(QLatin1String(kTrucking)));
    }
    {
        GateEntry entry = filled(QStringLiteral("INGATE"), QStringLiteral("CONTAINER"));
        ContainerEntry row = container(QStringLiteral("ABCU1234567"));
        row.referenceNumber = QStringLiteral("REF1");
        row.containerSize = QStringLiteral("40HC");
        row.shippingLine = QStringLiteral("MSC");
        row.reference = MovingRefDatum{};
        // Trimmed to "BOOKING" in the body, where a reference without a type would send "RELEASE".
        row.reference->releaseType = QStringLiteral(" BOOKING ");
        // Weights are typed as text and sent as numbers: 2200.5 keeps its fraction and 30480 stays
        // whole.
        row.tareWeight = QStringLiteral("2200.5");
        row.maxWeight = QStringLiteral("30480");
        // The second container is left over from multiple mode and must not show up in a single
        // move's body.
        entry.containers = {row, container(QStringLiteral("HIDDEN"))};
        // The company's name now wins over its label Trans Co, so this row writes out its own
        // trucking part instead of using kTrucking.
        entry.truckingCompany.companyName = QStringLiteral("Named Co");
        QTest::addRow("empty container in: its reference's release type, weights as numbers")
            << entry
            << body(QStringLiteral(R"("fromLocation":"Pier 9","toLocation":"KVL",)"
                                   R"("trucking":{"companyCode":"TC","companyName":"Named Co","truckNumber":"T7"},)"
                                   R"("containerStatus":"EMPTY","container":{"equipmentNumber":"ABCU1234567",)"
                                   R"("referenceNumber":"REF1","equipmentSize":"40HC","line":"MSC",)"
                                   R"("releaseType":"BOOKING","tare":2200.5,"maxWeight":30480,"invalidFields":[]})"));
    }
    {
        GateEntry entry = filled(QStringLiteral("INGATE"), QStringLiteral("CONTAINER"));
        ContainerEntry row = container(QStringLiteral("ABCU1234567"), QStringLiteral("LOADED"));
        // A loaded container sends the id it was found under and leaves out reference, size, line
        // and release type. Its weights were left blank, and blank becomes 0, not null.
        row.equipmentId = QStringLiteral("e-1");
        entry.containers = {row};
        QTest::addRow("loaded container in: the found id, no weights are 0")
            << entry
            << body(QStringLiteral(R"("fromLocation":"Pier 9","toLocation":"KVL",%1,"containerStatus":"LOADED",)"
                                   R"("container":{"equipmentId":"e-1","equipmentNumber":"ABCU1234567","tare":0,)"
                                   R"("maxWeight":0,"invalidFields":[]})")
                        .arg(QLatin1String(kTrucking)));
    }
    {
        GateEntry entry = filled(QStringLiteral("OUTGATE"), QStringLiteral("CONTAINER"));
        // The same kind of loaded container on its way out sends no weights and no id, just the
        // number and an empty list of invalid fields.
        entry.containers = {container(QStringLiteral("ABCU1234567"), QStringLiteral("LOADED"))};
        QTest::addRow("container out: its number only")
            << entry
            << body(QStringLiteral(R"("fromLocation":"Pier 9","toLocation":"KVL",%1,"containerStatus":"LOADED",)"
                                   R"("container":{"equipmentNumber":"ABCU1234567","invalidFields":[]})")
                        .arg(QLatin1String(kTrucking)));
    }
    // The status decides the list: AAAU1111111 goes to the empty ones with its reference fields,
    // BBBU2222222 to the loaded ones with its id and weights. Fields not filled in for the empty
    // one are sent as empty texts and zeros, not dropped.
    QTest::addRow("multiple in: blank rows left out, empty and loaded apart")
        << filledMultiple(QStringLiteral("INGATE"))
        << body(QStringLiteral(R"("fromLocation":"Pier 9","toLocation":"KVL",%1,)"
                               R"("chassisList":[{"equipmentNumber":"CH1"}],)"
                               R"("emptyContainerList":[{"equipmentNumber":"AAAU1111111","referenceNumber":"",)"
                               R"("equipmentSize":"","line":"","releaseType":"RELEASE","tare":0,"maxWeight":0,)"
                               R"("invalidFields":[]}],)"
                               R"("loadedContainerList":[{"equipmentId":"e-7","equipmentNumber":"BBBU2222222",)"
                               R"("tare":3000,"maxWeight":32000,"invalidFields":[]}])")
                    .arg(QLatin1String(kTruck)));
    // The same three rows going out: the two with a number share one list in the order entered,
    // each with its number only, whatever its status.
    QTest::addRow("multiple out: every container in one list")
        << filledMultiple(QStringLiteral("OUTGATE"))
        << body(QStringLiteral(R"("fromLocation":"Pier 9","toLocation":"KVL",%1,)"
                               R"("chassisList":[{"equipmentNumber":"CH1"}],)"
                               R"("containerList":[{"equipmentNumber":"AAAU1111111","invalidFields":[]},)"
                               R"({"equipmentNumber":"BBBU2222222","invalidFields":[]}])")
                    .arg(QLatin1String(kTruck)));
}

void TestTerminalRules::theBodyOfAFilledEntry()
{
    QFETCH(GateEntry, entry);
    QFETCH(QByteArray, expected);
    // Both through the one writer: the keys in their order, numbers alike.
    QCOMPARE(json::serialize(terminal_rules::formBody(entry)), json::serialize(json::parse(expected)));
}

void TestTerminalRules::theFirstCheckThatFailsRefuses_data()
{
    // An empty refusal in the second column means that the entry passes every check.
    QTest::addColumn<GateEntry>("entry");
    QTest::addColumn<QString>("refusal");

    const QString in = QStringLiteral("INGATE");
    const QString out = QStringLiteral("OUTGATE");
    // Takes the entry by value, so each row changes its own copy and the shared truck and inbound
    // entries stay as they were for the rows after it.
    const auto with = [](GateEntry entry, const std::function<void(GateEntry &)> &change) {
        change(entry);
        return entry;
    };
    const GateEntry truck = filled(in, QStringLiteral("TRUCK"));
    GateEntry inbound = filled(in, QStringLiteral("CONTAINER"));
    // With this one container the inbound entry passes, so each change made to it below is the
    // sole reason for the refusal expected.
    inbound.containers = {container(QStringLiteral("ABCU1234567"))};

    QTest::addRow("a filled truck passes") << truck << QString();
    // Spaces alone count as no number.
    QTest::addRow("no truck number")
        << with(truck, [](GateEntry &e) { e.truckNumber = QStringLiteral("  "); }) << QStringLiteral("Truck number is required");
    // The driver's name and id are still filled in; the flag that the search found the driver is
    // what decides.
    QTest::addRow("no driver found")
        << with(truck, [](GateEntry &e) { e.driverSelected = false; }) << QStringLiteral("Please select a valid driver");
    QTest::addRow("a driver without a company and none chosen")
        << with(truck, [](GateEntry &e) { e.driver.company = QStringLiteral(" "); })
        << QStringLiteral("Driver company information is required");
    // The driver's own company is asked first, and the company chosen in the form fills in when
    // there is none. The row above has neither and is refused.
    QTest::addRow("a driver without a company goes with the one chosen")
        << with(truck,
                [](GateEntry &e) {
                    e.driver.company.reset();
                    e.driverCompany = QStringLiteral("Chosen Co");
                })
        << QString();
    QTest::addRow("no chassis number")
        << filled(out, QStringLiteral("CHASSIS")) << QStringLiteral("Chassis number is required");
    QTest::addRow("no trailer number")
        << filled(in, QStringLiteral("TRAILER")) << QStringLiteral("Trailer number is required");
    QTest::addRow("no container number")
        << with(inbound, [](GateEntry &e) { e.containers.front().containerNumber.clear(); })
        << QStringLiteral("Container number is required");
    // Clearing the code is enough to be refused, even though the company's label is still filled
    // in.
    QTest::addRow("a container out without its trucking company")
        << with(inbound,
                [out](GateEntry &e) {
                    e.movementType = out;
                    e.truckingCompanyCode.clear();
                })
        << QStringLiteral("Trucking company is required for outgate container");
    // The truck meant here is the trucking company's T7; the gate's own truck number is still
    // filled in and does not help.
    QTest::addRow("a container out without its truck")
        << with(inbound,
                [out](GateEntry &e) {
                    e.movementType = out;
                    e.truckingTruckNumber.clear();
                })
        << QStringLiteral("Truck number is required for outgate container");
    QTest::addRow("a multiple move without equipment")
        << filled(in, QStringLiteral("TRUCK"), true)
        << QStringLiteral("At least one equipment (chassis or container) is required");
    // One character more than the 64 allowed.
    QTest::addRow("a truck number too long")
        << with(truck, [](GateEntry &e) { e.truckNumber = QString(65, QLatin1Char('T')); })
        << QStringLiteral("Truck # must be at most 64 characters");
    // The tab sits in the middle, where trimming the ends would not remove it. The message counts
    // rows from 1, so index 1 is container 2.
    QTest::addRow("a control character in the second container")
        << with(filledMultiple(in),
                [](GateEntry &e) { e.containers[1].containerNumber = QStringLiteral("AB\tC"); })
        << QStringLiteral("Container # of container 2 must not contain control characters");
    // The appended number has 65 characters, one too many, but a single move sends the first row
    // only and the checks leave the others alone.
    QTest::addRow("a hidden row's number in single mode is not sent")
        << with(inbound,
                [](GateEntry &e) { e.containers.append(container(QString(65, QLatin1Char('C')))); })
        << QString();
    QTest::addRow("a multiple move in without its destination")
        << with(filledMultiple(in), [](GateEntry &e) { e.toLocation = QStringLiteral(" "); })
        << QStringLiteral("To location is required for INGATE multiple equipment");
    QTest::addRow("a multiple move out without its origin")
        << with(filledMultiple(out), [](GateEntry &e) { e.fromLocation.clear(); })
        << QStringLiteral("From location is required for OUTGATE multiple equipment");
    QTest::addRow("a container without its origin")
        << with(inbound, [](GateEntry &e) { e.fromLocation.clear(); })
        << QStringLiteral("From location is required for INGATE container");
    QTest::addRow("a max weight that is no number")
        << with(inbound, [](GateEntry &e) { e.containers.front().maxWeight = QStringLiteral("heavy"); })
        << QStringLiteral("Max Weight must be a number");
    // Zero is the least a tare may be, which a blank weight sent as 0 also meets.
    QTest::addRow("a negative tare")
        << with(inbound, [](GateEntry &e) { e.containers.front().tareWeight = QStringLiteral("-1"); })
        << QStringLiteral("Tare Weight must be at least 0");
    // Equal is already too heavy: 32000 against a most of 32000 is refused. The blank second row
    // still counts, so the loaded container is number 3 in the message although it is the second
    // one sent.
    QTest::addRow("a tare as heavy as the most the third container may weigh")
        << with(filledMultiple(in), [](GateEntry &e) { e.containers[2].tareWeight = QStringLiteral("32000"); })
        << QStringLiteral("Tare Weight of container 3 must be less than its Max Weight");
    // The same text "heavy" is refused on the way in. Going out, the body carries no weights, so
    // there is nothing to check.
    QTest::addRow("weights of a container going out are not checked")
        << with(inbound,
                [out](GateEntry &e) {
                    e.movementType = out;
                    e.containers.front().maxWeight = QStringLiteral("heavy");
                })
        << QString();
}

void TestTerminalRules::theFirstCheckThatFailsRefuses()
{
    QFETCH(GateEntry, entry);
    QFETCH(QString, refusal);
    // Qt compares a null text and an empty one as equal, so a passing entry may return either.
    // Refusals are compared word for word, and rewording one means changing its row here.
    QCOMPARE(terminal_rules::refusal(entry), refusal);
}

void TestTerminalRules::releasesAndSizesMatchInAnyLetterCase()
{
    ContainerTerminal terminal;
    terminal.companyCode = QStringLiteral("PT9");
    terminal.companyName = QStringLiteral("Pier Nine");
    ContainerTerminal nameless;
    nameless.companyCode = QStringLiteral("NN");
    // The nameless terminal stands first, so a search that stopped at it would fail the checks
    // below.
    const std::vector<ContainerTerminal> terminals{nameless, terminal};
    // Found by its code, without regard to the spaces around it or its letter case. The result is
    // the terminal's name as stored, not the text that was asked for.
    QCOMPARE(terminal_rules::releaseTerminalName(terminals, QStringLiteral(" pt9 ")).value_or(QString()),
             QStringLiteral("Pier Nine"));
    QCOMPARE(terminal_rules::releaseTerminalName(terminals, QStringLiteral("PIER NINE")).value_or(QString()),
             QStringLiteral("Pier Nine"));
    // A terminal without a name names nothing.
    QVERIFY(!terminal_rules::releaseTerminalName(terminals, QStringLiteral("NN")));
    // No terminal asked for gives no name, rather than the name of the first one.
    QVERIFY(!terminal_rules::releaseTerminalName(terminals, std::nullopt));

    container_size::ContainerSize size;
    size.id = QStringLiteral("40HC");
    size.name = QStringLiteral("40' High Cube");
    const std::vector<container_size::ContainerSize> sizes{size};
    // Either the name or the id may be given, in any letter case, and the answer is the stored id
    // 40HC.
    QCOMPARE(terminal_rules::matchContainerSize(sizes, QStringLiteral("40' high cube")), QStringLiteral("40HC"));
    QCOMPARE(terminal_rules::matchContainerSize(sizes, QStringLiteral("40hc")), QStringLiteral("40HC"));
    // A size that is not in the list comes back unchanged, so what was entered is not lost.
    QCOMPARE(terminal_rules::matchContainerSize(sizes, QStringLiteral("20GP")), QStringLiteral("20GP"));
}

QTEST_MAIN(TestTerminalRules)
#include "tst_terminal_rules.moc"

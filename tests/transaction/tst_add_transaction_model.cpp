// The transaction body: the exact text written for each kind of transaction
// (keys in order, every key present, absent values as null or []), and the
// strict reading of a crew entry.

#include "model/transaction/add_transaction_model.h"
#include "utils/json_values.h"

#include <QTest>

#include <functional>

using namespace yard;

namespace {

// Fields given a text through this helper are expected as text in the output, while a field left
// unset is expected as null.
QString s(const char *text)
{
    return QString::fromUtf8(text);
}

// All three keys get a value here. The strict-reading rows further down cover entries whose keys
// are null or absent.
EmployeesListAddTransactionModel crew(qint64 profileId, const char *userId, const char *name)
{
    EmployeesListAddTransactionModel e;
    e.profileId = profileId;
    e.userId = s(userId);
    e.name = s(name);
    return e;
}

// The fields every screen fills from the instruction and the selections.
AddTransactionModel base()
{
    // Only part of the model is filled: amount, sealNumber and the lists for pallets, tickets and
    // inventory stay at their defaults, so a row built on base() sets its own amount. The ids and
    // flags chosen here are repeated as text in kHead, kNotLoaded and kCrew, so a change on one
    // side must be made on the other too.
    AddTransactionModel m;
    m.transloadOrderId = s("to-1");
    m.loadingInstructionId = s("li-1");
    m.bookingId = s("bk-1");
    m.inboundEquipmentId = s("in-1");
    m.cargoId = s("cg-1");
    m.isInboundEquipmentEmpty = false;
    m.outboundEquipmentId = s("out-1");
    m.isOutboundEquipmentLoaded = false;
    m.employeesList = {crew(41, "u-41", "Dana Reyes")};
    m.notes = s("");
    return m;
}

// The file argument is taken as bytes that are already text, such as "iVBORw0K". Nothing is
// encoded here, and the expected JSON carries the same characters.
PictureDatum picture(const char *type, const char *name, const char *file)
{
    return PictureDatum{s(type), s(name), QByteArray(file)};
}

// The fragments are cut between keys: this one opens the object and ends with a comma, so the next
// part can follow directly and the last part of a row closes the brace. A row that changes one of
// these five ids can't use kHead and spells its opening out.
const char *const kHead =
    R"({"transloadOrderId":"to-1","loadingInstructionId":"li-1","bookingId":"bk-1","inboundEquipmentId":"in-1",)"
    R"("cargoId":"cg-1",)";
// The source not empty and the container not loaded.
const char *const kNotLoaded =
    R"("isInboundEquipmentEmpty":false,"outboundEquipmentId":"out-1","isOutboundEquipmentLoaded":false,)";
// Matches the single crew member set by base(). A row with another crew list writes its own
// employeesList.
const char *const kCrew = R"("employeesList":[{"profileId":41,"userId":"u-41","name":"Dana Reyes"}],)";

// Joins the parts with nothing between them, so each comma and brace must be in the parts. A
// missing comma shows up as a difference in the comparison.
QByteArray golden(std::initializer_list<const char *> parts)
{
    QByteArray out;
    for (const char *part : parts)
        out += part;
    return out;
}

} // namespace

// Writing is tested for whole transactions and reading only for a crew entry. The two _data()
// methods supply rows to the tests of the same name, which run once for each row.
class TestAddTransactionModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void writesGoldenText_data();
    void writesGoldenText();
    void picturesWithEscapesStayValid();
    void readsCrewEntryStrictly_data();
    void readsCrewEntryStrictly();
};

// Each row pairs a model with its complete text, compared byte for byte, so key order, number form
// and spacing all count. A key added to the model has to be added to each of these rows as well.
void TestAddTransactionModel::writesGoldenText_data()
{
    QTest::addColumn<AddTransactionModel>("model");
    QTest::addColumn<QByteArray>("expected");

    {
        // Built without base(), so this row pins the defaults. They are not uniform: the two
        // equipment flags start as null, but waterWashingNeeded starts as false; the lists are [],
        // but transloadIssue and dunnageItems are null.
        AddTransactionModel m;
        QTest::addRow("nothing set: nulls, empty lists, false")
            << m
            << QByteArray(R"({"transloadOrderId":null,"loadingInstructionId":null,"bookingId":null,)"
                          R"("inboundEquipmentId":null,"cargoId":null,"isInboundEquipmentEmpty":null,)"
                          R"("outboundEquipmentId":null,"isOutboundEquipmentLoaded":null,"sealNumber":[],)"
                          R"("amount":null,"toteWeightList":[],"employeesList":[],"transloadIssue":null,)"
                          R"("scaleTickets":[],"inventoryBags":[],"inventoryPallets":[],"palletTransactions":[],)"
                          R"("dunnageItems":null,"notes":null,"waterWashingNeeded":false})");
    }
    {
        AddTransactionModel m = base();
        // A whole amount is written without a fraction: 40, not 40.0. The kind of number is chosen
        // by the caller and stays visible in the text.
        m.amount = JsonNumber::whole(40);
        m.toteWeightList = {};
        QTest::addRow("bag from inbound, whole amount, no issue, no dunnage")
            << m
            << golden({kHead,
                       kNotLoaded,
                       R"("sealNumber":[],"amount":40,"toteWeightList":[],)",
                       kCrew,
                       R"("transloadIssue":null,"scaleTickets":[],"inventoryBags":[],"inventoryPallets":[],)"
                       R"("palletTransactions":[],"dunnageItems":null,"notes":"","waterWashingNeeded":false})"});
    }
    {
        AddTransactionModel m = base();
        // The stored item stands as both inbound equipment and cargo, so ci-7 is expected under
        // both keys and kHead, which holds in-1 and cg-1, doesn't fit.
        m.inboundEquipmentId = s("ci-7");
        m.cargoId = s("ci-7");
        m.isInboundEquipmentEmpty = true;
        m.isOutboundEquipmentLoaded = true;
        m.sealNumber = {s("SL12345"), s("SL67890")};
        // A real amount keeps its fraction even when it is zero: 2721.0 is written as 2721.0,
        // where whole(2721) would be expected as 2721. The tote weights below are whole numbers
        // and get no fraction.
        m.amount = JsonNumber::real(2721.0);
        m.toteWeightList = {1000, 1250};
        // Two entries check that the crew list keeps its order, and that a profileId of 0 is
        // written as 0 and not turned into null.
        m.employeesList = {crew(41, "u-41", "Dana Reyes"), crew(0, "", "Visitor")};
        m.waterWashingNeeded = true;
        QTest::addRow("bag from storage, real amount, totes, seals, water washing")
            << m
            << golden({R"({"transloadOrderId":"to-1","loadingInstructionId":"li-1","bookingId":"bk-1",)"
                       R"("inboundEquipmentId":"ci-7","cargoId":"ci-7","isInboundEquipmentEmpty":true,)"
                       R"("outboundEquipmentId":"out-1","isOutboundEquipmentLoaded":true,)"
                       R"("sealNumber":["SL12345","SL67890"],"amount":2721.0,"toteWeightList":[1000,1250],)"
                       R"("employeesList":[{"profileId":41,"userId":"u-41","name":"Dana Reyes"},)"
                       R"({"profileId":0,"userId":"","name":"Visitor"}],)"
                       R"("transloadIssue":null,"scaleTickets":[],"inventoryBags":[],"inventoryPallets":[],)"
                       R"("palletTransactions":[],"dunnageItems":null,"notes":"","waterWashingNeeded":true})"});
    }
    {
        AddTransactionModel m = base();
        // A real amount with decimals is expected with just the digits given, 453.59, with no
        // rounding tail from its binary form.
        m.amount = JsonNumber::real(453.59);
        // palletTransactionId is never set in this table, yet its key is expected first in each
        // pallet transaction, as null.
        PalletTransactionDatum pallet;
        pallet.palletInstructionId = s("pi-1");
        pallet.palletQty = 1;
        pallet.packagingQty = 2;
        // The values are, in order, the equipment id, its number, the packaging quantity and the
        // incomplete-pallet flag. The splitInboundId is not given and is expected as null ahead of
        // them. The quantity of 3 here is independent of the packagingQty of 2 on the pallet: the
        // writer copies both and checks no sum.
        pallet.splitInbounds = {SplitInboundDatum{s("in-2"), s("RAIL 0042"), 3, true}};
        pallet.palletNumbers = {s("P-1")};
        m.palletTransactions = {pallet};
        InventoryDatum bags;
        bags.materialInventoryId = s("mi-1");
        bags.type = s("bag");
        bags.name = s("Big bag 1t");
        bags.yardLocation = s("NYD");
        bags.locationType = s("Rack");
        bags.locationCode = s("R-4");
        bags.amount = 2;
        m.inventoryBags = {bags};
        // Only the id and the amount are set, unlike the bags above, so this entry shows that the
        // five unset texts still appear as null keys.
        InventoryDatum pallets;
        pallets.materialInventoryId = s("mi-2");
        pallets.amount = 1;
        m.inventoryPallets = {pallets};
        // Dunnage is a free-form object written as it stands. Boost.JSON keeps the order of
        // insertion, so airBags must be added before note to match the expected text.
        boost::json::object dunnage;
        dunnage["airBags"] = 4;
        dunnage["note"] = "top";
        m.dunnageItems = dunnage;
        QTest::addRow("big bag with a split pallet, inventory and dunnage")
            << m
            << golden({kHead,
                       kNotLoaded,
                       R"("sealNumber":[],"amount":453.59,"toteWeightList":[],)",
                       kCrew,
                       R"("transloadIssue":null,"scaleTickets":[],)"
                       R"("inventoryBags":[{"materialInventoryId":"mi-1","type":"bag","name":"Big bag 1t",)"
                       R"("yardLocation":"NYD","locationType":"Rack","locationCode":"R-4","amount":2}],)"
                       R"("inventoryPallets":[{"materialInventoryId":"mi-2","type":null,"name":null,)"
                       R"("yardLocation":null,"locationType":null,"locationCode":null,"amount":1}],)"
                       R"("palletTransactions":[{"palletTransactionId":null,"palletInstructionId":"pi-1",)"
                       R"("palletQty":1,"packagingQty":2,"splitInbounds":[{"splitInboundId":null,)"
                       R"("inboundEquipmentId":"in-2","inboundEquipmentNumber":"RAIL 0042","packagingQty":3,)"
                       R"("isUsingIncompletePallet":true}],"palletNumbers":["P-1"]}],)"
                       R"("dunnageItems":{"airBags":4,"note":"top"},"notes":"","waterWashingNeeded":false})"});
    }
    {
        AddTransactionModel m = base();
        // A booking that is set but empty must differ from an absent one, which the first row
        // expects as null. kHead names bk-1, so the opening is written out here.
        m.bookingId = s("");
        m.amount = JsonNumber::whole(12);
        // With only the two quantities set, the pallet expects null for its ids and [] for
        // splitInbounds and palletNumbers. Ids and lists thus show absence differently.
        PalletTransactionDatum pallet;
        pallet.palletQty = 3;
        pallet.packagingQty = 12;
        m.palletTransactions = {pallet};
        QTest::addRow("into storage: empty booking, pallet without instruction or numbers")
            << m
            << golden({R"({"transloadOrderId":"to-1","loadingInstructionId":"li-1","bookingId":"",)"
                       R"("inboundEquipmentId":"in-1","cargoId":"cg-1",)",
                       kNotLoaded,
                       R"("sealNumber":[],"amount":12,"toteWeightList":[],)",
                       kCrew,
                       R"("transloadIssue":null,"scaleTickets":[],"inventoryBags":[],"inventoryPallets":[],)"
                       R"("palletTransactions":[{"palletTransactionId":null,"palletInstructionId":null,)"
                       R"("palletQty":3,"packagingQty":12,"splitInbounds":[],"palletNumbers":[]}],)"
                       R"("dunnageItems":null,"notes":"","waterWashingNeeded":false})"});
    }
    {
        AddTransactionModel m = base();
        m.amount = JsonNumber::whole(18000);
        // The second value is the scale weight. Without one the ticket is still written, with
        // scaleWeight as null next to its picture.
        m.scaleTickets = {ScaleTicketDatum{picture("SCALE TICKET", "MSCU1234567 SCALE TICKET.png", "iVBORw0K"),
                                           std::nullopt}};
        // The issue's own notes are never set here but are expected as an empty text, while unset
        // notes on the transaction itself are expected as null. The two notes keys have different
        // defaults.
        TransloadIssueDatum issue;
        issue.issueTypes = {s("TORN BAG"), s("WET BAG")};
        issue.packagingType = s("BLK");
        issue.amountDamaged = 2;
        issue.amountRecovered = 0;
        // The slashes in these file texts are expected unescaped: /9j/4AAQ stays as it is. Writing
        // \/ would also be valid JSON but would break the comparison.
        issue.pictures = {picture("TORN BAG", "MSCU1234567 TORN BAG.jpg", "/9j/4AAQ"),
                          picture("WET BAG", "WET BAG.jpg", "/9j/4BBQ")};
        m.transloadIssue = issue;
        QTest::addRow("bulk from storage with issues and a ticket without weight")
            << m
            << golden({kHead,
                       kNotLoaded,
                       R"("sealNumber":[],"amount":18000,"toteWeightList":[],)",
                       kCrew,
                       R"("transloadIssue":{"issueTypes":["TORN BAG","WET BAG"],"packagingType":"BLK",)"
                       R"("amountDamaged":2,"amountRecovered":0,"pictures":[)"
                       R"({"pictureType":"TORN BAG","pictureName":"MSCU1234567 TORN BAG.jpg","file":"/9j/4AAQ"},)"
                       R"({"pictureType":"WET BAG","pictureName":"WET BAG.jpg","file":"/9j/4BBQ"}],"notes":""},)"
                       R"("scaleTickets":[{"scaleTicketPicture":{"pictureType":"SCALE TICKET",)"
                       R"("pictureName":"MSCU1234567 SCALE TICKET.png","file":"iVBORw0K"},"scaleWeight":null}],)"
                       R"("inventoryBags":[],"inventoryPallets":[],"palletTransactions":[],)"
                       R"("dunnageItems":null,"notes":"","waterWashingNeeded":false})"});
    }
    {
        AddTransactionModel m = base();
        // kNotLoaded says false for this flag, so the row spells out that stretch of text and
        // takes only kHead and kCrew from the shared parts.
        m.isOutboundEquipmentLoaded = true;
        m.sealNumber = {s("SL12345")};
        m.amount = JsonNumber::whole(20);
        // The weight is a real number like the amount in the storage row, so 2721.0 keeps its
        // fraction.
        m.scaleTickets = {ScaleTicketDatum{picture("SCALE TICKET", "MSCU1234567 SCALE TICKET.jpg", ""), 2721.0}};
        // Takes back the notes that base() set, so the key is expected as null.
        m.notes = std::nullopt;
        QTest::addRow("loaded copper bag with a real scale weight and no ticket picture")
            << m
            << golden({kHead,
                       R"("isInboundEquipmentEmpty":false,"outboundEquipmentId":"out-1","isOutboundEquipmentLoaded":true,)"
                       R"("sealNumber":["SL12345"],"amount":20,"toteWeightList":[],)",
                       kCrew,
                       R"("transloadIssue":null,"scaleTickets":[{"scaleTicketPicture":{"pictureType":"SCALE TICKET",)"
                       R"("pictureName":"MSCU1234567 SCALE TICKET.jpg","file":""},"scaleWeight":2721.0}],)"
                       R"("inventoryBags":[],"inventoryPallets":[],"palletTransactions":[],)"
                       R"("dunnageItems":null,"notes":null,"waterWashingNeeded":false})"});
    }
}

// Two writers must agree: addTransactionModelToJson() makes the text from the model directly, and
// toJson() builds a value tree that is then serialized. A change to one that isn't made in the
// other fails the second comparison.
void TestAddTransactionModel::writesGoldenText()
{
    QFETCH(AddTransactionModel, model);
    QFETCH(QByteArray, expected);

    QCOMPARE(addTransactionModelToJson(model), expected);
    // The record's value tree writes the same text.
    QCOMPARE(json::serialize(model.toJson()), expected);
}

void TestAddTransactionModel::picturesWithEscapesStayValid()
{
    // A picture file that is not Base64 still makes valid JSON.
    AddTransactionModel m;
    TransloadIssueDatum issue;
    // The bytes are a, quote, b, backslash, c and newline. The last three special ones can't stand
    // raw inside a JSON string, so a writer that copied the file through unchecked would end the
    // string early or produce invalid text.
    issue.pictures = {PictureDatum{s("TORN BAG"), s("TORN BAG.jpg"), QByteArray("a\"b\\c\n")}};
    m.transloadIssue = issue;
    const QByteArray text = addTransactionModelToJson(m);
    // Checked before parsing, so both writers must also choose the same escapes, not just
    // equivalent ones.
    QCOMPARE(text, json::serialize(m.toJson()));
    const boost::json::value back = json::parse(text);
    // The reference points into back, which must outlive it. at() throws when a key or index is
    // missing, so a changed structure can't slip through unnoticed.
    const boost::json::string &file = back.at("transloadIssue").at("pictures").at(0).at("file").as_string();
    // Parsing undoes the escapes, so the original six bytes must return. The length is passed
    // explicitly, so the comparison covers the whole string.
    QCOMPARE(QByteArray(file.data(), qsizetype(file.size())), QByteArray("a\"b\\c\n"));
}

// The writtenBack column matters only for readable rows. Refused rows leave it empty, since
// reading throws before anything could be written.
void TestAddTransactionModel::readsCrewEntryStrictly_data()
{
    QTest::addColumn<QByteArray>("entry");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<QByteArray>("writtenBack");

    QTest::addRow("all set") << QByteArray(R"({"profileId":41,"userId":"u-41","name":"Dana Reyes"})") << true
                             << QByteArray(R"({"profileId":41,"userId":"u-41","name":"Dana Reyes"})");
    QTest::addRow("unknown crew name") << QByteArray(R"({"profileId":0,"userId":"","name":"Visitor"})") << true
                                       << QByteArray(R"({"profileId":0,"userId":"","name":"Visitor"})");
    // An explicit null and a missing key are read alike: profileId is null and userId is absent,
    // and both are written back as null. The written entry has all three keys even if the read one
    // had not.
    QTest::addRow("nulls and absent keys") << QByteArray(R"({"profileId":null,"name":"X"})") << true
                                           << QByteArray(R"({"profileId":null,"userId":null,"name":"X"})");
    // No conversion is made: the text "41" is refused although it could be read as the number 41.
    // The next row refuses 41.5 instead of cutting it to 41.
    QTest::addRow("profileId as text") << QByteArray(R"({"profileId":"41","userId":"u","name":"X"})") << false
                                       << QByteArray();
    QTest::addRow("profileId real") << QByteArray(R"({"profileId":41.5,"userId":"u","name":"X"})") << false
                                    << QByteArray();
    QTest::addRow("userId as number") << QByteArray(R"({"profileId":41,"userId":41,"name":"X"})") << false
                                      << QByteArray();
    QTest::addRow("name as bool") << QByteArray(R"({"profileId":41,"userId":"u","name":true})") << false
                                  << QByteArray();
    // A value of the wrong shape has to fail with the same exception type as a field of the wrong
    // type.
    QTest::addRow("not an object") << QByteArray(R"(["Dana"])") << false << QByteArray();
}

// Both outcomes are checked: a row that should fail but is read stops at the QVERIFY2 inside the
// try, and a row that should be read but throws stops in the catch.
void TestAddTransactionModel::readsCrewEntryStrictly()
{
    QFETCH(QByteArray, entry);
    QFETCH(bool, readable);
    QFETCH(QByteArray, writtenBack);

    try {
        // Only JsonParseError counts as a refusal. Another exception type from fromJson() is not
        // caught here and would not pass as a refused entry.
        const auto member = EmployeesListAddTransactionModel::fromJson(json::parse(entry));
        QVERIFY2(readable, "a crew entry of the wrong type was read");
        QCOMPARE(json::serialize(member.toJson()), writtenBack);
    } catch (const JsonParseError &) {
        QVERIFY2(!readable, "a valid crew entry was refused");
    }
}

// The test class with Q_OBJECT is defined in this source file, so its generated moc code has to be
// included at the end, after the class is known.
QTEST_MAIN(TestAddTransactionModel)
#include "tst_add_transaction_model.moc"

// The loading-instruction and booking records read from and written to JSON:
// defaults, the lenient fields (custom label, dunnage, packaging weight),
// whole versus real numbers, key order, and replies that must fail whole.
#include "model/loading_instruction/booking_model.h"
#include "model/loading_instruction/loading_instruction_model.h"
#include "utils/json.h"

#include <QTest>

using namespace yard;

namespace {

// Input is given as JSON text because the text keeps apart what the readers must tell apart, such
// as 20 and 20.0.
boost::json::value parsed(const QByteArray &text)
{
    return json::parse(text);
}

// Takes the inside of an object without its braces: "notes":null is read as {"notes":null}.
LoadingInstructionDatum datum(const QByteArray &fields)
{
    return LoadingInstructionDatum::fromJson(parsed("{" + fields + "}"));
}

// Comparing the written text checks key order and the form of numbers (12 or 12.0) together with
// the values.
QString serialized(const boost::json::value &v)
{
    return QString::fromUtf8(json::serialize(v));
}

QStringList keysOf(const boost::json::object &o)
{
    QStringList keys;
    // Boost.JSON objects are walked in the order of insertion, so the result shows the order in
    // which toJson wrote the keys. A key is a view with a length, hence the explicit size.
    for (const auto &entry : o)
        keys << QString::fromUtf8(entry.key().data(), qsizetype(entry.key().size()));
    return keys;
}

} // namespace

// Each test builds records from JSON text or from defaults, then checks the fields, what toJson
// writes, or the exception. No fixture, network or shared state is involved, so the tests do not
// depend on their order.
class TestLoadingInstructionModels : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void customLabelRequiredFallsBackToOldKey_data()
    {
        QTest::addColumn<QByteArray>("fields");
        QTest::addColumn<QString>("expected"); // "true", "false" or "absent"
        // A null under the new key counts as not given, so the old key is asked.
        QTest::newRow("null, old key true") << QByteArray(R"("customizableLabelRequired":null,"customLabelRequired":true)") << "true";
        // false is a given value and ends the search. Joining the two keys with "or" would wrongly
        // give true here.
        QTest::newRow("false wins over old key") << QByteArray(R"("customizableLabelRequired":false,"customLabelRequired":true)") << "false";
        QTest::newRow("only old key false") << QByteArray(R"("customLabelRequired":false)") << "false";
        // Unset must stay distinct from false, because asksForCustomLabel() falls back to the
        // label itself just when the flag is unset.
        QTest::newRow("neither") << QByteArray(R"("commodity":"x")") << "absent";
    }
    void customLabelRequiredFallsBackToOldKey()
    {
        QFETCH(QByteArray, fields);
        QFETCH(QString, expected);
        const auto d = datum(fields);
        // Turns the three states of the optional into text, so that one column can hold them all.
        const QString got = d.customizableLabelRequired ? (*d.customizableLabelRequired ? "true" : "false") : "absent";
        QCOMPARE(got, expected);
        // Always written under the new key only.
        const auto o = d.toJson();
        // Holds for the row with neither key as well: the new key is written even when no value
        // was read.
        QVERIFY(o.contains("customizableLabelRequired"));
        QVERIFY(!o.contains("customLabelRequired"));
    }

    void absentKeysGiveDefaults()
    {
        // The load limit is a plain number that starts as a whole 0. Lists start empty, and nested
        // records are unset optionals.
        const auto d = datum(R"("loadingInstructionId":"L1")");
        QVERIFY(d.specialLoadLimit.isWhole());
        QCOMPARE(d.specialLoadLimit.toInt(), 0);
        QVERIFY(d.qualityAssurance.empty());
        QVERIFY(d.notes.empty());
        QVERIFY(d.actionsRequired.empty());
        QVERIFY(d.cargoAssignedList.empty());
        QVERIFY(!d.palletInfo.has_value());
        QVERIFY(!d.dunnageService.has_value());
        // An explicit null must have the same effect as leaving the key out.
        const auto nulls = datum(R"("specialLoadLimit":null,"palletInfo":null,"actionsRequired":null)");
        QCOMPARE(nulls.specialLoadLimit.toInt(), 0);
        QVERIFY(!nulls.palletInfo.has_value());
        QVERIFY(nulls.actionsRequired.empty());
    }

    void dunnageIsReadLeniently()
    {
        // Real numbers are cut towards zero and not rounded: 2.9 becomes 2 and -2.7 becomes -2.
        // Text and null become 0, but their entries stay. This leniency is for the values alone; a
        // list in place of the object fails the whole reply.
        const auto d = datum(R"("dunnageService":{"airBags":2.9,"straps":"four","boards":null,"poles":-2.7,"nets":7})");
        QVERIFY(d.dunnageService.has_value());
        // A vector of pairs and not a map, so the order of the reply is part of the comparison.
        const std::vector<std::pair<QString, qint64>> expected{
            {"airBags", 2}, {"straps", 0}, {"boards", 0}, {"poles", -2}, {"nets", 7}};
        QCOMPARE(*d.dunnageService, expected);
        QCOMPARE(serialized(d.toJson().at("dunnageService")),
                 QStringLiteral(R"({"airBags":2,"straps":0,"boards":0,"poles":-2,"nets":7})"));
    }

    void customizableLabel_data()
    {
        QTest::addColumn<QByteArray>("label");   // the JSON under customizableLabel
        QTest::addColumn<QString>("expected");   // toJson of the label, or "none"
        // The eight flags as written when none is set. Each row adds the ninth key, "other", and
        // the closing brace.
        const QString nulls8 = QStringLiteral(R"("showCustomerName":null,"showInboundEquipmentNumber":null,)"
                                              R"("showCommodityName":null,"showCommodityGrade":null,"showLotNumber":null,)"
                                              R"("amountRequest":null,"showTransloadedBy":null,"showMadeInCanada":null)");
        // A plain text is read as a label whose "other" is that text and whose flags are unset.
        // Blanks at the ends and inside are kept.
        QTest::newRow("text keeps its blanks") << QByteArray(R"("  keep  dry ")")
                                               << "{" + nulls8 + R"(,"other":"  keep  dry "})";
        // Blanks alone are no label at all, which differs from a label with nothing set.
        QTest::newRow("blank text") << QByteArray(R"("   ")") << "none";
        // Numbers, bools and lists give no label but do not reject the reply either; just text and
        // objects can carry one.
        QTest::newRow("number") << QByteArray("12") << "none";
        QTest::newRow("bool") << QByteArray("true") << "none";
        QTest::newRow("array") << QByteArray(R"(["a"])") << "none";
        QTest::newRow("null") << QByteArray("null") << "none";
        // For each flag the first readable key wins. "maybe" cannot be read, so lotNumber "yes"
        // gives true; "No " is readable despite the blank and beats customerName; 1 is true and
        // 0.0 is false. The list and the object are passed over until isMadeInCanada "TRUE", and
        // the empty amountRequest gives way to showAmountRequest "false".
        QTest::newRow("aliases and loose flags")
            << QByteArray(R"({"showLotNumber":"maybe","lotNumber":"yes","showCustomerName":"No ","customerName":true,)"
                          R"("commodityName":1,"showCommodityGrade":0.0,"showMadeInCanada":[],"madeInCanada":{},)"
                          R"("isMadeInCanada":"TRUE","amountRequest":"","showAmountRequest":"false"})")
            << QStringLiteral(R"({"showCustomerName":false,"showInboundEquipmentNumber":null,"showCommodityName":true,)"
                              R"("showCommodityGrade":false,"showLotNumber":true,"amountRequest":false,)"
                              R"("showTransloadedBy":null,"showMadeInCanada":true,"other":null})");
        // The first three keys are passed over as blank, not text, and empty. freeText is taken
        // with its leading blank still in place.
        QTest::newRow("other from the first non-blank key")
            << QByteArray(R"({"other":"   ","otherText":5,"others":"","freeText":" Fragile"})")
            << "{" + nulls8 + R"(,"other":" Fragile"})";
        // An object counts as a label even when it is empty, so the result is a record of nulls
        // and not "none".
        QTest::newRow("empty object is a label with nothing set") << QByteArray("{}") << "{" + nulls8 + R"(,"other":null})";
    }
    void customizableLabel()
    {
        QFETCH(QByteArray, label);
        QFETCH(QString, expected);
        // Goes through AdditionalService because the rows with "none" are about the label field
        // being unset there, which the label record alone could not show.
        const auto s = AdditionalService::fromJson(parsed(R"({"customizableLabel":)" + label + "}"));
        const QString got = s.customizableLabel ? serialized(s.customizableLabel->toJson()) : QStringLiteral("none");
        QCOMPARE(got, expected);
    }

    void packagingWeightBecomesReal_data()
    {
        QTest::addColumn<QByteArray>("weight");
        QTest::addColumn<QString>("expected"); // as shown, or "null"
        // This field is made real on reading, so a whole 3 is shown as 3.0. Quantities elsewhere
        // keep the kind they came with.
        QTest::newRow("whole") << QByteArray("3") << "3.0";
        QTest::newRow("real") << QByteArray("2.5") << "2.5";
        // Text that holds a number is accepted here, with blanks around it ignored. A palletQty
        // sent as text rejects the whole reply instead.
        QTest::newRow("numeric text") << QByteArray(R"(" 4.25 ")") << "4.25";
        // Text that is not a number leaves the weight unset and raises no error.
        QTest::newRow("other text") << QByteArray(R"("heavy")") << "null";
        QTest::newRow("bool") << QByteArray("true") << "null";
        QTest::newRow("null") << QByteArray("null") << "null";
    }
    void packagingWeightBecomesReal()
    {
        QFETCH(QByteArray, weight);
        QFETCH(QString, expected);
        // The width of 12 is sent along to show that the change to a real number stops at the
        // weight.
        const auto p = PackagingInfo::fromJson(parsed(R"({"packagingWeight":)" + weight + R"(,"width":12})"));
        QCOMPARE(p.packagingWeight ? p.packagingWeight->toString() : QStringLiteral("null"), expected);
        // Written as a JSON real number, or null.
        const auto written = p.toJson().at("packagingWeight");
        // Checks the JSON kind and not just the value: the weight read from 3 must be written as a
        // real number.
        QCOMPARE(written.is_double(), expected != QLatin1String("null"));
        QCOMPARE(written.is_null(), expected == QLatin1String("null"));
        // The other numbers keep their kind.
        QCOMPARE(serialized(p.toJson().at("width")), QStringLiteral("12"));
    }

    void numbersKeepTheirKind_data()
    {
        QTest::addColumn<QByteArray>("qty");
        QTest::addColumn<QString>("shown");
        QTest::newRow("whole") << QByteArray("20") << "20";
        // 20 and 20.0 are equal in value, but the kind is remembered, so the shown text and the
        // written JSON keep the difference.
        QTest::newRow("real") << QByteArray("20.0") << "20.0";
        QTest::newRow("fraction") << QByteArray("2.5") << "2.5";
    }
    void numbersKeepTheirKind()
    {
        QFETCH(QByteArray, qty);
        QFETCH(QString, shown);
        // Both quantities get the same input, so one table covers the two fields.
        const auto i = Instruction::fromJson(parsed(R"({"palletInstructionId":"P","palletQty":)" + qty + R"(,"packagingQty":)" + qty + "}"));
        QCOMPARE(i.palletQty->toString(), shown);
        QCOMPARE(i.packagingQty->toString(), shown);
        // Written back with the kind it was read with.
        const auto o = i.toJson();
        // A point in the expected text marks the rows with a real number, so 20 must be written as
        // an integer and 20.0 as a double.
        QCOMPARE(o.at("palletQty").is_double(), shown.contains(QLatin1Char('.')));
        QCOMPARE(o.at("packagingQty").is_int64(), !shown.contains(QLatin1Char('.')));
        QCOMPARE(Instruction::fromJson(o), i);
    }

    void bookingDates()
    {
        // A text that is no date leaves the field unset. That is milder than a number in the same
        // place, which rejects the reply.
        const auto b = Bookings::fromJson(parsed(
            R"({"id":"B","latestReceivingDate":"next week","documentCutOffDate":"2024-03-05T14:07:00Z"})"));
        QVERIFY(!b.latestReceivingDate.has_value());
        QVERIFY(b.documentCutOffDate.has_value());
        // Compared in UTC, so the test gives the same result whatever the time zone of the
        // machine.
        QCOMPARE(b.documentCutOffDate->toUTC(), QDateTime(QDate(2024, 3, 5), QTime(14, 7), Qt::UTC));
        // The value itself is held in local time, although the reply gave it in UTC.
        QCOMPARE(b.documentCutOffDate->timeSpec(), Qt::LocalTime);
    }

    void badRepliesFailWhole_data()
    {
        QTest::addColumn<bool>("booking");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("namedKey");
        // For a fault at the very top there is no key to name, so the message says "reply".
        QTest::newRow("not an object") << false << QByteArray("[]") << "reply";
        QTest::newRow("data not a list") << false << QByteArray(R"({"data":{}})") << "data";
        // List elements are named with their index, counted from 0.
        QTest::newRow("element not an object") << false << QByteArray(R"({"data":[1]})") << "data[0]";
        QTest::newRow("success as text") << false << QByteArray(R"({"success":"yes"})") << "success";
        QTest::newRow("messages of numbers") << false << QByteArray(R"({"messages":[1]})") << "messages";
        // The first column chooses the reader: true for bookings, false for loading instructions.
        QTest::newRow("totalCount as text") << true << QByteArray(R"({"totalCount":"3"})") << "totalCount";
        // Not even the text "true" passes for a bool here, whereas the flags of a custom label
        // accept such text.
        QTest::newRow("bool as text") << false << QByteArray(R"({"data":[{"isIntoStorage":"true"}]})") << "isIntoStorage";
        QTest::newRow("pallet info as list") << false << QByteArray(R"({"data":[{"palletInfo":[]}]})") << "palletInfo";
        QTest::newRow("QA as object") << false << QByteArray(R"({"data":[{"qualityAssurance":{}}]})") << "qualityAssurance";
        QTest::newRow("actions of numbers") << false << QByteArray(R"({"data":[{"actionsRequired":[1]}]})") << "actionsRequired";
        // totalAssigned is a text field, so the number 5 is refused; the next row has the opposite
        // mistake, a text where a number belongs.
        QTest::newRow("cargo amount as number")
            << false << QByteArray(R"({"data":[{"cargoAssignedList":[{"cargoId":"C","totalAssigned":5}]}]})") << "totalAssigned";
        QTest::newRow("pallet qty as text")
            << false << QByteArray(R"({"data":[{"palletInfo":{"instructions":[{"palletQty":"2"}]}}]})") << "palletQty";
        // The lenient reading covers the amounts inside the object; the field itself must still be
        // an object.
        QTest::newRow("dunnage as list") << false << QByteArray(R"({"data":[{"dunnageService":[1]}]})") << "dunnageService";
        // A date has to come as text. A number raises an error and does not merely leave the date
        // unset.
        QTest::newRow("receiving date as number")
            << true << QByteArray(R"({"data":[{"id":"B","latestReceivingDate":20240305}]})") << "latestReceivingDate";
        QTest::newRow("priority as text") << true << QByteArray(R"({"data":[{"priority":"High"}]})") << "priority";
        QTest::newRow("container size qty as text")
            << true << QByteArray(R"({"data":[{"containerSizes":[{"code":"40HC","quantityOfContainerRequested":"2"}]}]})")
            << "quantityOfContainerRequested";
    }
    // One bad value, however deep, must throw a JsonParseError, so that no half-read model reaches
    // the caller. The message must name the key where reading stopped.
    void badRepliesFailWhole()
    {
        QFETCH(bool, booking);
        QFETCH(QByteArray, reply);
        QFETCH(QString, namedKey);
        try {
            if (booking)
                BookingModel::fromJson(parsed(reply));
            else
                LoadingInstructionModel::fromJson(parsed(reply));
            // Reached when fromJson returned normally, which means a bad reply was taken.
            QFAIL("the reply was accepted");
        } catch (const JsonParseError &e) {
            // Looks for the key anywhere in the message, so the wording around it may change
            // freely.
            QVERIFY2(e.message().contains(namedKey), qPrintable(e.message()));
        }
    }

    void envelopeAndDatumWriteTheirKeysInOrder()
    {
        // The reply puts data first and has no messages, so the order checked below can only come
        // from toJson. It also holds two keys, transloadOrderNumber and shipper, that are not
        // written back.
        const auto model = LoadingInstructionModel::fromJson(parsed(
            R"({"data":[{"transloadOrderNumber":"TO-1","shipper":"S","loadingInstructionId":"L"}],)"
            R"("totalCount":1,"errors":{"why":["x"]},"success":true})"));
        const auto o = model.toJson();
        QCOMPARE(keysOf(o), QStringList({"success", "errors", "messages", "totalCount", "data"}));
        // errors is kept as raw JSON of whatever shape: an object here, a list in the booking copy
        // test.
        QCOMPARE(serialized(o.at("errors")), QStringLiteral(R"({"why":["x"]})"));
        const auto d = model.data.front().toJson();
        // Just one of these keys was in the reply. The others are written as well, so the output
        // has the same shape whatever was read.
        QCOMPARE(keysOf(d),
                 QStringList({"transloadOrderId", "loadingInstructionId", "transloadType", "isIntoStorage",
                              "loadingInstructionStorageNumber", "commodityType", "commodity", "commoditySpecification",
                              "grade", "lotNumber", "amountRequest", "amountValue", "specialLoadLimit", "bagWeight",
                              "palletRequired", "packagingRequired", "tagRequired", "qualityAssuranceRequired",
                              "additionalServiceRequired", "customizableLabelRequired", "dunnageServiceRequired",
                              "packagingInfo", "palletInfo", "qualityAssurance", "additionalService", "dunnageService",
                              "specialNote", "notes", "tagging", "actionsRequired", "cargoAssignedList"}));
        // An unset record is written as null, the load limit as 0 and an empty list as [], which
        // the reader turns back into the same defaults.
        QVERIFY(d.at("dunnageService").is_null());
        QCOMPARE(serialized(d.at("specialLoadLimit")), QStringLiteral("0"));
        QCOMPARE(serialized(d.at("palletInfo")), QStringLiteral("null"));
        QCOMPARE(serialized(d.at("qualityAssurance")), QStringLiteral("[]"));
    }

    void nestedRecordsWriteTheirKeysInOrder()
    {
        // Built from defaults, so the lists below hold the full set of keys: nothing is left out
        // for being unset. A new field in a record also needs its key in the matching list, at the
        // place where toJson writes it.
        QCOMPARE(keysOf(PalletInfo{}.toJson()),
                 QStringList({"isFromInventory", "palletId", "palletOwner", "palletType", "palletWeight",
                              "palletCapacity", "weightUnit", "material", "width", "length", "height", "sizeUnit",
                              "color", "stackable", "rackable", "spillContainment", "skidMates", "heatTreated",
                              "instructions"}));
        QCOMPARE(keysOf(PackagingInfo{}.toJson()),
                 QStringList({"packagingOwner", "packagingType", "packagingWeight", "packagingCapacity", "weightUnit",
                              "isFromInventory", "packagingId", "packagingMaterial", "width", "length", "height",
                              "sizeUnit", "packagingColor"}));
        QCOMPARE(keysOf(AdditionalService{}.toJson()),
                 QStringList({"taggingService", "silicaGelPackQty", "rebag", "debag", "unitCount", "sorting",
                              "pictures", "customizableLabel"}));
        QCOMPARE(keysOf(CargoAssigned{}.toJson()),
                 QStringList({"equipmentId", "equipmentNumber", "cargoId", "cargoType", "commodityType",
                              "commodityName", "grade", "lotNumber", "totalAssigned", "cargoWeight"}));
        QCOMPARE(keysOf(Bookings{}.toJson()),
                 QStringList({"id", "bookingId", "bookingNumber", "customer", "isFlexContainer", "shippingLine",
                              "priority", "forwarder", "bookingType", "containerSizes", "vesselName", "voyageNumber",
                              "documentCutOffDate", "latestReceivingDate", "terminalName", "destination", "status",
                              "quantityOfContainerRequested", "quantityOfContainerAssigned",
                              "loadedContainersAmount"}));
        QCOMPARE(keysOf(BackPictureClass{}.toJson()),
                 QStringList({"pictureId", "pictureType", "pictureName", "picturePath", "uploadedBy", "uploadDate"}));
        QCOMPARE(keysOf(QualityAssurance{}.toJson()),
                 QStringList({"qualityAssuranceId", "serviceProvider", "serviceType", "samplingAmount"}));
    }

    void fullInstructionSurvivesRoundTrip()
    {
        // Mixes the harder cases: a real and a whole number, a weight that is made real, a date
        // nested two records deep, a label given as text, and notes of mixed kinds.
        const QByteArray text = R"({"transloadOrderId":"T","loadingInstructionId":"L","transloadType":"BAG",)"
                                R"("isIntoStorage":false,"amountRequest":"SPECIFIC AMOUNT","amountValue":22000.5,)"
                                R"("specialLoadLimit":42500,"palletRequired":true,"customizableLabelRequired":true,)"
                                R"("packagingInfo":{"packagingType":"Bag","packagingWeight":0.45,"width":20},)"
                                R"("palletInfo":{"palletId":"P","instructions":[{"palletInstructionId":"PI","palletQty":20,"packagingQty":40}]},)"
                                R"("qualityAssurance":[{"serviceType":"Sampling","samplingAmount":2}],)"
                                R"("additionalService":{"taggingService":{"taggingType":"Front","frontPicture":{"picturePath":"a.jpg","uploadDate":"2024-03-05T14:07:00Z"}},)"
                                R"("pictures":[{"extraPicturesId":"X","pictureAmount":3}],"customizableLabel":"KEEP DRY"},)"
                                R"("dunnageService":{"airBags":6},"specialNote":"n","notes":[{"a":1},"b"],)"
                                R"("actionsRequired":["RESIN INSPECTION"],)"
                                R"("cargoAssignedList":[{"cargoId":"C","totalAssigned":"24000"}]})";
        const auto first = LoadingInstructionDatum::fromJson(parsed(text));
        // The second record is read from what the first one wrote. The records are compared and
        // not the texts, since the output legitimately differs from the input: the label "KEEP
        // DRY" comes back as an object with "other", and unset keys appear as null.
        const auto second = LoadingInstructionDatum::fromJson(first.toJson());
        QVERIFY(first == second);
        QCOMPARE(second.palletInfo->instructions.front().palletQty->toString(), QStringLiteral("20"));
        // The amount keeps its fraction; reading it as a whole number would lose the .5.
        QCOMPARE(second.amountValue->toString(), QStringLiteral("22000.5"));
        QCOMPARE(second.additionalService->customizableLabel->other, QStringLiteral("KEEP DRY"));
    }

    void copyWithReplacesOnlyPalletInfo()
    {
        const auto d = datum(R"("loadingInstructionId":"L","commodity":"PE",)"
                             R"("palletInfo":{"palletId":"P","color":"Blue","instructions":[{"palletInstructionId":"A"},{"palletInstructionId":"B"}]})");
        // A copy of the second instruction, so B and not A must remain after the narrowing.
        const Instruction chosen = d.palletInfo->instructions.at(1);
        // Works from the inside out: the inner copyWith replaces the instructions of the pallet
        // info, the outer one puts that pallet info into a new datum. Both leave the record they
        // are called on unchanged.
        const auto narrowed = d.copyWith(d.palletInfo->copyWith({chosen}));
        QCOMPARE(narrowed.palletInfo->instructions.size(), std::size_t(1));
        QCOMPARE(narrowed.palletInfo->instructions.front().palletInstructionId, QStringLiteral("B"));
        QCOMPARE(narrowed.palletInfo->color, QStringLiteral("Blue"));
        QCOMPARE(narrowed.commodity, QStringLiteral("PE"));
        QCOMPARE(d.palletInfo->instructions.size(), std::size_t(2)); // the original keeps its list
    }

    void bookingCopyWithKeepsTheEnvelope()
    {
        const auto m = BookingModel::fromJson(parsed(R"({"success":true,"errors":["e"],"messages":["m"],"totalCount":7,"data":[{"id":"1"}]})"));
        // Replaces the bookings with a single empty one. totalCount stays 7 even though the list
        // now has one entry, because copyWith does not recount.
        const auto copy = m.copyWith({Bookings::empty()});
        QCOMPARE(copy.success, m.success);
        QCOMPARE(copy.errors, m.errors);
        QCOMPARE(copy.messages, m.messages);
        QCOMPARE(copy.totalCount, m.totalCount);
        QCOMPARE(copy.data.size(), std::size_t(1));
        QVERIFY(!copy.data.front().isSelected());
    }

    void customLabelRule_data()
    {
        QTest::addColumn<QByteArray>("fields");
        QTest::addColumn<bool>("asks");
        QTest::newRow("required") << QByteArray(R"("additionalServiceRequired":true,"customizableLabelRequired":true)") << true;
        // An explicit false settles the matter, even though a label was sent along.
        QTest::newRow("not required") << QByteArray(R"("additionalServiceRequired":true,"customizableLabelRequired":false,"additionalService":{"customizableLabel":"X"})") << false;
        // With the flag unset, the presence of a label decides.
        QTest::newRow("unknown, label given") << QByteArray(R"("additionalServiceRequired":true,"additionalService":{"customizableLabel":"X"})") << true;
        // A blank text is read as no label, so nothing is left that could ask for one.
        QTest::newRow("unknown, blank label") << QByteArray(R"("additionalServiceRequired":true,"additionalService":{"customizableLabel":" "})") << false;
        // The additional service comes first: when it is not required, a label marked as required
        // does not count.
        QTest::newRow("no additional service") << QByteArray(R"("additionalServiceRequired":false,"customizableLabelRequired":true)") << false;
        // An absent service flag is treated like false, not like the unknown label flag, which has
        // a fallback.
        QTest::newRow("service flag absent") << QByteArray(R"("customizableLabelRequired":true)") << false;
    }
    void customLabelRule()
    {
        QFETCH(QByteArray, fields);
        QFETCH(bool, asks);
        QCOMPARE(datum(fields).asksForCustomLabel(), asks);
    }

    void emptySelectionsAreEmptyRecords()
    {
        QCOMPARE(LoadingInstructionDatum::empty().loadingInstructionId, QString());
        QVERIFY(!LoadingInstructionDatum::empty().isSelected());
        QVERIFY(!Bookings::empty().isSelected());
        QVERIFY(!CargoAssigned::empty().isSelected());
        QVERIFY(!Instruction{}.isSelected());
        // The second pair of parentheses is needed: the preprocessor does not see braces as
        // grouping, so the commas would split the macro argument. The record itself has a null id,
        // which counts as nothing selected.
        QVERIFY((!Instruction{QString(), {}, {}}.isSelected()));
        // Looking for an empty id in an empty model must not succeed, or an empty selection would
        // pass for a listed booking.
        QVERIFY(!BookingModel{}.holdsId(QString()));
    }
};

// The records need no windows, so this main creates an application object without a GUI and the
// tests can run where there is no display.
QTEST_GUILESS_MAIN(TestLoadingInstructionModels)
#include "tst_loading_instruction_models.moc"

// The save of the bag, big-bag and bulk transaction screens: the exact
// transaction text each kind of transaction sends; every bad or missing
// input stopping the save with its popup, in order, before anything is
// uploaded or sent; a done save's requests in their order; and a failed
// save leaving every entry as it was.

#include "controller/load_stage.h"
#include "tst_transaction_form_fixture.h"

#include "equipment_check_support.h"
#include "task_runner.h"

#include "services/equipment_check/equipment_check_service.h"
#include "services/transload/transload_service.h"

#include <QTest>

#include <functional>

using namespace yard;
using namespace yard::test;

namespace {

const QString kUploadPath = QString::fromLatin1(InspectionService::kPicturesPath);
const QString kFormSavePrefix = QString::fromLatin1(TransloadService::kSaveTransactionPath);
const QByteArray kFormSaved = R"({"success":true,"errors":[],"messages":["Saved"],"data":null})";

// What a save's dialogs were asked, and what they answer.
struct Answers
{
    bool confirmSeal = true;
    bool waterWashing = true;
    QStringList asked;
};

// Both lambdas hold a copy of the shared pointer, so the test can still read what was asked after
// the save. The lambdas are coroutines, and their captures belong to the lambda object and not to
// the coroutine frame; the dialogs must therefore stay alive until the task is finished.
TransactionDialogs dialogsFor(std::shared_ptr<Answers> answers)
{
    TransactionDialogs dialogs;
    dialogs.confirmSealNumberChange = [answers](QString entered, QString onRecord) -> QCoro::Task<bool> {
        answers->asked << QStringLiteral("seal %1 over %2").arg(entered, onRecord);
        co_return answers->confirmSeal;
    };
    dialogs.askWaterWashing = [answers]() -> QCoro::Task<bool> {
        answers->asked << QStringLiteral("water washing");
        co_return answers->waterWashing;
    };
    return dialogs;
}

// The rows are alike in everything but id and location code, for example MP-1 with W-MP-1. They
// keep the order of the list, and tests reach a row's amount field by the same index.
MaterialInventory inventoryOf(std::initializer_list<const char *> ids)
{
    MaterialInventory inventory;
    for (const char *id : ids) {
        material_inventory::Datum row;
        row.id = QString::fromLatin1(id);
        row.type = QStringLiteral("PALLET");
        row.item = QStringLiteral("GMA 48x40");
        row.yardLocation = QStringLiteral("EASTPIER");
        row.locationType = QStringLiteral("WAREHOUSE");
        row.locationCode = QStringLiteral("W-") + QString::fromLatin1(id);
        inventory.data.push_back(row);
    }
    return inventory;
}

// The row id and the equipment id are passed apart because a payload must carry the second: the
// split pallet case gives ROW-77 and EQ-77 and expects EQ-77.
AllInboundDatum formCandidate(const QString &number, const QString &id, const QString &equipmentId)
{
    AllInboundDatum row;
    row.equipmentNumber = number;
    row.id = id;
    row.equipmentId = equipmentId;
    return row;
}

QString payloadText(const std::optional<AddTransactionModel> &model)
{
    return model ? QString::fromUtf8(addTransactionModelToJson(*model)) : QStringLiteral("<none>");
}

QStringList pictureTypesOf(const QByteArray &uploadBody)
{
    QStringList types;
    const boost::json::object body = bodyObject(uploadBody);
    if (const boost::json::value *pictures = body.if_contains("pictures"))
        for (const boost::json::value &p : pictures->as_array())
            types << textOf(p.as_object(), "pictureType");
    return types;
}

// One request as the done-save tests read it: "PUT /path equipmentId
// [types]" for an upload, "PUT /path" for the transaction.
QString describe(const RecordedRequest &request)
{
    // For the default source the first upload reads as PUT, the pictures path, then IN-501 inbound
    // [EMPTY INBOUND EQUIPMENT]. Types stay in the order of the body, so pictures sent in another
    // order count as a different request.
    QString line = QString::fromLatin1(request.method) + QLatin1Char(' ') + request.path;
    if (request.path == kUploadPath) {
        const boost::json::object body = bodyObject(request.body);
        line += QLatin1Char(' ') + textOf(body, "equipmentId") + QLatin1Char(' ')
              + (body.at("isInboundEquipment").as_bool() ? QStringLiteral("inbound") : QStringLiteral("outbound"))
              + QStringLiteral(" [") + pictureTypesOf(request.body).join(QLatin1Char(',')) + QLatin1Char(']');
    }
    return line;
}

} // namespace

// Exercises the forms against a fake backend and a temporary directory, both made anew for every
// test row. The payload tests call preparePayload directly; the others run save to its end and
// then look at the recorded requests, the messages and the form. Slots named x_data and x belong
// together by name: Qt Test runs the second once for each row the first adds.
class TestTransactionFormSave : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void payloadGoldenText_data();
    void payloadGoldenText();
    void badInputStopsBeforeAnyRequest_data();
    void badInputStopsBeforeAnyRequest();
    void doneSaveRequestsInOrder_data();
    void doneSaveRequestsInOrder();
    void refusedUploadStopsTheSave_data();
    void refusedUploadStopsTheSave();
    void palletNumbersOfTheFieldsShown_data();
    void palletNumbersOfTheFieldsShown();
    void failedUploadStopsTheSave();
    void failedSaveKeepsEveryEntry();

private:
    // A bag form ready to save: loaded into a copper container (scale weight
    // and ticket), the source empty, one packaging issue, every picture
    // taken and every field filled.
    std::unique_ptr<BagTransactionForm> readyBag(Picked load = {});
    std::unique_ptr<BulkTransactionForm> readyBulk(Picked load = {});
    // What both take: loaded, the source empty, the issue "Torn bag", and
    // the empty-inbound, loaded and issue pictures.
    void makeReady(TransactionFormBase &form);
    QString picture(const QString &name);

    std::unique_ptr<AppFixture> m_app;
    std::unique_ptr<QTemporaryDir> m_dir;
};

// Runs before every test row. If the temporary directory can't be made, the failed QVERIFY makes
// Qt Test skip that row's test function. The default load selected here is only a starting point;
// readyBag, readyBulk and the payload cases select again and replace it.
void TestTransactionFormSave::init()
{
    m_app = startApp();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    selectLoad(Picked{});
}

// Overlays are closed while the application still exists, then the application goes, and the
// directory with the picture files goes last, so the files outlive everything that may refer to
// them.
void TestTransactionFormSave::cleanup()
{
    AppFixture::closeOverlays();
    m_app.reset();
    m_dir.reset();
}

QString TestTransactionFormSave::picture(const QString &name)
{
    return writePicture(*m_dir, name, {64, 48});
}

// chooseIssue has to run before the issue slots are filled, because fillSlots touches only slots
// that exist. One file serves all slots of a list, which is enough here, as the tests built on
// this tell pictures apart by type and not by content.
void TestTransactionFormSave::makeReady(TransactionFormBase &form)
{
    form.loaded = true;
    form.inboundEmpty = true;
    form.issues = true;
    form.emptyInboundPicture = picture(QStringLiteral("empty.jpg"));
    fillSlots(form.loadedPictures, picture(QStringLiteral("loaded.jpg")));
    form.chooseIssue(QStringLiteral("Torn bag"), true);
    fillSlots(form.issuePictures, picture(QStringLiteral("torn.jpg")));
}

// The commodity is replaced whatever the caller put in load, so a test can't choose its own
// through this helper. The load is selected before the form is built, the order in which a screen
// meets it. The texts entered here pass the number checks: 12 bags, and a weight of 20412.5, which
// may have decimals.
std::unique_ptr<BagTransactionForm> TestTransactionFormSave::readyBag(Picked load)
{
    load.commodityType = QStringLiteral("Copper");
    selectLoad(load);
    auto form = std::make_unique<BagTransactionForm>(QStringLiteral("OUT-1"));
    makeReady(*form);
    form->countController.setText(QStringLiteral("12"));
    form->scaleWeightController.setText(QStringLiteral("20412.5"));
    fillSlots(form->transactionPictures, picture(QStringLiteral("after.jpg")));
    return form;
}

// Transload type and commodity are both replaced, whatever the caller set. The blanks around the
// commodity name stay in the instruction, so the saves built on this form must succeed with them.
// The amount is a whole number because this screen refuses decimals, as the 20000.5 case shows.
// The ticket has a slot list of its own here, while the bag form takes it from the loaded
// pictures.
std::unique_ptr<BulkTransactionForm> TestTransactionFormSave::readyBulk(Picked load)
{
    load.transloadType = QStringLiteral("BLK");
    load.commodityType = QStringLiteral(" Gold ");
    selectLoad(load);
    auto form = std::make_unique<BulkTransactionForm>(QStringLiteral("OUT-1"));
    makeReady(*form);
    form->amountController.setText(QStringLiteral("20000"));
    fillSlots(form->scaleTicketPictures, picture(QStringLiteral("ticket.jpg")));
    return form;
}

// ---- Golden payloads -------------------------------------------------------------

void TestTransactionFormSave::payloadGoldenText_data()
{
    // The scenario name picks a branch in the test below, and golden is compared as text. Key
    // order, null against an empty list, and the way a number is written, such as 12 and not 12.0,
    // are therefore all part of what is checked. Each shared fragment ends in a comma, so another
    // member has to follow it.
    QTest::addColumn<QString>("scenario");
    QTest::addColumn<QString>("golden");

    const QString head = R"({"transloadOrderId":"TO-1001","loadingInstructionId":"LI-2001",)";
    const QString crew = R"("employeesList":[{"profileId":0,"userId":"","name":"Dana Reyes"}],)";
    const QString dunnage = R"("dunnageItems":{"airBags":4,"woodBracing":0},)";
    // No issue, ticket, inventory or pallet transaction.
    const QString nothingElse = R"("transloadIssue":null,"scaleTickets":[],"inventoryBags":[],"inventoryPallets":[],"palletTransactions":[],)";

    // The loaded switch is off, yet the seals on record are sent. The booking is the container's
    // own, BK-OUT-1, and not the selected booking BK-ROW-1.
    QTest::addRow("bag from inbound")
        << "bag inbound"
        << head + R"("bookingId":"BK-OUT-1","inboundEquipmentId":"IN-501","cargoId":"CG-31","isInboundEquipmentEmpty":false,)"
                  R"("outboundEquipmentId":"OUT-1","isOutboundEquipmentLoaded":false,"sealNumber":["SL10001","SL10002"],)"
                  R"("amount":12,"toteWeightList":[],)"
               + crew
               + nothingElse
               + dunnage + R"("notes":"Row 3","waterWashingNeeded":false})";
    // With storage as the source, CI-9 fills both the equipment and the cargo id on the bag
    // screen; the bulk case further down sends ST-EQ-9 as the equipment instead. The amount is the
    // lowered count 2, and the weight list is cut to the same length, so 999 is absent.
    QTest::addRow("totes from storage")
        << "bag storage"
        << head + R"("bookingId":"BK-OUT-1","inboundEquipmentId":"CI-9","cargoId":"CI-9","isInboundEquipmentEmpty":true,)"
                  R"("outboundEquipmentId":"OUT-1","isOutboundEquipmentLoaded":false,"sealNumber":["SL10001","SL10002"],)"
                  R"("amount":2,"toteWeightList":[1250,1300],)"
               + crew
               + nothingElse
               + dunnage + R"("notes":"","waterWashingNeeded":false})";
    // The instruction asks for 40 packagings, 30 are entered for the current source, and the
    // remaining 40 - 30 = 10 go to the second source without being typed. No bag count is entered
    // either; the amount of 40 equals both parts together. The pallet quantity is 1 although the
    // instruction says 2, since the split is on. The second inventory row and the second pallet
    // number field are left empty and do not appear. The typed seals are split at the comma and
    // trimmed.
    QTest::addRow("big bags, split pallet, inventory, loaded agri")
        << "big bag split"
        << head + R"("bookingId":"BK-OUT-1","inboundEquipmentId":"IN-501","cargoId":"CG-31","isInboundEquipmentEmpty":false,)"
                  R"("outboundEquipmentId":"OUT-1","isOutboundEquipmentLoaded":true,"sealNumber":["SL10001","SL20002"],)"
                  R"("amount":40,"toteWeightList":[],)"
               + crew
               + R"("transloadIssue":null,"scaleTickets":[{"scaleTicketPicture":{"pictureType":"SCALE TICKET",)"
                 R"("pictureName":"TGHU1234567 SCALE TICKET.png","file":"VElDS0VULUJZVEVT"},"scaleWeight":20412.5}],)"
                 R"("inventoryBags":[{"materialInventoryId":"MB-1","type":"PALLET","name":"GMA 48x40","yardLocation":"EASTPIER",)"
                 R"("locationType":"WAREHOUSE","locationCode":"W-MB-1","amount":40}],)"
                 R"("inventoryPallets":[{"materialInventoryId":"MP-1","type":"PALLET","name":"GMA 48x40","yardLocation":"EASTPIER",)"
                 R"("locationType":"WAREHOUSE","locationCode":"W-MP-1","amount":1}],)"
                 R"("palletTransactions":[{"palletTransactionId":null,"palletInstructionId":"PI-1","palletQty":1,"packagingQty":30,)"
                 R"("splitInbounds":[{"splitInboundId":null,"inboundEquipmentId":"EQ-77","inboundEquipmentNumber":"HOPR 177",)"
                 R"("packagingQty":10,"isUsingIncompletePallet":false}],"palletNumbers":["P-0001"]}],)"
               + dunnage + R"("notes":"","waterWashingNeeded":false})";
    // A load into storage sends an empty booking even though the container still carries BK-OUT-1.
    QTest::addRow("into storage")
        << "into storage"
        << head + R"("bookingId":"","inboundEquipmentId":"IN-501","cargoId":"CG-31","isInboundEquipmentEmpty":false,)"
                  R"("outboundEquipmentId":"OUT-1","isOutboundEquipmentLoaded":false,"sealNumber":["SL10001","SL10002"],)"
                  R"("amount":5,"toteWeightList":[],)"
               + crew
               + nothingElse
               + dunnage + R"("notes":"","waterWashingNeeded":false})";
    // The amount of a bag form may have decimals, here 12.5, and a blank recovered field counts as
    // 0. Issue types and pictures follow the order of choosing, and each picture name joins the
    // container number, the picture type and the file's own extension, .jpg for one and .jpeg for
    // the other. The water washing flag is the argument given to preparePayload.
    QTest::addRow("bag with packaging issues")
        << "bag issues"
        << head + R"("bookingId":"BK-OUT-1","inboundEquipmentId":"IN-501","cargoId":"CG-31","isInboundEquipmentEmpty":false,)"
                  R"("outboundEquipmentId":"OUT-1","isOutboundEquipmentLoaded":false,"sealNumber":["SL10001","SL10002"],)"
                  R"("amount":12.5,"toteWeightList":[],)"
               + crew
               + R"("transloadIssue":{"issueTypes":["Torn bag","Wet bag"],"packagingType":"BAG","amountDamaged":2,)"
                 R"("amountRecovered":0,"pictures":[{"pictureType":"Torn bag","pictureName":"TGHU1234567 Torn bag.jpg",)"
                 R"("file":"VE9STg=="},{"pictureType":"Wet bag","pictureName":"TGHU1234567 Wet bag.jpeg","file":"V0VU"}],)"
                 R"("notes":""},"scaleTickets":[],"inventoryBags":[],"inventoryPallets":[],"palletTransactions":[],)"
               + dunnage + R"("notes":"","waterWashingNeeded":true})";
    // The ticket goes out with a null weight, as none is entered for bulk. Dunnage is null because
    // the service is switched off, although the instruction still lists items. The booking here is
    // the selected one, BK-ROW-1, and not the container's BK-OUT-1.
    QTest::addRow("bulk from storage")
        << "bulk storage"
        << head + R"("bookingId":"BK-ROW-1","inboundEquipmentId":"ST-EQ-9","cargoId":"CI-9","isInboundEquipmentEmpty":false,)"
                  R"("outboundEquipmentId":"OUT-1","isOutboundEquipmentLoaded":false,"sealNumber":["SL10001","SL10002"],)"
                  R"("amount":20000,"toteWeightList":[],)"
               + crew
               + R"("transloadIssue":null,"scaleTickets":[{"scaleTicketPicture":{"pictureType":"SCALE TICKET",)"
                 R"("pictureName":"TGHU1234567 SCALE TICKET.png","file":"VElDS0VULUJZVEVT"},"scaleWeight":null}],)"
                 R"("inventoryBags":[],"inventoryPallets":[],"palletTransactions":[],"dunnageItems":null,)"
                 R"("notes":"Scale 2","waterWashingNeeded":false})";
    // The packagingType of the issue is BLK, the transload type, although the load's packaging is
    // still BAG. Damaged is left blank and becomes 0, while the typed 3 is sent as recovered.
    QTest::addRow("bulk into storage with issues")
        << "bulk issues"
        << head + R"("bookingId":"","inboundEquipmentId":"IN-501","cargoId":"CG-31","isInboundEquipmentEmpty":false,)"
                  R"("outboundEquipmentId":"OUT-1","isOutboundEquipmentLoaded":false,"sealNumber":["SL10001","SL10002"],)"
                  R"("amount":18000,"toteWeightList":[],)"
               + crew
               + R"("transloadIssue":{"issueTypes":["Wet bag"],"packagingType":"BLK","amountDamaged":0,)"
                 R"("amountRecovered":3,"pictures":[{"pictureType":"Wet bag","pictureName":"TGHU1234567 Wet bag.jpeg","file":"V0VU"}],)"
                 R"("notes":""},"scaleTickets":[{"scaleTicketPicture":{"pictureType":"SCALE TICKET",)"
                 R"("pictureName":"TGHU1234567 SCALE TICKET.png","file":"VElDS0VULUJZVEVT"},"scaleWeight":null}],)"
                 R"("inventoryBags":[],"inventoryPallets":[],"palletTransactions":[],)"
               + dunnage + R"("notes":"","waterWashingNeeded":false})";
}

// Each branch selects its load, builds the form, makes the entries and keeps the payload, in that
// order. The form is local to the branch, so only the payload outlives it, and the two comparisons
// at the end serve every branch.
void TestTransactionFormSave::payloadGoldenText()
{
    QFETCH(QString, scenario);
    QFETCH(QString, golden);

    // The contents are short and fixed because they become part of the golden text. The three
    // extensions differ, so a picture name shows which file it came from.
    const QString ticket = writeFile(*m_dir, QStringLiteral("ticket.png"), "TICKET-BYTES");
    const QString torn = writeFile(*m_dir, QStringLiteral("torn.jpg"), "TORN");
    const QString wet = writeFile(*m_dir, QStringLiteral("wet.jpeg"), "WET");
    InboundTransloadController &transload = InboundTransloadController::to();

    Picked load;
    std::optional<AddTransactionModel> payload;
    if (scenario == QLatin1String("bag inbound")) {
        selectLoad(load);
        BagTransactionForm form(QStringLiteral("OUT-1"));
        form.countController.setText(QStringLiteral("12"));
        form.notesController.setText(QStringLiteral("Row 3"));
        payload = form.preparePayload(false);
    } else if (scenario == QLatin1String("bag storage")) {
        load.fromInbound = false;
        load.packagingType = QStringLiteral("TOTE");
        selectLoad(load);
        BagTransactionForm form(QStringLiteral("OUT-1"));
        form.inboundEmpty = true;
        form.emptyInboundPicture = ticket;
        form.countController.setText(QStringLiteral("3"));
        // at() is given the current count as its index, so every pass addresses the field just
        // past the last and thereby adds it: 1250 lands in field 0, 1300 in field 1 and 999 in
        // field 2. Entering the count does not make fields by itself, otherwise the first weight
        // would land further back.
        for (const char *weight : {"1250", "1300", "999"})
            form.toteWeightControllers.at(form.toteWeightControllers.count())->setText(QString::fromLatin1(weight));
        // Lowered to 2: the third weight is kept but not sent.
        form.countController.setText(QStringLiteral("2"));
        payload = form.preparePayload(false);
    } else if (scenario == QLatin1String("big bag split")) {
        load.transloadType = QStringLiteral("BGR");
        load.commodityType = QStringLiteral("agri");
        load.palletRequired = true;
        load.palletFromInventory = true;
        load.bagFromInventory = true;
        selectLoad(load);
        // The inventory and the candidates are put in place before the form's entries refer to
        // them: inventory fields are matched to rows by index, and the second source is found by
        // its equipment number HOPR 177.
        transload.palletInventory = inventoryOf({"MP-1", "MP-2"});
        transload.bagInventory = inventoryOf({"MB-1"});
        AllInbound candidates;
        candidates.data = {formCandidate(QStringLiteral("HOPR 177"), QStringLiteral("ROW-77"), QStringLiteral("EQ-77"))};
        LoadStage::set(transload.inboundEquipment, candidates);
        BagTransactionForm form(QStringLiteral("OUT-1"));
        form.loaded = true;
        form.sealController.setText(QStringLiteral("SL10001, SL20002"));
        fillSlots(form.loadedPictures, ticket);
        form.scaleWeightController.setText(QStringLiteral(" 20412.5 "));
        // The split is turned on first, since the second source and the 30 entered next belong to
        // it.
        form.setSplitPallet(true);
        form.choosePalletSecondSource(0, QStringLiteral("HOPR 177"));
        form.editCurrentPackagingQty(0, QStringLiteral("30"));
        form.palletNumberControllers.at(0)->setText(QStringLiteral("P-0001"));
        form.palletNumberControllers.ensure(2);
        form.palletInventoryControllers.at(0)->setText(QStringLiteral("1"));
        form.palletInventoryControllers.ensure(2);
        form.bagInventoryControllers.at(0)->setText(QStringLiteral("40"));
        payload = form.preparePayload(false);
    } else if (scenario == QLatin1String("into storage")) {
        load.isIntoStorage = true;
        selectLoad(load);
        BagTransactionForm form(QStringLiteral("OUT-1"));
        form.countController.setText(QStringLiteral("5"));
        payload = form.preparePayload(false);
    } else if (scenario == QLatin1String("bag issues")) {
        selectLoad(load);
        BagTransactionForm form(QStringLiteral("OUT-1"));
        form.countController.setText(QStringLiteral("12.5"));
        form.issues = true;
        form.chooseIssue(QStringLiteral("Torn bag"), true);
        form.chooseIssue(QStringLiteral("Wet bag"), true);
        // Slot 0 belongs to the first issue chosen and slot 1 to the second, so each file must end
        // up under its own type in the payload.
        TransactionFormBase::setPicture(form.issuePictures, 0, torn);
        TransactionFormBase::setPicture(form.issuePictures, 1, wet);
        form.damagedController.setText(QStringLiteral("2"));
        payload = form.preparePayload(true);
    } else if (scenario == QLatin1String("bulk storage")) {
        load.transloadType = QStringLiteral("BLK");
        load.fromInbound = false;
        load.dunnageServiceRequired = false;
        selectLoad(load);
        BulkTransactionForm form(QStringLiteral("OUT-1"));
        form.amountController.setText(QStringLiteral("20000"));
        form.notesController.setText(QStringLiteral("Scale 2"));
        fillSlots(form.scaleTicketPictures, ticket);
        // Issues chosen but the switch off: none go with the transaction.
        form.chooseIssue(QStringLiteral("Wet bag"), true);
        payload = form.preparePayload(false);
    } else if (scenario == QLatin1String("bulk issues")) {
        load.transloadType = QStringLiteral("BLK");
        load.isIntoStorage = true;
        selectLoad(load);
        BulkTransactionForm form(QStringLiteral("OUT-1"));
        form.amountController.setText(QStringLiteral("18000"));
        fillSlots(form.scaleTicketPictures, ticket);
        form.issues = true;
        form.chooseIssue(QStringLiteral("Wet bag"), true);
        fillSlots(form.issuePictures, wet);
        form.recoveredController.setText(QStringLiteral("3"));
        payload = form.preparePayload(false);
    } else {
        QFAIL(qPrintable(scenario));
    }
    // Checked before the payload: if the form refused an entry, the message of its popup shows up
    // here, which says more than a missing payload.
    QCOMPARE(errorPopupMessages(), QStringList());
    QCOMPARE(payloadText(payload), golden);
}

// ---- Bad input -----------------------------------------------------------------

void TestTransactionFormSave::badInputStopsBeforeAnyRequest_data()
{
    QTest::addColumn<QString>("screen");
    // Faults are names that the test below turns into changes of a ready form, applied from left
    // to right. The popup column holds the whole text of the one error popup, except after
    // "warning: ", which marks a text expected in a snackbar. The last column lists the questions
    // that must have come up by then.
    QTest::addColumn<QStringList>("faults");
    QTest::addColumn<QString>("popup");
    QTest::addColumn<QStringList>("asked");

    const QStringList none;
    // Typed text first, text on record second. The seals on record are joined with a comma and no
    // blank, so the expectation is written the same way.
    const QStringList sealAsked{"seal SL10001,SL99999 over SL10001,SL10002"};
    // In the order of the checks; a row with two faults shows the first.
    QTest::addRow("bag: no crew") << "bag" << QStringList{"noCrew", "noCount"} << "Please select at least one employee"
                                  << none;
    QTest::addRow("bag: no instruction") << "bag" << QStringList{"noInstruction", "noSeal"}
                                         << "Please select a loading instruction" << none;
    QTest::addRow("bag: no container") << "bag" << QStringList{"noContainer", "noSeal"}
                                       << "Please select the outbound equipment" << none;
    QTest::addRow("bag: no seal") << "bag" << QStringList{"noSeal", "noCount"} << "Please provide seal number" << none;
    QTest::addRow("bag: seal change declined")
        << "bag" << QStringList{"sealChanged", "declineSeal", "noCount"}
        << "warning: Transaction not saved. Seal number change was cancelled." << sealAsked;
    // The question is listed as asked: the new seal is confirmed first, and only then is the
    // missing picture found. The missing count stays unreported, as its check comes later still.
    QTest::addRow("bag: no empty-inbound picture")
        << "bag" << QStringList{"sealChanged", "noEmptyInboundPicture", "noCount"}
        << "Please add an image in EMPTY INBOUND EQUIPMENT" << sealAsked;
    QTest::addRow("bag: no count") << "bag" << QStringList{"noCount", "noLoadedPicture"}
                                   << "Please provide all required fields" << none;
    QTest::addRow("bag: a loaded picture missing")
        << "bag" << QStringList{"noLoadedPicture", "noIssuePicture"} << "Please provide all required pictures" << none;
    // Missing things are reported before malformed ones: the count is not a number either, but the
    // issue picture is named first.
    QTest::addRow("bag: an issue picture missing")
        << "bag" << QStringList{"noIssuePicture", "countLetters"} << "Please provide all issue pictures" << none;
    QTest::addRow("bag: count not a number") << "bag" << QStringList{"countLetters", "noScaleWeight"}
                                             << "Please enter a number in Number of bags" << none;
    // A blank scale weight gets the message for a wrong number and not the one for required
    // fields, so blank and 0 read the same to the operator.
    QTest::addRow("bag: no scale weight") << "bag" << QStringList{"noScaleWeight"}
                                          << "Please enter a positive number in Scale Weight (KG)" << none;
    QTest::addRow("bag: scale weight 0") << "bag" << QStringList{"zeroScaleWeight"}
                                         << "Please enter a positive number in Scale Weight (KG)" << none;
    // Messages count from 1 and the fields from 0: the test clears field 1, and the popup says
    // Tote 2. The same holds for row 2 of the inventory.
    QTest::addRow("bag: a tote weight missing") << "bag" << QStringList{"totesMissingOne"}
                                                << "Please enter a whole number in Tote 2" << none;
    QTest::addRow("bag: a tote weight not whole") << "bag" << QStringList{"toteDecimal"}
                                                  << "Please enter a whole number in Tote 1" << none;
    QTest::addRow("bag: inventory amount not whole")
        << "bag" << QStringList{"inventoryDecimal"} << "Please enter a whole number in Pallet From Inventory, row 2"
        << none;
    QTest::addRow("bag: pallet qty not a number") << "bag" << QStringList{"palletQtyLetters"}
                                                  << "Please enter a whole number in Pallet Qty" << none;
    QTest::addRow("bag: split quantity not a number") << "bag" << QStringList{"splitLetters"}
                                                      << "Please enter a whole number in Packaging Qty" << none;
    QTest::addRow("bag: damaged not a number") << "bag" << QStringList{"damagedLetters"}
                                               << "Please enter a whole number in Total Damaged" << none;

    QTest::addRow("bulk: no crew") << "bulk" << QStringList{"noCrew", "noAmount"}
                                   << "Please select at least one employee" << none;
    QTest::addRow("bulk: no container") << "bulk" << QStringList{"noContainer", "noAmount"}
                                        << "Please select the outbound equipment" << none;
    // Here the bulk screen differs from the bag screen: amount and ticket are checked before the
    // seal question, so nothing is asked although the seal was changed. On the bag screen the
    // question comes before the required fields.
    QTest::addRow("bulk: no amount, before the seal question")
        << "bulk" << QStringList{"sealChanged", "noAmount", "noTicket"} << "Please provide all required fields" << none;
    QTest::addRow("bulk: no ticket, before the seal question")
        << "bulk" << QStringList{"sealChanged", "noTicket", "noEmptyInboundPicture"}
        << "Please provide all required pictures" << none;
    QTest::addRow("bulk: seal change declined")
        << "bulk" << QStringList{"sealChanged", "declineSeal", "noEmptyInboundPicture"}
        << "warning: Transaction not saved. Seal number change was cancelled." << sealAsked;
    QTest::addRow("bulk: no empty-inbound picture")
        << "bulk" << QStringList{"noEmptyInboundPicture", "noLoadedPicture"}
        << "Please add an image in EMPTY INBOUND EQUIPMENT" << none;
    QTest::addRow("bulk: a loaded picture missing") << "bulk" << QStringList{"noLoadedPicture", "noIssuePicture"}
                                                    << "Please provide all required pictures" << none;
    QTest::addRow("bulk: an issue picture missing") << "bulk" << QStringList{"noIssuePicture", "amountDecimal"}
                                                    << "Please provide all issue pictures" << none;
    QTest::addRow("bulk: amount not whole") << "bulk" << QStringList{"amountDecimal"}
                                            << "Please enter a whole number in Amount (KG)" << none;
}

// Starts from a form that would save, spoils it with the row's faults, and expects save to return
// false with one message and no request. When a form comes to need a new entry, readyBag or
// readyBulk must supply it, or rows will stop at the wrong check.
void TestTransactionFormSave::badInputStopsBeforeAnyRequest()
{
    QFETCH(QString, screen);
    QFETCH(QStringList, faults);
    QFETCH(QString, popup);
    QFETCH(QStringList, asked);

    Picked load;
    if (faults.contains(QLatin1String("totesMissingOne")) || faults.contains(QLatin1String("toteDecimal")))
        load.packagingType = QStringLiteral("TOTE");
    if (faults.contains(QLatin1String("inventoryDecimal")))
        load.palletFromInventory = true;
    if (faults.contains(QLatin1String("palletQtyLetters")) || faults.contains(QLatin1String("splitLetters")))
        load.palletRequired = true;

    // This pointer owns the screen; bag and bulk only point into it, and exactly one of them is
    // set. Faults of one screen use its own pointer unchecked, so a bag fault in a bulk row would
    // dereference null.
    std::unique_ptr<TransactionFormBase> form;
    BagTransactionForm *bag = nullptr;
    BulkTransactionForm *bulk = nullptr;
    if (screen == QLatin1String("bag")) {
        auto made = readyBag(load);
        bag = made.get();
        form = std::move(made);
        if (load.packagingType == QLatin1String("TOTE")) {
            bag->countController.setText(QStringLiteral("2"));
            bag->toteWeightControllers.at(0)->setText(QStringLiteral("1250"));
            bag->toteWeightControllers.at(1)->setText(QStringLiteral("1300"));
        }
        if (load.palletFromInventory) {
            // Row 1 gets a whole 2 and row 2 gets 1.5, which is already the fault of this case;
            // that is why its branch below does nothing.
            InboundTransloadController::to().palletInventory = inventoryOf({"MP-1", "MP-2"});
            bag->palletInventoryControllers.at(0)->setText(QStringLiteral("2"));
            bag->palletInventoryControllers.at(1)->setText(QStringLiteral("1.5"));
        }
        if (load.palletRequired) {
            bag->editPalletQty(0, QStringLiteral("1"));
        }
    } else {
        auto made = readyBulk(load);
        bulk = made.get();
        form = std::move(made);
    }

    auto answers = std::make_shared<Answers>();
    for (const QString &fault : faults) {
        if (fault == QLatin1String("noCrew"))
            InspectionController::to().selectedEmployees = QStringList();
        else if (fault == QLatin1String("noInstruction"))
            LoadingInstructionController::to().selectedLoadingInstruction = LoadingInstructionDatum::empty();
        else if (fault == QLatin1String("noContainer"))
            InboundTransloadController::to().selectedOutboundEquipment = InboundTransloadController::noOutboundEquipment();
        else if (fault == QLatin1String("noSeal"))
            form->sealController.setText(QStringLiteral("  "));
        else if (fault == QLatin1String("sealChanged"))
            form->sealController.setText(QStringLiteral("SL10001,SL99999"));
        else if (fault == QLatin1String("declineSeal"))
            answers->confirmSeal = false;
        else if (fault == QLatin1String("noEmptyInboundPicture"))
            form->emptyInboundPicture = QString();
        else if (fault == QLatin1String("noLoadedPicture"))
            TransactionFormBase::setPicture(form->loadedPictures, 1, QString());
        else if (fault == QLatin1String("noIssuePicture"))
            TransactionFormBase::setPicture(form->issuePictures, 0, QString());
        else if (fault == QLatin1String("damagedLetters"))
            form->damagedController.setText(QStringLiteral("two"));
        else if (fault == QLatin1String("noCount"))
            bag->countController.clear();
        else if (fault == QLatin1String("countLetters"))
            bag->countController.setText(QStringLiteral("12 bags"));
        else if (fault == QLatin1String("noScaleWeight"))
            bag->scaleWeightController.clear();
        else if (fault == QLatin1String("zeroScaleWeight"))
            bag->scaleWeightController.setText(QStringLiteral("0"));
        else if (fault == QLatin1String("totesMissingOne"))
            bag->toteWeightControllers.at(1)->clear();
        else if (fault == QLatin1String("toteDecimal"))
            bag->toteWeightControllers.at(0)->setText(QStringLiteral("1250.5"));
        else if (fault == QLatin1String("inventoryDecimal"))
            ; // set up above
        else if (fault == QLatin1String("palletQtyLetters"))
            bag->palletQtyController.setText(QStringLiteral("one"));
        else if (fault == QLatin1String("splitLetters")) {
            // The current part of the split gets a valid 30, so the text ten in the second part is
            // what gets refused.
            bag->setSplitPallet(true);
            bag->currentPackagingQtyController.setText(QStringLiteral("30"));
            bag->splitPackagingQtyController.setText(QStringLiteral("ten"));
        } else if (fault == QLatin1String("noAmount"))
            bulk->amountController.clear();
        else if (fault == QLatin1String("amountDecimal"))
            bulk->amountController.setText(QStringLiteral("20000.5"));
        else if (fault == QLatin1String("noTicket"))
            TransactionFormBase::setPicture(bulk->scaleTicketPictures, 0, QString());
        else
            QFAIL(qPrintable(fault));
    }

    FakeBackend &backend = m_app->backend();
    // Requests made while the application started are dropped, so the 0 expected below counts the
    // save alone.
    backend.clearRequests();
    // Taken after the faults, so the comparison at the end also covers a faulty text: "12 bags"
    // must still be in the field.
    const QString countBefore = bag ? bag->countController.text() : bulk->amountController.text();
    const QString sealBefore = form->sealController.text();
    const QList<PictureModel> loadedBefore = form->loadedPictures.value();
    SnackbarLog snackbars;

    QVERIFY(!runTask(form->save(dialogsFor(answers))));

    // The prefix is 9 characters long, which is what mid(9) cuts off. A declined question is no
    // error, so the popup list must be empty and the text is looked for in the snackbars.
    if (popup.startsWith(QLatin1String("warning: "))) {
        QCOMPARE(errorPopupMessages(), QStringList());
        QVERIFY2(snackbars.shown.join('|').contains(popup.mid(9)), qPrintable(snackbars.shown.join('|')));
    } else {
        QCOMPARE(errorPopupMessages(), QStringList{popup});
    }
    // An empty list matters as much as a full one: with a changed seal it proves that the save
    // stopped before the question.
    QCOMPARE(answers->asked, asked);
    // Nothing uploaded, nothing sent, every entry as it was.
    QCOMPARE(backend.requests().size(), 0);
    QCOMPARE(bag ? bag->countController.text() : bulk->amountController.text(), countBefore);
    QCOMPARE(form->sealController.text(), sealBefore);
    QCOMPARE(form->loadedPictures.value(), loadedBefore);
}

// ---- Done saves ------------------------------------------------------------------

void TestTransactionFormSave::doneSaveRequestsInOrder_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("customer");
    QTest::addColumn<bool>("fromInbound");
    QTest::addColumn<QString>("size");
    // The last entry of each list is the transaction and the ones before it are uploads; the test
    // relies on that position.
    QTest::addColumn<QStringList>("requests");
    QTest::addColumn<QStringList>("asked");
    QTest::addColumn<bool>("waterWashingNeeded");

    const QString emptyInbound = "PUT " + kUploadPath + " IN-501 inbound [EMPTY INBOUND EQUIPMENT]";
    // The scale ticket is not in this list although its slot is filled; it travels inside the
    // transaction, under scaleTickets.
    const QString loadedBag = "PUT " + kUploadPath + " OUT-1 outbound [SEALED DOOR,SEAL NUMBER,LOADED OUTBOUND EQUIPMENT]";
    const QString afterLoad = "PUT " + kUploadPath + " OUT-1 outbound [PACKAGING AFTER LOAD]";
    // The customer name is matched without regard to case here and to surrounding blanks in the
    // bulk row below; both lead to the question. The answer yes becomes the flag in the body.
    QTest::addRow("bag, TQZ customer: asked")
        << "bag" << "tqz metals" << true << "286K"
        << QStringList{emptyInbound, loadedBag, afterLoad, "PUT " + kFormSavePrefix + "/FromInbound/Bag"}
        << QStringList{"water washing"} << true;
    QTest::addRow("bag, other customer: not asked")
        << "bag" << "Northway Mills" << true << "286K"
        << QStringList{emptyInbound, loadedBag, afterLoad, "PUT " + kFormSavePrefix + "/FromInbound/Bag"} << QStringList{}
        << false;
    // The size of the source decides: the picture is taken and the source marked empty, yet no
    // upload for it is expected.
    QTest::addRow("bag from a covered hopper: no empty-inbound picture")
        << "bag" << "Northway Mills" << true << "Covered Hopper"
        << QStringList{loadedBag, afterLoad, "PUT " + kFormSavePrefix + "/FromInbound/Bag"} << QStringList{} << false;
    // selectLoad fills the inbound record too, so a hopper size is there to be read. With storage
    // selected it must be ignored, and the picture goes up for ST-EQ-9.
    QTest::addRow("bag from storage: the hopper test does not apply")
        << "bag" << "Northway Mills" << false << "hopper"
        << QStringList{"PUT " + kUploadPath + " ST-EQ-9 inbound [EMPTY INBOUND EQUIPMENT]", loadedBag, afterLoad,
                       "PUT " + kFormSavePrefix + "/FromStorage/Bag"}
        << QStringList{} << false;
    // Bulk makes two uploads where bag makes three: none for packaging after the load, and only
    // the door and the seal among the loaded pictures.
    QTest::addRow("bulk, TQZ customer")
        << "bulk" << " TQZ " << true << "286K"
        << QStringList{emptyInbound, "PUT " + kUploadPath + " OUT-1 outbound [SEALED DOOR,SEAL NUMBER]",
                       "PUT " + kFormSavePrefix + "/FromInbound/Blk"}
        << QStringList{"water washing"} << true;
    QTest::addRow("bulk from storage")
        << "bulk" << "Northway Mills" << false << "286K"
        << QStringList{"PUT " + kUploadPath + " ST-EQ-9 inbound [EMPTY INBOUND EQUIPMENT]",
                       "PUT " + kUploadPath + " OUT-1 outbound [SEALED DOOR,SEAL NUMBER]",
                       "PUT " + kFormSavePrefix + "/FromStorage/Blk"}
        << QStringList{} << false;
}

void TestTransactionFormSave::doneSaveRequestsInOrder()
{
    QFETCH(QString, screen);
    QFETCH(QString, customer);
    QFETCH(bool, fromInbound);
    QFETCH(QString, size);
    QFETCH(QStringList, requests);
    QFETCH(QStringList, asked);
    QFETCH(bool, waterWashingNeeded);

    FakeBackend &backend = m_app->backend();
    backend.on("PUT", kUploadPath, savedReply());
    // section drops the method and leaves the path, so this reply is set only for the expected
    // transaction path; a save sent for another source or kind would miss it.
    backend.on("PUT", requests.last().section(' ', 1), CannedReply::json(200, kFormSaved));
    Picked load;
    load.customer = customer;
    load.fromInbound = fromInbound;
    load.inboundSize = size;
    std::unique_ptr<TransactionFormBase> form;
    if (screen == QLatin1String("bag"))
        form = readyBag(load);
    else
        form = readyBulk(load);
    backend.clearRequests();
    auto answers = std::make_shared<Answers>();

    QVERIFY(runTask(form->save(dialogsFor(answers))));
    QCOMPARE(answers->asked, asked);
    QStringList sent;
    for (const RecordedRequest &request : backend.requests())
        sent << describe(request);
    // Only the start of the list is compared, so further requests after the transaction are
    // allowed. The upload count closes the gap for pictures: of 4 expected requests 3 are uploads,
    // and one more anywhere fails the row.
    QCOMPARE(sent.mid(0, requests.size()), requests);
    QCOMPARE(backend.count(kUploadPath), requests.size() - 1);
    const boost::json::object body = bodyObject(backend.lastRequestTo(requests.last().section(' ', 1)).body);
    QCOMPARE(body.at("waterWashingNeeded").as_bool(), waterWashingNeeded);
    QCOMPARE(body.at("isOutboundEquipmentLoaded").as_bool(), true);
    QCOMPARE(body.at("isInboundEquipmentEmpty").as_bool(), true);
    QCOMPARE(errorPopupMessages(), QStringList());
}

// A picture the server refuses stops the save where it is: nothing more is
// uploaded, the transaction is not sent, the operator hears which pictures,
// and every entry stays for another try.
void TestTransactionFormSave::refusedUploadStopsTheSave_data()
{
    QTest::addColumn<int>("refused"); // which upload, from 1
    QTest::addColumn<QString>("told");
    // One picture is told with "was" and several with "were"; the names are the types of the
    // refused upload in their order.
    QTest::addRow("empty inbound") << 1 << "Transaction not saved: the picture EMPTY INBOUND EQUIPMENT was not uploaded";
    QTest::addRow("loaded container")
        << 2 << "Transaction not saved: the pictures SEALED DOOR, SEAL NUMBER, LOADED OUTBOUND EQUIPMENT were not uploaded";
    QTest::addRow("packaging after load")
        << 3 << "Transaction not saved: the picture PACKAGING AFTER LOAD was not uploaded";
}

void TestTransactionFormSave::refusedUploadStopsTheSave()
{
    QFETCH(int, refused);
    QFETCH(QString, told);
    FakeBackend &backend = m_app->backend();
    // For refused = 2 the queue holds one accepted reply and then the refusal; for 1 the loop adds
    // nothing. The standing replies set afterwards would accept later uploads and the transaction,
    // so a save that went on would show up in the counts instead of failing by itself.
    for (int i = 1; i < refused; ++i)
        backend.queue("PUT", kUploadPath, savedReply());
    backend.queue("PUT", kUploadPath, refusedReply(QStringLiteral("Storage full")));
    backend.on("PUT", kUploadPath, savedReply());
    backend.on("PUT", kFormSavePrefix + "/FromInbound/Bag", CannedReply::json(200, kFormSaved));
    auto form = readyBag();
    const QList<PictureModel> loaded = form->loadedPictures.value();
    const QList<PictureModel> transaction = form->transactionPictures.value();
    const QString emptyInbound = form->emptyInboundPicture.value();
    backend.clearRequests();
    SnackbarLog snackbars;

    QVERIFY(!runTask(form->save(dialogsFor(std::make_shared<Answers>()))));
    QCOMPARE(backend.count(kUploadPath), refused);
    QCOMPARE(backend.count(kFormSavePrefix + "/FromInbound/Bag"), 0);
    // The server's reason comes in a popup, the list of pictures in a snackbar. QTRY keeps trying
    // for a while, so the snackbar may also appear after the task has ended.
    QVERIFY2(errorPopupMessages().join('|').contains(QStringLiteral("Storage full")),
             qPrintable(errorPopupMessages().join('|')));
    QTRY_VERIFY2(snackbars.shown.join('|').contains(told), qPrintable(snackbars.shown.join('|')));
    QCOMPARE(form->loadedPictures.value(), loaded);
    QCOMPARE(form->transactionPictures.value(), transaction);
    QCOMPARE(form->emptyInboundPicture.value(), emptyInbound);
    QCOMPARE(form->countController.text(), QStringLiteral("12"));
}

// Only the pallet numbers of the fields shown go out: Pallet Qty lowered, or
// Split Pallet turned on, hides fields whose texts stay behind.
void TestTransactionFormSave::palletNumbersOfTheFieldsShown_data()
{
    // An edit is a word with an optional value after a colon: qty sets the pallet quantity and
    // fills that many number fields, split turns the split pallet on, and clear empties the field
    // with that index, counted from 0.
    QTest::addColumn<QStringList>("edits");
    QTest::addColumn<QStringList>("sent");
    QTest::addRow("three of three") << QStringList{"qty:3"} << QStringList{"P-1", "P-2", "P-3"};
    QTest::addRow("lowered to two") << QStringList{"qty:3", "qty:2"} << QStringList{"P-1", "P-2"};
    // With the split on only one pallet is left, so P-2 and P-3 stay in their fields unsent.
    QTest::addRow("split pallet") << QStringList{"qty:3", "split"} << QStringList{"P-1"};
    // Field 1 is cleared and field 2 still goes out, so an empty field is skipped and does not end
    // the list.
    QTest::addRow("an empty field among them") << QStringList{"qty:3", "clear:1"} << QStringList{"P-1", "P-3"};
}

void TestTransactionFormSave::palletNumbersOfTheFieldsShown()
{
    QFETCH(QStringList, edits);
    QFETCH(QStringList, sent);
    Picked load;
    load.palletRequired = true;
    load.palletInstructions = {{5, 40}};
    selectLoad(load);
    BagTransactionForm form(QStringLiteral("OUT-1"));
    for (const QString &edit : edits) {
        const QString value = edit.section(QLatin1Char(':'), 1);
        if (edit.startsWith(QLatin1String("qty:"))) {
            // Only blank fields are typed into. After qty:3 and then qty:2 the loop finds P-1 and
            // P-2 in place and does not touch P-3 in the third field, which is the leftover that
            // must not be sent.
            form.editPalletQty(0, value);
            // The section draws one field per pallet; typed in order.
            for (int i = 0; i < value.toInt(); ++i)
                if (form.palletNumberControllers.at(i)->text().isEmpty())
                    form.palletNumberControllers.at(i)->setText(QStringLiteral("P-%1").arg(i + 1));
        } else if (edit == QLatin1String("split")) {
            form.setSplitPallet(true);
            form.editCurrentPackagingQty(0, QStringLiteral("30"));
        } else if (edit.startsWith(QLatin1String("clear:"))) {
            form.palletNumberControllers.at(value.toInt())->clear();
        } else {
            QFAIL(qPrintable(edit));
        }
    }
    const std::optional<AddTransactionModel> payload = form.preparePayload(false);
    QVERIFY2(payload, qPrintable(errorPopupMessages().join('|')));
    QCOMPARE(payload->palletTransactions.size(), 1);
    QCOMPARE(payload->palletTransactions.first().palletNumbers, sent);
}

void TestTransactionFormSave::failedUploadStopsTheSave()
{
    FakeBackend &backend = m_app->backend();
    // Every upload gets the 503, so the count of 1 also shows that the form does not try again by
    // itself.
    backend.on("PUT", kUploadPath, CannedReply::json(503, R"({"success":false})"));
    auto form = readyBag();
    backend.clearRequests();
    QVERIFY(!runTask(form->save(dialogsFor(std::make_shared<Answers>()))));
    // The empty-inbound upload failed on the way: nothing more is sent.
    QCOMPARE(backend.requests().size(), 1);
    QCOMPARE(backend.count(kUploadPath), 1);
}

// Every upload is accepted and only the transaction is refused, after all the pictures have gone
// up. The entries are read again one by one, then the same form is saved a second time without new
// input, which works only if nothing needed was cleared.
void TestTransactionFormSave::failedSaveKeepsEveryEntry()
{
    FakeBackend &backend = m_app->backend();
    backend.on("PUT", kUploadPath, savedReply());
    backend.on("PUT", kFormSavePrefix + "/FromInbound/Bag",
               CannedReply::json(400, R"({"success":false,"errors":["Container is full"]})"));
    auto form = readyBag();
    form->sealController.setText(QStringLiteral("SL10001,SL10002"));
    form->notesController.setText(QStringLiteral("Row 3"));
    const QList<PictureModel> loaded = form->loadedPictures.value();
    const QList<PictureModel> transaction = form->transactionPictures.value();
    const QList<PictureModel> issues = form->issuePictures.value();
    const QString emptyInbound = form->emptyInboundPicture.value();
    backend.clearRequests();

    QVERIFY(!runTask(form->save(dialogsFor(std::make_shared<Answers>()))));
    QCOMPARE(errorPopupMessages(), QStringList{"Failed: \"[Container is full]\""});
    // The refused transaction is sent once; another attempt is left to the operator.
    QCOMPARE(backend.count(kFormSavePrefix + "/FromInbound/Bag"), 1);
    QCOMPARE(form->countController.text(), QStringLiteral("12"));
    QCOMPARE(form->scaleWeightController.text(), QStringLiteral("20412.5"));
    QCOMPARE(form->sealController.text(), QStringLiteral("SL10001,SL10002"));
    QCOMPARE(form->notesController.text(), QStringLiteral("Row 3"));
    QCOMPARE(form->loadedPictures.value(), loaded);
    QCOMPARE(form->transactionPictures.value(), transaction);
    QCOMPARE(form->issuePictures.value(), issues);
    QCOMPARE(form->emptyInboundPicture.value(), emptyInbound);
    QVERIFY(form->loaded.value() && form->issues.value() && form->inboundEmpty.value());

    // Saved again: the pictures go up again, then the transaction.
    backend.on("PUT", kFormSavePrefix + "/FromInbound/Bag", CannedReply::json(200, kFormSaved));
    AppFixture::closeOverlays();
    QVERIFY(runTask(form->save(dialogsFor(std::make_shared<Answers>()))));
    // Each save makes three uploads: empty inbound, loaded container and packaging after load. The
    // total is 3 + 3 = 6 because the requests were last cleared before the first save, and
    // pictures accepted then are sent again.
    QCOMPARE(backend.count(kUploadPath), 6);
}

// Supplies main. The class with Q_OBJECT is defined in this source file, so the moc output has to
// be included after it.
QTEST_MAIN(TestTransactionFormSave)
#include "tst_transaction_form_save.moc"

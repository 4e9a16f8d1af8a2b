// The bag, big-bag and bulk transaction screens against the fake back end:
// which sections show for the switches and the instruction, the title bar,
// the info cards, the tote and pallet-number fields, the scale link of the
// weight fields, the seal limit, the packaging issue dialog and the save
// button's failure face.

#include "app_fixture.h"
#include "camera_support.h"
#include "transaction_fixture.h"

#include "controller/equipment_check/check_controller.h"
#include "controller/transload/inbound_transload_controller.h"
#include "controller/loading_instruction/loading_instruction_controller.h"
#include "controller/location/location_controller.h"
#include "controller/sidebar/sidebar_controller.h"
#include "controller/task_list/task_list_controller.h"
#include "controller/transaction/transaction_form.h"
#include "services/transload/transload_service.h"
#include "utils/json.h"
#include "view/transload/bag_or_bgr_transaction.h"
#include "view/transload/blk_transaction.h"
#include "widgets/buttons/animated_button.h"
#include "widgets/chrome/tappable_box.h"
#include "widgets/fields/employee_selection.h"
#include "widgets/transaction/bag/material_inventory_sections.h"
#include "widgets/transaction/bag/pallet_instructions.h"
#include "widgets/transaction/current_transaction.h"
#include "widgets/transaction/transaction_sections.h"
#include "widgets/transaction/transload_app_bar.h"
#include "utils/timings.h"

#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace yard;
using namespace yard::test;
using SelectionType = LoadingInstructionController::InsSelectionType;

namespace {

// A successful reply without rows. init() registers it for the inbound, incomplete-pallet and
// inventory lists, so a section that loads on creation gets a valid but empty answer unless a test
// registers its own rows.
const QByteArray kScreensNoRows = R"({"success":true,"messages":[],"totalCount":0,"data":[]})";
// The order matters: issueDialogChips() addresses the chips by index, so 0 is "Torn bag", 1 "Wet
// packaging" and 2 "Broken pallet". Several tests also wait for a list size of exactly 3.
const QByteArray kIssues = R"([{"type":"PackagingIssue","id":"1","name":"Torn bag","description":""},
  {"type":"PackagingIssue","id":"2","name":"Wet packaging","description":""},
  {"type":"PackagingIssue","id":"3","name":"Broken pallet","description":""}])";

// The parts of a loading instruction that the tests vary. The defaults describe plain bags with no
// pallets, nothing taken from inventory and no special limit, so select({}) is the neutral case
// and a test sets just the fields it is about.
struct Setup
{
    QString transloadType = QStringLiteral("BAG");
    QString packagingType = QStringLiteral("BAG");
    // Text rather than bool because it is pasted unquoted into the JSON of select(); it has to be
    // the literal true or false, or the document does not parse.
    QString isIntoStorage = QStringLiteral("false");
    bool palletRequired = false;
    bool palletsFromInventory = false;
    bool bagsFromInventory = false;
    int specialLoadLimit = 0;
    QString amountRequest = QStringLiteral("FULL");
};

// Puts a complete selection into the shared controllers: instruction, booking, cargo, inbound
// equipment and storage location. The tests call it before open(), since the screens take their
// data from these controllers and not from constructor arguments. The sample values differ on
// purpose between sources, so a card showing the wrong source fails: the lot is LOT-I in the
// instruction and LOT-C in the cargo.
void select(const Setup &in, SelectionType kind = SelectionType::inbound,
            const QString &equipmentSize = QStringLiteral("40HC"))
{
    // The placeholders are filled by position from the single arg() call below: %5 is
    // palletRequired, %7 the bags' inventory flag and %8 the pallets' one. Passing all values in
    // one call also keeps a value that contains a percent sign and digit from being replaced
    // again. The one pallet instruction allows 2 pallets of 40 packagings, which
    // palletNumberFieldsFollowPalletQty() relies on.
    const QString text =
        QStringLiteral(R"({"transloadOrderId":"TO-1","loadingInstructionId":"LI-1","transloadType":"%1",
  "isIntoStorage":%2,"commodityType":"Resin","lotNumber":"LOT-I","amountRequest":"%3","amountValue":22000,
  "specialLoadLimit":%4,"palletRequired":%5,"dunnageServiceRequired":false,
  "packagingInfo":{"packagingType":"%6","packagingCapacity":1000,"weightUnit":"KG","isFromInventory":%7,
    "packagingId":"k-1"},
  "palletInfo":{"isFromInventory":%8,"palletId":"p-1",
    "instructions":[{"palletInstructionId":"pi-1","palletQty":2,"packagingQty":40}]}})")
            .arg(in.transloadType, in.isIntoStorage, in.amountRequest, QString::number(in.specialLoadLimit),
                 in.palletRequired ? QStringLiteral("true") : QStringLiteral("false"), in.packagingType,
                 in.bagsFromInventory ? QStringLiteral("true") : QStringLiteral("false"),
                 in.palletsFromInventory ? QStringLiteral("true") : QStringLiteral("false"));
    auto &li = LoadingInstructionController::to();
    li.selectedLoadingInstruction = LoadingInstructionDatum::fromJson(json::parse(text.toUtf8()));
    Bookings booking = Bookings::empty();
    booking.id = QStringLiteral("BK-1");
    booking.bookingNumber = QStringLiteral("EBKG1");
    li.selectedBooking = booking;
    CargoAssigned cargo = CargoAssigned::empty();
    cargo.cargoId = QStringLiteral("CG-1");
    cargo.lotNumber = QStringLiteral("LOT-C");
    cargo.commodityName = QStringLiteral("Polyethylene");
    li.selectedCargo = cargo;
    // Inbound and storage data are both filled in whatever the kind is, so this value alone tells
    // the screen which of the two to show.
    li.selectionType = kind;
    InboundDatum inbound;
    inbound.id = QStringLiteral("IN-1");
    inbound.equipmentNumber = QStringLiteral("TTGX 123456");
    inbound.equipmentSize = equipmentSize;
    TaskListController::to().selectedInboundDatum = inbound;
    StorageDatum storage;
    storage.locationCode = QStringLiteral("B-07");
    storage.commodityType = QStringLiteral("Stored resin");
    TaskListController::to().selectedStorageDatum = storage;
}

// Selects the outbound container being loaded. The default has 12 packagings loaded already, which
// is the "Prev." part of the totals, and one seal that prefills the seal field.
void selectContainer(const QByteArray &json = R"({"equipmentId":"o2","equipmentNumber":"MSKU7310458",
  "maxWeight":30480,"tareWeight":3740,"loadedAmount":12,"sealNumber":["ML-4412"]})")
{
    auto &transload = InboundTransloadController::to();
    transload.selectedOutboundEquipment = OutboundEquipementDatum::fromJson(json::parse(json));
    // Has to be reset along with the equipment: intoWarehouseHasNoLoadedSwitch() sets it and then
    // calls this function to bring an open screen back to the container case.
    transload.isIntoWarehouse = false;
}

// Returns null when the screen has no switch of that name; intoWarehouseHasNoLoadedSwitch() uses
// this to check that a switch is absent.
TransactionSwitch *switchNamed(QWidget *screen, const QString &name)
{
    return screen->findChild<TransactionSwitch *>(name);
}

// Clicks the switch as a user would, so flipping the same name twice turns it on and off again. A
// missing switch is recorded as a failure with its name, but the QVERIFY2 returns from this helper
// alone and the calling test carries on.
void flip(QWidget *screen, const QString &name)
{
    TransactionSwitch *toggle = switchNamed(screen, name);
    QVERIFY2(toggle, qPrintable(name));
    QTest::mouseClick(toggle, Qt::LeftButton);
}

} // namespace

// Qt Test runs each private slot as a test and pairs a slot with the one of the same name ending
// in _data, which supplies its rows. As the class is declared in a .cpp file, its generated moc
// code has to be included at the end of that file.
class TestTransactionScreens : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void sectionsFollowSwitches_data();
    void sectionsFollowSwitches();
    void sectionsFollowInstruction_data();
    void sectionsFollowInstruction();
    void sectionValuesSurviveSwitchingOff();
    void inventoryRowsAndAmounts();
    void inventoryRowsFitANarrowWindow();
    void intoWarehouseHasNoLoadedSwitch();
    void issuesSwitchReloadsChoices();
    void infoCards_data();
    void infoCards();
    void toteFieldsFollowCountAndKeepTexts();
    void countHintAndTotals();
    void palletNumberFieldsFollowPalletQty();
    void sealFieldRefusesLongSeals();
    void scaleLink();
    void issueDialogChips();
    void issueDialogOpenedBeforeTheList();
    void failedSaveShowsFailureFace();
    void pictureSlotsTakeAPickedPicture();
    void pickedLoadedPictureShowsItsThumbnail_data();
    void pickedLoadedPictureShowsItsThumbnail();

private:
    template <typename Screen>
    Screen *open(const QString &equipmentId = QStringLiteral("o2"));

    // Created in init() and destroyed in cleanup(), so each test, and each data row, runs against
    // a new application and back end.
    std::unique_ptr<AppFixture> m_app;
};

// Runs before each test and each data row. It starts the application, registers default replies
// for the requests the sections make, and clears the controller state that the tests depend on
// being empty.
void TestTransactionScreens::init()
{
    m_app = startApp();
    FakeBackend &backend = m_app->backend();
    backend.on("POST", QString::fromLatin1(TransloadService::kAllInboundPath), CannedReply::json(200, kScreensNoRows));
    backend.on("POST", QString::fromLatin1(TransloadService::kIncompletePalletsPath), CannedReply::json(200, kScreensNoRows));
    backend.on("POST", QString::fromLatin1(TransloadService::kMaterialInventoryPath), CannedReply::json(200, kScreensNoRows));
    backend.on("GET", QString::fromLatin1(TransloadService::kPackagingIssuePath), CannedReply::json(200, kIssues));
    // Drops whatever was requested during startup, so the count() checks in the tests start from
    // zero.
    backend.clearRequests();
    // An empty list makes the tests wait for a real load, and lets
    // issueDialogOpenedBeforeTheList() meet the dialog without choices.
    InboundTransloadController::to().packagingIssues = QList<ConfigCache>();
    // failedSaveShowsFailureFace() needs an empty crew: the missing employee is what stops its
    // save.
    InspectionController::to().selectedEmployees = QStringList();
    // With no hold time the save button does not linger on its result face, which keeps the tests
    // quick. cleanup() sets the value back to -1.
    Timings::forTests().buttonResultHoldMs = 0;
    SidebarController::to().resetStack();
}

// The order matters: popups and the sidebar stack are cleared while the application still exists,
// and the fixture is destroyed after that.
void TestTransactionScreens::cleanup()
{
    AppFixture::closeOverlays();
    SidebarController::to().resetStack();
    m_app.reset();
    Timings::forTests().buttonResultHoldMs = -1;
}

// Creates the screen on the application window, at a fixed size so that layout does not depend on
// the machine, and shows it because the tests check visibility and send clicks. The caller owns
// the result and deletes it at the end of the test, before the fixture goes. Select the
// instruction and the container first.
template <typename Screen>
Screen *TestTransactionScreens::open(const QString &equipmentId)
{
    auto *screen = new Screen(equipmentId, &m_app->window());
    screen->resize(1200, 900);
    screen->show();
    return screen;
}

void TestTransactionScreens::sectionsFollowSwitches_data()
{
    QTest::addColumn<bool>("bulk");
    QTest::addColumn<QString>("intoStorage");
    QTest::addColumn<QString>("equipmentSize");
    // True makes the stored goods the source instead of the inbound equipment; the inbound datum
    // with its size is still selected.
    QTest::addColumn<bool>("storageSource");
    // Switch names in click order. A name may occur twice, which turns the switch off again.
    QTest::addColumn<QStringList>("flipped");
    QTest::addColumn<QStringList>("shown"); // of AdditionalDetails, Issues, EmptyInbound

    const QString loaded = QStringLiteral("loaded_switch");
    const QString issues = QStringLiteral("issues_switch");
    const QString empty = QStringLiteral("inbound_source_empty_switch");
    // Both screens have to obey the same rules, so the ten cases are added once for bags and once
    // for bulk, with the kind in the row name to tell them apart in the output.
    for (bool bulk : {false, true}) {
        const char *kind = bulk ? "bulk" : "bag";
        QTest::addRow("%s: nothing on", kind) << bulk << "false" << "40HC" << false << QStringList() << QStringList();
        QTest::addRow("%s: loaded", kind) << bulk << "false" << "40HC" << false << QStringList{loaded}
                                         << QStringList{"details"};
        // Loading into storage leaves the "loaded" switch clickable, but turning it on must not
        // bring up the details section.
        QTest::addRow("%s: loaded into storage", kind)
            << bulk << "true" << "40HC" << false << QStringList{loaded} << QStringList();
        QTest::addRow("%s: loaded, then off", kind)
            << bulk << "false" << "40HC" << false << QStringList{loaded, loaded} << QStringList();
        QTest::addRow("%s: issues", kind) << bulk << "false" << "40HC" << false << QStringList{issues}
                                         << QStringList{"issues"};
        QTest::addRow("%s: inbound empty", kind)
            << bulk << "false" << "40HC" << false << QStringList{empty} << QStringList{"empty"};
        // A hopper as the inbound source gets no empty-inbound section, even with the switch on.
        QTest::addRow("%s: empty hopper", kind)
            << bulk << "false" << "HOPPER" << false << QStringList{empty} << QStringList();
        // The whole size text has to match: "Covered hopper" merely contains the word and still
        // gets the section.
        QTest::addRow("%s: empty covered hopper", kind)
            << bulk << "false" << "Covered hopper" << false << QStringList{empty} << QStringList{"empty"};
        // The hopper rule concerns the inbound equipment. With goods from storage the section is
        // expected although a hopper is still selected as inbound.
        QTest::addRow("%s: empty storage source beside a hopper", kind)
            << bulk << "false" << "hopper" << true << QStringList{empty} << QStringList{"empty"};
        QTest::addRow("%s: all three", kind) << bulk << "false" << "40HC" << false
                                            << QStringList{loaded, issues, empty}
                                            << QStringList{"details", "issues", "empty"};
    }
}

void TestTransactionScreens::sectionsFollowSwitches()
{
    QFETCH(bool, bulk);
    QFETCH(QString, intoStorage);
    QFETCH(QString, equipmentSize);
    QFETCH(bool, storageSource);
    QFETCH(QStringList, flipped);
    QFETCH(QStringList, shown);
    Setup in;
    in.transloadType = bulk ? QStringLiteral("BLK") : QStringLiteral("BAG");
    in.isIntoStorage = intoStorage;
    select(in, storageSource ? SelectionType::storage : SelectionType::inbound, equipmentSize);
    selectContainer();
    // The two screen classes have no common type the conditional operator could deduce, so one
    // branch is cast to QWidget and the other converts to it.
    QWidget *screen = bulk ? static_cast<QWidget *>(open<BlkTransaction>()) : open<BagOrBgrTransaction>();
    QVERIFY(screen->findChild<CurrentTransactionBAG *>() || screen->findChild<CurrentTransactionBLK *>());
    // Checks that the current-transaction section is of the screen's own kind: the bulk one is
    // there exactly when the bulk screen is open.
    QCOMPARE(screen->findChild<CurrentTransactionBLK *>() != nullptr, bulk);
    for (const QString &name : flipped)
        flip(screen, name);
    // Sections are created and destroyed with their switch rather than hidden, so finding no child
    // is the test for "off". The checks come straight after the clicks, without waiting, so the
    // change has to happen synchronously.
    QCOMPARE(screen->findChild<AdditionalDetails *>() != nullptr, shown.contains(QStringLiteral("details")));
    QCOMPARE(screen->findChild<Issues *>() != nullptr, shown.contains(QStringLiteral("issues")));
    QCOMPARE(screen->findChild<EmptyInbound *>() != nullptr, shown.contains(QStringLiteral("empty")));
    for (const char *type : {"AdditionalDetails", "Issues", "EmptyInbound"}) {
        for (QWidget *section : screen->findChildren<TransactionSection *>()) {
            if (section->inherits(type))
                QVERIFY(section->isVisibleTo(screen));
        }
    }
    delete screen;
}

void TestTransactionScreens::sectionsFollowInstruction_data()
{
    QTest::addColumn<bool>("palletRequired");
    QTest::addColumn<bool>("palletsFromInventory");
    QTest::addColumn<bool>("bagsFromInventory");
    // How many inventory requests are expected: one for each inventory section, so pallets and
    // bags both from inventory give 2.
    QTest::addColumn<int>("inventoryLoads");

    QTest::addRow("plain bags") << false << false << false << 0;
    QTest::addRow("pallets required") << true << false << false << 0;
    // The inventory flag works independently of palletRequired: the pallet inventory section shows
    // here while the pallet instructions stay away.
    QTest::addRow("pallets from inventory only") << false << true << false << 1;
    QTest::addRow("bags from inventory only") << false << false << true << 1;
    QTest::addRow("everything") << true << true << true << 2;
}

void TestTransactionScreens::sectionsFollowInstruction()
{
    QFETCH(bool, palletRequired);
    QFETCH(bool, palletsFromInventory);
    QFETCH(bool, bagsFromInventory);
    QFETCH(int, inventoryLoads);
    Setup in;
    // The big-bag type uses the same screen class as bags, so this test covers that type while the
    // switch test covers BAG.
    in.transloadType = QStringLiteral("BGR");
    in.palletRequired = palletRequired;
    in.palletsFromInventory = palletsFromInventory;
    in.bagsFromInventory = bagsFromInventory;
    select(in);
    selectContainer();
    auto *screen = open<BagOrBgrTransaction>();
    QCOMPARE(screen->findChild<PalletInstructions *>() != nullptr, palletRequired);
    QCOMPARE(screen->findChild<InventoryTransaction *>() != nullptr, palletsFromInventory);
    QCOMPARE(screen->findChild<BagFromInventory *>() != nullptr, bagsFromInventory);
    // Each section loads what it shows once, when it is made.
    QTRY_COMPARE(m_app->backend().count(QString::fromLatin1(TransloadService::kMaterialInventoryPath)),
                 inventoryLoads);
    // The pallet instructions section is the one that asks for the inbound list, so the request is
    // expected once with pallets required and not at all otherwise.
    QTRY_COMPARE(m_app->backend().count(QString::fromLatin1(TransloadService::kAllInboundPath)),
                 palletRequired ? 1 : 0);
    // Lets outstanding replies arrive before the screen that asked for them is deleted.
    QTRY_VERIFY(m_app->backend().pendingCount() == 0);
    delete screen;
}

// Covers the texts of the inventory rows and the link between a row's amount field and its entry
// in the form.
void TestTransactionScreens::inventoryRowsAndAmounts()
{
    // Replaces the empty reply from init() for this path. It has to be registered before open(),
    // because the section sends its request when it is created. The second row leaves out the
    // colour and the weight capacity to cover missing fields.
    m_app->backend().on("POST", QString::fromLatin1(TransloadService::kMaterialInventoryPath),
                        CannedReply::json(200, R"({"success":true,"data":[
      {"id":"mi-1","item":"Big bag","type":"BAG","yardLocation":"EASTPIER","locationCode":"R-14","remainingAmount":120,
       "availableAmount":118,"height":90,"width":90,"length":90,"sizeUnit":"CM","weightUnit":"KG","weightCapacity":0,
       "packagingMaterial":"PP","packagingColor":"White"},
      {"id":"mi-2","item":"Big bag","type":"BAG","yardLocation":"EASTPIER","locationCode":"R-15","remainingAmount":64,
       "availableAmount":60,"height":90,"width":90,"length":90,"sizeUnit":"CM","weightUnit":"KG",
       "packagingMaterial":"PP"}]})"));
    Setup in;
    in.bagsFromInventory = true;
    select(in);
    selectContainer();
    auto *screen = open<BagOrBgrTransaction>();
    auto *bags = screen->findChild<BagFromInventory *>();
    QVERIFY(bags);
    // The rows appear after the reply has arrived, hence the waiting comparison.
    QTRY_COMPARE(bags->rowCount(), 2);
    QTRY_COMPARE(bags->amountFields().size(), 2);
    // Collects the card values of both rows in one flat list. A row has six cards, so indexes 0 to
    // 5 belong to the first row and index 7 is the second card of the second row.
    QStringList values;
    for (QLabel *label : bags->findChildren<QLabel *>(QStringLiteral("infoCardValue")))
        values << label->text();
    // The amount shown is remainingAmount, 120, and not availableAmount, 118. A capacity of 0 is
    // shown as "0.0 KG" instead of being left out.
    QCOMPARE(values.mid(0, 6), (QStringList{"Big bag", "PP - White", "90 x 90 x 90 CM", "R-14", "0.0 KG", "120"}));
    // A missing colour is printed as the word null; the test pins this text.
    QCOMPARE(values.at(7), QStringLiteral("PP - null"));
    // Field i edits entry i of the screen's list.
    QTest::keyClicks(bags->amountFields().at(1), QStringLiteral("5"));
    // Typing in the second field must leave the first entry empty, which proves that the entries
    // are matched by row.
    QCOMPARE(screen->form()->bagInventoryControllers.texts(), (QStringList{"", "5"}));
    delete screen;
}

// The rows of a bag page fit the page of a 1024 px window (about 815 px
// inside the section): the amount fields give way rather than push the page
// wider than the window.
void TestTransactionScreens::inventoryRowsFitANarrowWindow()
{
    // Uses longer texts and a four-digit capacity than the other inventory test, so the row needs
    // more width.
    m_app->backend().on("POST", QString::fromLatin1(TransloadService::kMaterialInventoryPath),
                        CannedReply::json(200, R"({"success":true,"data":[
      {"id":"mi-1","item":"Big bag 1t","type":"BAG","yardLocation":"EASTPIER","locationCode":"R-14",
       "remainingAmount":120,"availableAmount":118,"height":90,"width":90,"length":90,"sizeUnit":"CM",
       "weightUnit":"KG","weightCapacity":1000.0,"packagingMaterial":"Polypropylene","packagingColor":"White"}]})"));
    Setup in;
    in.bagsFromInventory = true;
    select(in);
    selectContainer();
    auto *screen = open<BagOrBgrTransaction>();
    auto *bags = screen->findChild<BagFromInventory *>();
    QVERIFY(bags);
    QTRY_COMPARE(bags->amountFields().size(), 1);
    auto *rows = bags->findChild<QWidget *>(QStringLiteral("inventoryRows"));
    QVERIFY(rows);
    // Checks the minimum size hint and not the actual width: open() makes the screen 1200 px wide,
    // where a row that is too wide would still fit. The hint is the width the layout asks for at
    // least, and a failure prints it.
    QVERIFY2(rows->minimumSizeHint().width() <= 815, qPrintable(QString::number(rows->minimumSizeHint().width())));
    delete screen;
}

// The typed text has to live in the form, since the section with its field is destroyed when the
// switch goes off and a new one is built when it comes on again.
void TestTransactionScreens::sectionValuesSurviveSwitchingOff()
{
    select({});
    selectContainer();
    auto *screen = open<BagOrBgrTransaction>();
    flip(screen, QStringLiteral("loaded_switch"));
    auto *details = screen->findChild<AdditionalDetails *>();
    QVERIFY(details);
    // The field starts with the seal that the selected container already carries.
    QCOMPARE(details->sealField()->text(), QStringLiteral("ML-4412"));
    details->sealField()->clear();
    QTest::keyClicks(details->sealField(), QStringLiteral("AB12, CD34"));
    // From here on the details pointer is no longer valid, because this click destroys the
    // section. That is why it is looked up again below.
    flip(screen, QStringLiteral("loaded_switch"));
    QVERIFY(!screen->findChild<AdditionalDetails *>());
    flip(screen, QStringLiteral("loaded_switch"));
    QVERIFY(screen->findChild<AdditionalDetails *>());
    // The new field shows the typed seals and not ML-4412, so rebuilding the section must not fill
    // in the container's seal again over the user's text.
    QCOMPARE(screen->findChild<AdditionalDetails *>()->sealField()->text(), QStringLiteral("AB12, CD34"));
    QCOMPARE(screen->form()->sealController.text(), QStringLiteral("AB12, CD34"));
    delete screen;
}

// A warehouse target is not a container that can be finished, so the screens offer two switches
// instead of three, for bags and for bulk.
void TestTransactionScreens::intoWarehouseHasNoLoadedSwitch()
{
    select({});
    auto &transload = InboundTransloadController::to();
    transload.selectedOutboundEquipment = InboundTransloadController::warehouseEquipment(QStringLiteral("EASTPIER"));
    transload.isIntoWarehouse = true;
    for (bool bulk : {false, true}) {
        QWidget *screen = bulk ? static_cast<QWidget *>(open<BlkTransaction>(QStringLiteral("00000000")))
                               : open<BagOrBgrTransaction>(QStringLiteral("00000000"));
        QVERIFY(switchNamed(screen, QStringLiteral("inbound_source_empty_switch")));
        QVERIFY(switchNamed(screen, QStringLiteral("issues_switch")));
        QVERIFY(!switchNamed(screen, QStringLiteral("loaded_switch")));
        QStringList labels;
        // Compares the labels as well as the switches, so a leftover label without its switch, or
        // a changed order, is also caught.
        for (QLabel *label : screen->findChildren<QLabel *>(QStringLiteral("transactionSwitchLabel")))
            labels << label->text();
        QCOMPARE(labels, (QStringList{QStringLiteral("Inbound source empty?"), QStringLiteral("Issues")}));
        // The first card keeps the label "Container" for a warehouse too.
        QCOMPARE(screen->findChild<InfoCardList *>()->labels().first(), QStringLiteral("Container"));
        delete screen;
    }
    // Back to a container: the switch comes back on the open screen.
    auto *screen = open<BagOrBgrTransaction>(QStringLiteral("00000000"));
    selectContainer();
    // The selection changed while the screen was open, so the switch may appear a moment later;
    // the check waits for it.
    QTRY_VERIFY(switchNamed(screen, QStringLiteral("loaded_switch")));
    delete screen;
}

// Turning the switch on requests the issue list each time, while turning it off neither requests
// anything nor drops the list already loaded. The counts go 1, still 1, then 2.
void TestTransactionScreens::issuesSwitchReloadsChoices()
{
    select({});
    selectContainer();
    auto *screen = open<BagOrBgrTransaction>();
    const QString path = QString::fromLatin1(TransloadService::kPackagingIssuePath);
    flip(screen, QStringLiteral("issues_switch"));
    QTRY_COMPARE(InboundTransloadController::to().packagingIssues.value().size(), 3);
    flip(screen, QStringLiteral("issues_switch"));
    QCOMPARE(m_app->backend().count(path), 1);
    QCOMPARE(InboundTransloadController::to().packagingIssues.value().size(), 3);
    flip(screen, QStringLiteral("issues_switch"));
    QTRY_COMPARE(m_app->backend().count(path), 2);
    // The second request is counted when it is sent; this waits for its reply before the screen is
    // deleted.
    QTRY_VERIFY(m_app->backend().pendingCount() == 0);
    delete screen;
}

// Each row gives the full list of card labels in order, so a card that is missing, extra or
// misplaced fails. The values cover the three cards whose source depends on the flow.
void TestTransactionScreens::infoCards_data()
{
    QTest::addColumn<SelectionType>("kind");
    QTest::addColumn<int>("specialLoadLimit");
    QTest::addColumn<QString>("amountRequest");
    QTest::addColumn<QByteArray>("container");
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QStringList>("values"); // "Eq. #", "Lot #", "Commodity"

    const QByteArray plain = R"({"equipmentId":"o2","equipmentNumber":"MSKU1","maxWeight":30480,"tareWeight":3740,
      "loadedAmount":12})";
    const QByteArray scaled = R"({"equipmentId":"o2","equipmentNumber":"MSKU1","maxWeight":30480,"tareWeight":3740,
      "scaledTare":3790,"loadedAmount":12})";
    // A scaled tare of 0 counts as not weighed: the row expects the same cards as without the
    // field.
    const QByteArray zeroTare = R"({"equipmentId":"o2","equipmentNumber":"MSKU1","maxWeight":30480,
      "tareWeight":3740,"scaledTare":0,"loadedAmount":12})";
    // The cards that show in any case. The optional ones go between them: "Special Load Limit"
    // after "Max Weight", "Scaled Tare" after "Tare Weight" and "Amount Requested" at the end.
    const QStringList always{"Container", "Booking", "Eq. #", "Lot #", "Max Weight", "Tare Weight", "Previous",
                             "Type", "Commodity"};
    // In the inbound flow the equipment number comes from the inbound datum, while lot and
    // commodity come from the selected cargo.
    const QStringList inboundValues{"TTGX 123456", "LOT-C", "Polyethylene"};
    QTest::addRow("inbound, no extras") << SelectionType::inbound << 0 << "FULL" << plain << always << inboundValues;
    QTest::addRow("zero scaled tare") << SelectionType::inbound << 0 << "FULL" << zeroTare << always << inboundValues;
    // Switches on all three optional cards together: a limit above 0, a scaled tare of 3790 and an
    // amount request other than FULL.
    QTest::addRow("special limit, scaled tare, specific amount")
        << SelectionType::inbound << 42500 << "SPECIFIC AMOUNT" << scaled
        << QStringList{"Container", "Booking", "Eq. #", "Lot #", "Max Weight", "Special Load Limit", "Tare Weight",
                       "Scaled Tare", "Previous", "Type", "Commodity", "Amount Requested"}
        << inboundValues;
    // In the storage flow the location code takes the place of the equipment number, the lot comes
    // from the instruction and the commodity from the storage datum.
    QTest::addRow("storage flow") << SelectionType::storage << 0 << "FULL" << plain << always
                                  << QStringList{"B-07", "LOT-I", "Stored resin"};
}

void TestTransactionScreens::infoCards()
{
    QFETCH(SelectionType, kind);
    QFETCH(int, specialLoadLimit);
    QFETCH(QString, amountRequest);
    QFETCH(QByteArray, container);
    QFETCH(QStringList, labels);
    QFETCH(QStringList, values);
    Setup in;
    in.specialLoadLimit = specialLoadLimit;
    in.amountRequest = amountRequest;
    select(in, kind);
    selectContainer(container);
    auto *screen = open<BagOrBgrTransaction>();
    auto *cards = screen->findChild<InfoCardList *>();
    QCOMPARE(cards->labels(), labels);
    QStringList shown;
    // The cards are visited in the order they were added, so the collected values come out as
    // equipment, lot, commodity, matching the column.
    for (QWidget *card : cards->findChildren<QWidget *>(QStringLiteral("inspectionInfoCardColumn"))) {
        const QString label = card->property("cardLabel").toString();
        if (label == QLatin1String("Eq. #") || label == QLatin1String("Lot #") || label == QLatin1String("Commodity"))
            shown << card->findChild<QLabel *>(QStringLiteral("infoCardValue"))->text();
    }
    QCOMPARE(shown, values);
    // The cards follow the selection.
    Bookings none = Bookings::empty();
    // An empty booking has to remove its card from the open screen. The same InfoCardList object
    // stays and updates its cards, so the pointer can still be used here.
    LoadingInstructionController::to().selectedBooking = none;
    QTRY_VERIFY(!cards->labels().contains(QStringLiteral("Booking")));
    delete screen;
}

// The number of tote fields follows the count, but the list of texts behind them in the form never
// shrinks in this test. Lowering the count by mistake therefore does not lose weights that were
// typed in.
void TestTransactionScreens::toteFieldsFollowCountAndKeepTexts()
{
    Setup in;
    // Written in lower case, so the check for totes must not depend on upper case.
    in.packagingType = QStringLiteral("tote");
    select(in);
    selectContainer();
    auto *screen = open<BagOrBgrTransaction>();
    auto *current = screen->findChild<CurrentTransactionBAG *>();
    BagTransactionForm *form = screen->form();
    QVERIFY(current->toteFields().isEmpty());
    QTest::keyClicks(current->countField(), QStringLiteral("3"));
    QCOMPARE(current->toteFields().size(), 3);
    QStringList hints;
    for (QLineEdit *field : current->toteFields())
        hints << field->placeholderText();
    QCOMPARE(hints, (QStringList{"Tote 1", "Tote 2", "Tote 3"}));
    // The form gets one text entry per tote field, and field i edits entry i.
    QCOMPARE(form->toteWeightControllers.count(), 3);
    QTest::keyClicks(current->toteFields().at(1), QStringLiteral("1010"));
    QTest::keyClicks(current->toteFields().at(2), QStringLiteral("990"));
    QCOMPARE(form->toteWeightControllers.texts(), (QStringList{"", "1010", "990"}));

    current->countField()->clear();
    QTest::keyClicks(current->countField(), QStringLiteral("1"));
    QCOMPARE(current->toteFields().size(), 1);
    // One field is left, but all three entries stay in the form; the next steps get 1010 and 990
    // back from them.
    QCOMPARE(form->toteWeightControllers.count(), 3);
    current->countField()->clear();
    QTest::keyClicks(current->countField(), QStringLiteral("3"));
    QCOMPARE(current->toteFields().size(), 3);
    QCOMPARE(current->toteFields().at(1)->text(), QStringLiteral("1010"));
    QCOMPARE(current->toteFields().at(2)->text(), QStringLiteral("990"));
    QVERIFY(current->findChild<QWidget *>(QStringLiteral("toteWeights"))->isVisibleTo(screen));

    // Not a whole number: no tote fields.
    current->countField()->clear();
    // The first key gives the valid count 2, and the x then makes the text invalid, so fields that
    // were already shown have to disappear again.
    QTest::keyClicks(current->countField(), QStringLiteral("2x"));
    QVERIFY(current->toteFields().isEmpty());
    QVERIFY(!current->findChild<QWidget *>(QStringLiteral("toteWeights"))->isVisibleTo(screen));
    delete screen;

    // Bags: never tote fields.
    select({});
    screen = open<BagOrBgrTransaction>();
    current = screen->findChild<CurrentTransactionBAG *>();
    QTest::keyClicks(current->countField(), QStringLiteral("3"));
    QVERIFY(current->toteFields().isEmpty());
    // For bags, typing a count must not create hidden weight entries in the form either.
    QCOMPARE(screen->form()->toteWeightControllers.count(), 0);
    delete screen;
}

// Checks the three chips under the count field: packagings times capacity, current weight, and
// total weight.
void TestTransactionScreens::countHintAndTotals()
{
    Setup in;
    in.packagingType = QStringLiteral("BIG BAG");
    select(in);
    selectContainer();
    auto *screen = open<BagOrBgrTransaction>();
    auto *current = screen->findChild<CurrentTransactionBAG *>();
    QCOMPARE(current->countField()->placeholderText(), QStringLiteral("Number of big bags"));
    // 12 packagings are loaded already and none is entered: 12 x 1000 KG gives 12000 KG in total,
    // with 0 KG for the current transaction.
    QCOMPARE(current->chipValues(), (QStringList{"12 x 1000 KG", "0 KG", "12000 KG  (Prev. + Current)"}));
    QTest::keyClicks(current->countField(), QStringLiteral("3"));
    // With 3 entered the count becomes 12 + 3 = 15, the current weight 3 x 1000 = 3000 KG and the
    // total 15000 KG.
    QCOMPARE(current->chipValues(), (QStringList{"15 x 1000 KG", "3000 KG", "15000 KG  (Prev. + Current)"}));
    // Fractions are cut, not rounded.
    screen->form()->currentKg = QStringLiteral("1360.78");
    screen->form()->totalKg = QStringLiteral("2721.0");
    QCOMPARE(current->chipValues().mid(1), (QStringList{"1360 KG", "2721 KG  (Prev. + Current)"}));
    // The scale weight field shows only when a scale weight is needed.
    QVERIFY(!current->scaleWeightField()->isVisibleTo(screen));
    screen->form()->scaleWeightNeeded = true;
    QVERIFY(current->scaleWeightField()->isVisibleTo(screen));
    delete screen;
}

// The pallet quantity drives both the packaging count and the number of pallet-number fields,
// within the limit of the instruction, which is 2 pallets of 40.
void TestTransactionScreens::palletNumberFieldsFollowPalletQty()
{
    Setup in;
    in.palletRequired = true;
    select(in);
    selectContainer();
    auto *screen = open<BagOrBgrTransaction>();
    auto *pallets = screen->findChild<PalletInstructions *>();
    QVERIFY(pallets);
    auto *palletQty = pallets->findChild<QLineEdit *>(QStringLiteral("palletQtyField"));
    QTest::keyClicks(palletQty, QStringLiteral("2"));
    // 2 pallets x 40 packagings = 80. The result goes into the form's count, and the count field
    // of the other section shows it as well.
    QCOMPARE(screen->form()->countController.text(), QStringLiteral("80"));
    QCOMPARE(screen->findChild<CurrentTransactionBAG *>()->countField()->text(), QStringLiteral("80"));
    QCOMPARE(pallets->palletNumberFields().size(), 2);
    QCOMPARE(pallets->palletNumberFields().at(1)->placeholderText(), QStringLiteral("Pallet #: 2"));
    QTest::keyClicks(pallets->palletNumberFields().at(0), QStringLiteral("PL-1"));
    QCOMPARE(screen->form()->palletNumberControllers.texts().first(), QStringLiteral("PL-1"));
    // More pallets than the instruction allows: everything is emptied.
    palletQty->clear();
    // The instruction allows 2 pallets, so 3 is refused by clearing the quantity, the
    // pallet-number fields and the calculated count.
    QTest::keyClicks(palletQty, QStringLiteral("3"));
    QCOMPARE(palletQty->text(), QString());
    QVERIFY(pallets->palletNumberFields().isEmpty());
    QCOMPARE(screen->form()->countController.text(), QString());
    QTest::keyClicks(palletQty, QStringLiteral("1"));
    QCOMPARE(pallets->palletNumberFields().size(), 1);
    // Unlike tote weights, pallet numbers do not survive: the PL-1 typed before the refusal must
    // be gone when a field comes back.
    QCOMPARE(pallets->palletNumberFields().first()->text(), QString());
    // Split on: the split inputs replace "Pallet Qty".
    flip(screen, QStringLiteral("splitPalletSwitch"));
    QVERIFY(screen->form()->splitPallet.value());
    // The quantity field is hidden and not destroyed when splitting is on, so the pointer is still
    // valid here.
    QVERIFY(!palletQty->isVisibleTo(screen));
    QVERIFY(pallets->findChild<QLineEdit *>(QStringLiteral("currentPackagingQtyField"))->isVisibleTo(screen));
    QVERIFY(switchNamed(screen, QStringLiteral("incompletePalletSwitch"))->isVisibleTo(screen));
    // The inbound list is loaded by a request, so the choices come later. With the empty reply
    // from init() the single entry left is "No Inbound".
    QTRY_COMPARE(pallets->sourceChoices(), std::optional<QStringList>(QStringList{"No Inbound"}));
    delete screen;
}

// The limit of 7 characters applies to each seal between commas and not to the whole text.
void TestTransactionScreens::sealFieldRefusesLongSeals()
{
    select({});
    // A container without seals, so the field starts empty and holds nothing but the typed text.
    selectContainer(R"({"equipmentId":"o2","equipmentNumber":"MSKU1","loadedAmount":0,"sealNumber":[]})");
    auto *screen = open<BagOrBgrTransaction>();
    flip(screen, QStringLiteral("loaded_switch"));
    QLineEdit *seal = screen->findChild<AdditionalDetails *>()->sealField();
    // Typed into the focused field of the active window, as an operator does:
    // the refusal's popup then takes the focus in the middle of the edit.
    seal->window()->show();
    seal->window()->activateWindow();
    // A widget can have the keyboard focus only while its window is active, so this has to succeed
    // before setFocus() is checked.
    QVERIFY(QTest::qWaitForWindowActive(seal->window()));
    seal->setFocus();
    QTRY_VERIFY(seal->hasFocus());
    // 16 characters altogether, but two seals of exactly 7, so the text is accepted and no popup
    // appears.
    QTest::keyClicks(seal, QStringLiteral("ABCDEFG, HIJKLMN"));
    QCOMPARE(screen->form()->sealController.text(), QStringLiteral("ABCDEFG, HIJKLMN"));
    QVERIFY(errorPopupMessages().isEmpty());
    // Makes the second seal 8 characters long. The field has to return to the last accepted text
    // instead of cutting or clearing it.
    QTest::keyClicks(seal, QStringLiteral("O"));
    QCOMPARE(seal->text(), QStringLiteral("ABCDEFG, HIJKLMN"));
    QTRY_COMPARE(errorPopupMessages(), QStringList{QStringLiteral("Seal number cannot exceed 7 characters")});
    // The form must also end up with the accepted text after the popup has taken the focus, or the
    // screen would show one value and save another.
    QTRY_COMPARE(screen->form()->sealController.text(), QStringLiteral("ABCDEFG, HIJKLMN"));
    delete screen;
}

// Takes a weight field through its states: free entry, linked to a scale, picker closed, and
// unlinked in two ways. The picker itself is not opened; its results are passed to applyResult().
void TestTransactionScreens::scaleLink()
{
    select({});
    selectContainer();
    auto *screen = open<BlkTransaction>();
    ScaleWeightField *field = screen->findChild<CurrentTransactionBLK *>()->amountField();
    QCOMPARE(field->edit()->placeholderText(), QStringLiteral("Enter amount"));
    QVERIFY(!field->edit()->isReadOnly());
    QCOMPARE(field->scaleButton()->toolTip(), QStringLiteral("Pick weight from scale"));

    // A scale is chosen: the field is read-only, named after the scale and
    // glows; each new weight restarts the glow.
    ScalePickerResult chosen;
    chosen.name = QStringLiteral("Scale North");
    // The short code appears in the caption with the prefix BS, so 4 becomes "BS4".
    chosen.shortcode = 4;
    chosen.color = QColor(0x21, 0x96, 0xF3);
    screen->form()->amountController.setText(QStringLiteral("21000"));
    field->applyResult(chosen);
    QVERIFY(field->edit()->isReadOnly());
    QCOMPARE(field->edit()->placeholderText(), QStringLiteral("Scale North"));
    QCOMPARE(field->captionText(), QStringLiteral("Scale North  ·  BS4"));
    QCOMPARE(field->scaleButton()->toolTip(), QStringLiteral("Remove scale selection"));
    // The glow is animated up to 1.0, so the end value has to be waited for. A new weight then has
    // to drop it below 1.0 at once, which is checked without waiting.
    QTRY_COMPARE(field->glowValue(), 1.0);
    // Written through the form, as the field is read-only for typing while it is linked; the field
    // still has to show the new text.
    screen->form()->amountController.setText(QStringLiteral("21050"));
    QVERIFY(field->glowValue() < 1.0);
    QCOMPARE(field->edit()->text(), QStringLiteral("21050"));

    // Closed without a choice: nothing changes.
    field->applyResult(std::nullopt);
    QVERIFY(field->selectedScale().has_value());
    // A scale without a name.
    ScalePickerResult unnamed;
    // A result without a name still links the field, with the general word "Scale" in place of the
    // name.
    field->applyResult(unnamed);
    QCOMPARE(field->edit()->placeholderText(), QStringLiteral("Scale"));

    // "Remove scale selection": unlinked, empty, editable.
    QTest::mouseClick(field->scaleButton(), Qt::LeftButton);
    QVERIFY(!field->selectedScale());
    QCOMPARE(screen->form()->amountController.text(), QString());
    QVERIFY(!field->edit()->isReadOnly());
    QCOMPARE(field->edit()->placeholderText(), QStringLiteral("Enter amount"));
    // 1.0 is also the resting value without a scale, so an interrupted glow must not stay half
    // way.
    QCOMPARE(field->glowValue(), 1.0);

    // The cleared result of the reader does the same.
    field->applyResult(chosen);
    screen->form()->amountController.setText(QStringLiteral("5"));
    field->applyResult(ScalePickerResult::clearedResult());
    QVERIFY(!field->selectedScale());
    QCOMPARE(screen->form()->amountController.text(), QString());
    delete screen;
}

// The chosen issues are kept as picture slots in the form; the chips and the picture row both show
// that list. The test changes it from the dialog and from the form and checks that the other side
// follows.
void TestTransactionScreens::issueDialogChips()
{
    select({});
    selectContainer();
    auto *screen = open<BagOrBgrTransaction>();
    flip(screen, QStringLiteral("issues_switch"));
    // The dialog takes its choices from the list when it opens, so the list has to be there first.
    QTRY_COMPARE(InboundTransloadController::to().packagingIssues.value().size(), 3);
    auto *issues = screen->findChild<Issues *>();
    // A QPointer becomes null when the dialog is deleted, so the check after closing does not
    // touch a dead object.
    QPointer<OverlayDialog> handle = issues->openAddPackagingIssue();
    auto *dialog = qobject_cast<AddPackagingIssueDialog *>(handle->card());
    QVERIFY(dialog);
    QCOMPARE(dialog->chips().size(), 3);
    tap(dialog->chips().at(0));
    tap(dialog->chips().at(2));
    BagTransactionForm *form = screen->form();
    QCOMPARE(form->issuePictures.value().size(), 2);
    QCOMPARE(issues->pictureRow()->tiles().size(), 2);
    QVERIFY(dialog->chips().at(0)->isSelected());
    QVERIFY(!dialog->chips().at(1)->isSelected());
    QVERIFY(dialog->chips().at(2)->isSelected());
    // Slot 1 is "Broken pallet", the second chip tapped. Giving it a picture shows below whether
    // pictures move with their issue or stay at an index.
    TransactionFormBase::setPicture(form->issuePictures, 1, QStringLiteral("/tmp/pallet.jpg"));
    // Unchoosing the first keeps the second with its picture.
    tap(dialog->chips().at(0));
    // "Broken pallet" has moved from index 1 to index 0 and still has its picture.
    QCOMPARE(form->issuePictures.value(),
             (QList<PictureModel>{PictureModel{QStringLiteral("Broken pallet"), QStringLiteral("/tmp/pallet.jpg")}}));
    QVERIFY(!dialog->chips().at(0)->isSelected());
    // The chips follow the slots while the dialog is open.
    form->chooseIssue(QStringLiteral("Wet packaging"), true);
    QVERIFY(dialog->chips().at(1)->isSelected());
    // Chosen again after a picture was taken: the slot comes back empty, at the end.
    tap(dialog->chips().at(2));
    // The first tap drops the slot together with its picture, the second adds a new one after "Wet
    // packaging". A picture must not come back by itself.
    tap(dialog->chips().at(2));
    QCOMPARE(form->issuePictures.value().last(), (PictureModel{QStringLiteral("Broken pallet"), std::nullopt}));
    // The attach button closes the dialog and keeps the choices.
    tap(dialog->findChild<QPushButton *>(QStringLiteral("attachIssuesButton")));
    // Accepts both outcomes, as the dialog may still be closing or may already be deleted.
    QTRY_VERIFY(!handle || handle->isClosing());
    QCOMPARE(form->issuePictures.value().size(), 2);
    delete screen;
}

// A dialog opened without a list shows a fetching text and stays that way; choices that arrive
// later appear when it is opened again.
void TestTransactionScreens::issueDialogOpenedBeforeTheList()
{
    select({});
    selectContainer();
    auto *screen = open<BagOrBgrTransaction>();
    // Sets the form value directly instead of clicking the switch. The section has to appear at
    // once, since the form value and not the click decides whether it is shown.
    screen->form()->issues = true;
    auto *issues = screen->findChild<Issues *>();
    QVERIFY(issues);
    QPointer<OverlayDialog> first = issues->openAddPackagingIssue();
    auto *dialog = qobject_cast<AddPackagingIssueDialog *>(first->card());
    auto *fetching = dialog->findChild<QLabel *>(QStringLiteral("packagingIssuesFetching"));
    QVERIFY(fetching);
    QCOMPARE(fetching->text(), QStringLiteral("Fetching available Packaging Issues"));
    // The list arriving meanwhile does not change the open dialog.
    ConfigCache torn;
    torn.type = QStringLiteral("PackagingIssue");
    torn.name = QStringLiteral("Torn bag");
    // Stands for the arrival of the reply, without a request, so the moment is under the test's
    // control.
    InboundTransloadController::to().packagingIssues = QList<ConfigCache>{torn};
    QVERIFY(dialog->chips().isEmpty());
    QVERIFY(dialog->findChild<QLabel *>(QStringLiteral("packagingIssuesFetching")));
    OverlayManager::instance().closeDialog(first);
    // Waits until the first dialog is really gone, so the next one is built new and reads the list
    // again.
    QTRY_VERIFY(!first);
    QPointer<OverlayDialog> second = issues->openAddPackagingIssue();
    dialog = qobject_cast<AddPackagingIssueDialog *>(second->card());
    QCOMPARE(dialog->chips().size(), 1);
    QVERIFY(!dialog->findChild<QLabel *>(QStringLiteral("packagingIssuesFetching")));
    // The section going (the switch turned off) takes the dialog with it.
    screen->form()->issues = false;
    QVERIFY(!screen->findChild<Issues *>());
    QTRY_VERIFY(!second || second->isClosing());
    delete screen;
}

// Saving without a crew has to fail before anything is sent, on both screens, and the button has
// to show the error face.
void TestTransactionScreens::failedSaveShowsFailureFace()
{
    select({});
    selectContainer();
    for (bool bulk : {false, true}) {
        TransactionScreen *screen = bulk ? static_cast<TransactionScreen *>(open<BlkTransaction>())
                                         : open<BagOrBgrTransaction>();
        AnimatedButton *save = screen->saveButton();
        QVERIFY(save);
        QCOMPARE(save->label(), QStringLiteral("Save Transaction"));
        // The states are recorded from the signal because the hold time is 0 in the tests: the
        // error face may be gone again before a check of the current state could see it.
        QList<AnimatedButton::State> states;
        connect(save, &AnimatedButton::stateChanged, save, [&states](AnimatedButton::State s) { states << s; });
        // No crew chosen: the save stops with its popup and fails.
        save->click();
        QTRY_VERIFY(states.contains(AnimatedButton::State::Error));
        QVERIFY(!states.contains(AnimatedButton::State::Success));
        QCOMPARE(errorPopupMessages(), QStringList{QStringLiteral("Please select at least one employee")});
        // The path ends in Blk or Bag according to the screen. A count of 0 shows that the refusal
        // happened in the application and not at the back end.
        QCOMPARE(m_app->backend().count(QStringLiteral("/TransloadTransaction/AddTransloadTransactionTablet/FromInbound/")
                                        + (bulk ? QStringLiteral("Blk") : QStringLiteral("Bag"))),
                 0);
        // Closes the popup of this round; otherwise the message list of the next round would hold
        // two entries and the comparison would fail.
        AppFixture::closeOverlays();
        delete screen;
    }
}

// Follows a picture from the "Add Image" dialog into the right slot of the form and back to the
// tile, first for a row of slots and then for the single empty-inbound slot.
void TestTransactionScreens::pictureSlotsTakeAPickedPicture()
{
    FakePicturePicker picker;
    // The fake answers in place of the gallery with whatever was queued, so an answer has to be
    // queued before the button is tapped.
    picker.install();
    yard::test::PictureFile picture;
    select({});
    selectContainer();
    auto *screen = open<BagOrBgrTransaction>();
    BagTransactionForm *form = screen->form();
    auto *row = screen->findChild<CurrentTransactionBAG *>()->findChild<PictureSlotRow *>();
    QVERIFY(row);
    QCOMPARE(row->tiles().size(), form->transactionPictures.value().size());
    // Uses slot 1 and not 0, so a picture that lands in the first slot by mistake is noticed.
    QPointer<OverlayDialog> dialog = row->openPicker(1);
    QVERIFY(dialog);
    auto *gallery = dialog->card()->findChild<TappableBox *>(QStringLiteral("pickFromGalleryButton"));
    QVERIFY(gallery);
    // A cancelled pick changes nothing and leaves "Add Image" open.
    picker.queueAnswer(std::nullopt);
    tap(gallery);
    QTRY_COMPARE(picker.asked().size(), 1);
    // Handles pending events once, so a dialog that wrongly closes on a cancelled pick would have
    // started to do so before the next check.
    QTest::qWait(0);
    QVERIFY(dialog && !dialog->isClosing());
    QVERIFY(!form->transactionPictures.value().at(1).hasPicture());
    // A picked file goes into that slot and closes the dialog.
    picker.queueAnswer(picture.path());
    tap(gallery);
    QTRY_VERIFY(!dialog || dialog->isClosing());
    QCOMPARE(form->transactionPictures.value().at(1).pictureFile, std::optional<QString>(picture.path()));
    QVERIFY(!form->transactionPictures.value().at(0).hasPicture());
    QTRY_VERIFY(row->tiles().at(1)->property("hasPicture").toBool());

    // The empty-inbound picture the same way.
    form->inboundEmpty = true;
    auto *empty = screen->findChild<EmptyInbound *>();
    QVERIFY(empty);
    QVERIFY(!empty->pictureSlot()->tile()->property("hasPicture").toBool());
    dialog = empty->pictureSlot()->openPicker();
    picker.queueAnswer(picture.path());
    tap(dialog->card()->findChild<TappableBox *>(QStringLiteral("pickFromGalleryButton")));
    QTRY_COMPARE(form->emptyInboundPicture.value(), picture.path());
    QVERIFY(empty->pictureSlot()->tile()->property("hasPicture").toBool());
    delete screen;
}

// Covers two different slots on the bag screen and one on the bulk screen, which build their
// details section from different forms.
void TestTransactionScreens::pickedLoadedPictureShowsItsThumbnail_data()
{
    QTest::addColumn<bool>("bulk");
    QTest::addColumn<QString>("type");
    QTest::newRow("bag, sealed door") << false << QStringLiteral("SEALED DOOR");
    QTest::newRow("bag, seal number") << false << QStringLiteral("SEAL NUMBER");
    QTest::newRow("bulk, sealed door") << true << QStringLiteral("SEALED DOOR");
}

// A picture picked for a slot of a loaded container shows in its tile, as
// the tiles of the current transaction do.
void TestTransactionScreens::pickedLoadedPictureShowsItsThumbnail()
{
    QFETCH(bool, bulk);
    QFETCH(QString, type);
    FakePicturePicker picker;
    picker.install();
    yard::test::PictureFile picture;
    Setup setup;
    if (bulk)
        setup.transloadType = setup.packagingType = QStringLiteral("BLK");
    select(setup);
    selectContainer();
    QWidget *screen = bulk ? static_cast<QWidget *>(open<BlkTransaction>()) : open<BagOrBgrTransaction>();
    flip(screen, QStringLiteral("loaded_switch"));
    AdditionalDetails *details = nullptr;
    // The extra parentheses mark the assignment inside the check as intended; the found section is
    // kept for the lines below.
    QTRY_VERIFY((details = screen->findChild<AdditionalDetails *>()));
    auto *row = details->findChild<PictureSlotRow *>();
    QVERIFY(row);
    int index = -1;
    // Finds the slot by its accessible name, so the test does not depend on the order or the
    // number of the tiles.
    for (int i = 0; i < row->tiles().size(); ++i) {
        if (row->tiles().at(i)->accessibleName() == type)
            index = i;
    }
    QVERIFY2(index >= 0, qPrintable(type));
    QPointer<OverlayDialog> dialog = row->openPicker(index);
    QVERIFY(dialog);
    picker.queueAnswer(picture.path());
    tap(dialog->card()->findChild<TappableBox *>(QStringLiteral("pickFromGalleryButton")));
    QTRY_VERIFY(!dialog || dialog->isClosing());
    // Looks up the section and the label anew on every call, as a picked picture may lead to new
    // widgets and a stored pointer could then be stale. A label counts when it carries the picked
    // path and is visible.
    auto thumbnail = [&]() -> QLabel * {
        AdditionalDetails *shown = screen->findChild<AdditionalDetails *>();
        if (!shown)
            return nullptr;
        for (QLabel *label : shown->findChildren<QLabel *>(QStringLiteral("pictureSlotImage"))) {
            if (label->property("pictureFile").toString() == picture.path() && label->isVisibleTo(screen))
                return label;
        }
        return nullptr;
    };
    // Waits for the label and also for its pixmap, because a label that knows its file but has no
    // image yet would look empty to the user.
    QTRY_VERIFY(thumbnail() && !thumbnail()->pixmap().isNull());
    // The thumbnail has to fill the square tile exactly, whatever the size of the picked picture.
    QCOMPARE(thumbnail()->pixmap().size(), QSize(PictureSlotRow::kTileSide, PictureSlotRow::kTileSide));
    delete screen;
}

// Supplies main() with an application object, creates the test class and runs its slots.
QTEST_MAIN(TestTransactionScreens)
#include "tst_transaction_screens.moc"

// The transaction screens' state without the save: the totals that follow
// the count, the picture slots that follow the switches and the commodity,
// the sections shown, the packaging issues, the tote fields and the pallet
// instructions' edits; and the loads of the material inventory and the
// packaging issue choices against the fake back end.

#include "controller/load_stage.h"
#include "tst_transaction_form_fixture.h"

#include "task_runner.h"

#include "services/transload/transload_service.h"
#include "widgets/overlays/overlay_manager.h"

#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

using namespace yard;
using namespace yard::test;

namespace {

// The paths come from the service's own constants, so these tests check what is sent and what
// happens to the answer, not how the paths are spelled.
const QString kInventoryPath = QString::fromLatin1(TransloadService::kMaterialInventoryPath);
const QString kIssuesPath = QString::fromLatin1(TransloadService::kPackagingIssuePath);
const QString kInboundPath = QString::fromLatin1(TransloadService::kAllInboundPath);
const QString kPalletsPath = QString::fromLatin1(TransloadService::kIncompletePalletsPath);

AllInboundDatum candidate(const QString &number, const QString &id, const QString &equipmentId,
                          std::optional<qint64> bags = std::nullopt)
{
    // The number is what the operator chooses by; id and equipmentId are kept apart because the
    // source kind decides which of them the form takes. The amount is the number of bags on an
    // incomplete pallet, and stays unset for other rows.
    AllInboundDatum row;
    row.equipmentNumber = number;
    row.id = id;
    row.equipmentId = equipmentId;
    row.assignedAmount = bags;
    return row;
}

void offerCandidates(std::vector<AllInboundDatum> rows)
{
    AllInbound list;
    list.data = std::move(rows);
    // Puts the rows into the controller's list directly, without a request. An open form follows
    // this list, so calling it again plays the part of a reload.
    LoadStage::set(InboundTransloadController::to().inboundEquipment, std::move(list));
}

} // namespace

// A form reads the selected load from the controllers when it is built, so each test calls
// selectLoad() first and constructs the form afterwards. From then on the test acts as the screen
// does: it types into the text controllers, flips the switches or calls the edit methods, and
// reads the derived values back. The inventory and issue tests use no form and run the
// controller's loads against the fake back end.
class TestTransactionForm : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void totalsFollowCapacityAndCount_data();
    void totalsFollowCapacityAndCount();
    void loadedUnitsReadAsACount_data();
    void loadedUnitsReadAsACount();
    void pictureSlotsFollowLoadedAndCommodity_data();
    void pictureSlotsFollowLoadedAndCommodity();
    void openingTakesTheContainersSeals();
    void sectionsShown_data();
    void sectionsShown();
    void palletWorkerRequired_data();
    void palletWorkerRequired();
    void toteFieldsFollowTypeAndCount_data();
    void toteFieldsFollowTypeAndCount();
    void textListGrowsAndNeverShrinksByDrawing();
    void issuesChosenAndUnchosen();
    void bulkOpening_data();
    void bulkOpening();

    void palletEdits_data();
    void palletEdits();
    void typedCountReplacedWithAWord_data();
    void typedCountReplacedWithAWord();
    void secondSourceTakesTheIdOfTheSourceKind_data();
    void secondSourceTakesTheIdOfTheSourceKind();
    void secondSourceMissingFromReloadIsCleared();
    void incompletePalletSwitchReloadsCandidates_data();
    void incompletePalletSwitchReloadsCandidates();

    void materialInventoryLoads_data();
    void materialInventoryLoads();
    void packagingIssuesLoad_data();
    void packagingIssuesLoad();

private:
    std::unique_ptr<AppFixture> m_app;
};

void TestTransactionForm::init()
{
    m_app = startApp();
    // Selects the fixture's default load, so a test that does not care about the load can build a
    // form at once. The others overwrite it with their own.
    selectLoad(Picked{});
}

void TestTransactionForm::cleanup()
{
    AppFixture::closeOverlays();
    m_app.reset();
}

void TestTransactionForm::totalsFollowCapacityAndCount_data()
{
    // QFETCH needs the exact column type, so the rows below wrap their values in std::optional
    // explicitly; a bare nullopt or number would not match.
    QTest::addColumn<std::optional<JsonNumber>>("capacity");
    QTest::addColumn<std::optional<QString>>("unit");
    QTest::addColumn<QStringList>("counts");
    QTest::addColumn<QStringList>("expected"); // capacityKg, totalCount, currentKg, totalKg

    const auto lb = std::optional<QString>(QStringLiteral("LB"));
    const auto w1000 = std::optional<JsonNumber>(JsonNumber::whole(1000));
    // 1000 LB are 453.59 KG, and the 6 units already loaded weigh 6 x 453.59 = 2721.54. The total
    // is built on the capacity as shown: the finer 453.59237 would give 2721.55.
    QTest::addRow("pounds, opened") << w1000 << lb << QStringList{} << QStringList{"453.59", "6", "0", "2721.54"};
    QTest::addRow("no unit counts as pounds") << w1000 << std::optional<QString>() << QStringList{}
                                              << QStringList{"453.59", "6", "0", "2721.54"};
    // Without conversion the capacity keeps the form the server sent, "1000", while the total is a
    // real number and shows its decimal: "6000.0".
    QTest::addRow("kg in lower case, unchanged") << w1000 << std::optional<QString>(QStringLiteral("kg")) << QStringList{}
                                                 << QStringList{"1000", "6", "0", "6000.0"};
    QTest::addRow("real capacity in KG, total as a real number")
        << std::optional<JsonNumber>(JsonNumber::real(453.5)) << std::optional<QString>(QStringLiteral("KG"))
        << QStringList{} << QStringList{"453.5", "6", "0", "2721.0"};
    // The typed 3 are added to the 6 loaded: 9 in total, 3 x 453.59 = 1360.77 for this transaction
    // and 9 x 453.59 = 4082.31 altogether.
    QTest::addRow("count 3") << w1000 << lb << QStringList{"3"} << QStringList{"453.59", "9", "1360.77", "4082.31"};
    // A valid 3 is typed first in this row and the next two, so they show that the derived values
    // go back to the opening state and do not keep the last good result.
    QTest::addRow("count emptied") << w1000 << lb << QStringList{"3", ""} << QStringList{"453.59", "6", "0", "2721.54"};
    QTest::addRow("not a whole number resets") << w1000 << lb << QStringList{"3", "2.5"}
                                               << QStringList{"453.59", "6", "0", "2721.54"};
    // The text has to be a whole number from end to end: "12a" is not read as 12, just as 2.5
    // above is not cut to 2.
    QTest::addRow("letters reset") << w1000 << lb << QStringList{"3", "12a"} << QStringList{"453.59", "6", "0", "2721.54"};
}

void TestTransactionForm::totalsFollowCapacityAndCount()
{
    QFETCH(std::optional<JsonNumber>, capacity);
    QFETCH(std::optional<QString>, unit);
    QFETCH(QStringList, counts);
    QFETCH(QStringList, expected);

    Picked load;
    load.packagingCapacity = capacity;
    load.weightUnit = unit;
    selectLoad(load);
    BagTransactionForm form(QStringLiteral("OUT-1"));
    // Each text goes in as if typed, one after the other, and the form recalculates on every
    // change. Only the state after the last one is compared.
    for (const QString &count : counts)
        form.countController.setText(count);
    QCOMPARE((QStringList{form.capacityKg.value(), form.totalCount.value(), form.currentKg.value(), form.totalKg.value()}),
             expected);
}

// The units already in the container read as a count: "0 x 24.95 KG" for
// an empty one, whatever form of zero the server wrote.
void TestTransactionForm::loadedUnitsReadAsACount_data()
{
    // No count is typed in this test, so the total is the loaded amount alone and shows plainly
    // how it is written.
    QTest::addColumn<std::optional<JsonNumber>>("loaded");
    QTest::addColumn<QString>("totalCount");
    QTest::addRow("none") << std::optional<JsonNumber>() << "0";
    QTest::addRow("0.0") << std::optional<JsonNumber>(JsonNumber::real(0.0)) << "0";
    QTest::addRow("12.0") << std::optional<JsonNumber>(JsonNumber::real(12.0)) << "12";
    QTest::addRow("12") << std::optional<JsonNumber>(JsonNumber::whole(12)) << "12";
    // Only a fraction of zero is dropped. 12.5 is neither rounded nor cut, so an odd amount from
    // the server stays visible.
    QTest::addRow("a fraction stays") << std::optional<JsonNumber>(JsonNumber::real(12.5)) << "12.5";
}

void TestTransactionForm::loadedUnitsReadAsACount()
{
    QFETCH(std::optional<JsonNumber>, loaded);
    QFETCH(QString, totalCount);
    Picked load;
    load.loadedAmount = loaded;
    selectLoad(load);
    BagTransactionForm form(QStringLiteral("OUT-1"));
    QCOMPARE(form.totalCount.value(), totalCount);
}

void TestTransactionForm::pictureSlotsFollowLoadedAndCommodity_data()
{
    QTest::addColumn<QString>("commodity");
    // The successive positions of the loaded switch. An empty list leaves the switch as the form
    // opened it.
    QTest::addColumn<QList<bool>>("loadedSteps");
    QTest::addColumn<std::optional<bool>>("intoStorage");
    QTest::addColumn<bool>("intoWarehouse");
    QTest::addColumn<QStringList>("transactionSlots");
    QTest::addColumn<QStringList>("loadedSlots");
    QTest::addColumn<bool>("scaleWeightNeeded");

    const QString partial = "PARTIAL OUTBOUND EQUIPMENT", after = "PACKAGING AFTER LOAD", door = "SEALED DOOR",
                  seal = "SEAL NUMBER", ticket = "SCALE TICKET", loadedOut = "LOADED OUTBOUND EQUIPMENT";
    // Typed as an optional, not a plain bool, because the column's type must match exactly.
    const std::optional<bool> no = false;
    // The slots are compared in order, as the screen lists them. The door and seal slots are there
    // from the start, before the switch is on.
    QTest::addRow("not loaded") << "Copper" << QList<bool>{} << no << false << QStringList{partial, after}
                                << QStringList{door, seal} << false;
    // Switching to loaded takes the partial picture away, since the container is no longer partly
    // filled.
    QTest::addRow("loaded, other commodity") << "Resin" << QList<bool>{true} << no << false << QStringList{after}
                                             << QStringList{door, seal} << false;
    // For copper, in any letter case, a loaded container also needs a scale ticket, a picture of
    // the loaded equipment and the scale weight.
    QTest::addRow("loaded, copper in any case") << "cOPPER" << QList<bool>{true} << no << false << QStringList{after}
                                                << QStringList{door, seal, ticket, loadedOut} << true;
    QTest::addRow("loaded, agri") << "AGRI" << QList<bool>{true} << no << false << QStringList{after}
                                  << QStringList{door, seal, ticket, loadedOut} << true;
    // The commodity is compared as a whole word and not searched for: "agricultural" contains
    // "agri" but asks for no ticket.
    QTest::addRow("containing agri is not agri") << "agricultural" << QList<bool>{true} << no << false
                                                 << QStringList{after} << QStringList{door, seal} << false;
    // Switching off puts the partial slot back at the end, so the order differs from the opening
    // one (partial, after).
    QTest::addRow("loaded and off again") << "gold" << QList<bool>{true, false} << no << false
                                          << QStringList{after, partial} << QStringList{door, seal} << false;
    QTest::addRow("into storage") << "gold" << QList<bool>{} << std::optional<bool>(true) << false << QStringList{}
                                  << QStringList{} << false;
    // Into storage there are no slots to begin with, and switching to loaded must not bring any
    // in.
    QTest::addRow("into storage, loaded") << "gold" << QList<bool>{true} << std::optional<bool>(true) << false
                                          << QStringList{} << QStringList{} << false;
    // A load into the warehouse has no slots either, although the instruction itself does not say
    // into storage.
    QTest::addRow("into the warehouse") << "gold" << QList<bool>{} << no << true << QStringList{} << QStringList{}
                                        << false;
}

void TestTransactionForm::pictureSlotsFollowLoadedAndCommodity()
{
    QFETCH(QString, commodity);
    QFETCH(QList<bool>, loadedSteps);
    QFETCH(std::optional<bool>, intoStorage);
    QFETCH(bool, intoWarehouse);
    QFETCH(QStringList, transactionSlots);
    QFETCH(QStringList, loadedSlots);
    QFETCH(bool, scaleWeightNeeded);

    Picked load;
    load.commodityType = commodity;
    load.isIntoStorage = intoStorage;
    load.intoWarehouse = intoWarehouse;
    selectLoad(load);
    BagTransactionForm form(QStringLiteral("OUT-1"));
    // Assigning the switch is what makes the form rework its slots, so a row with two steps goes
    // through both changes and not just the last.
    for (bool step : loadedSteps)
        form.loaded = step;
    QCOMPARE(typesOf(form.transactionPictures.value()), transactionSlots);
    QCOMPARE(typesOf(form.loadedPictures.value()), loadedSlots);
    QCOMPARE(form.scaleWeightNeeded.value(), scaleWeightNeeded);
}

void TestTransactionForm::openingTakesTheContainersSeals()
{
    BagTransactionForm bag(QStringLiteral("OUT-1"));
    // The default load carries two seals, which the form joins with a comma. The initial text is
    // kept beside the editable one, so the two start out equal.
    QCOMPARE(bag.initialSeal, QStringLiteral("SL10001,SL10002"));
    QCOMPARE(bag.sealController.text(), bag.initialSeal);
    Picked load;
    // A container without seals has to give empty texts. The bulk form is used for this, so
    // between them the two halves of the test cover both kinds of form.
    load.seals = {};
    selectLoad(load);
    BulkTransactionForm bulk(QStringLiteral("OUT-1"));
    QCOMPARE(bulk.initialSeal, QString());
    QCOMPARE(bulk.sealController.text(), QString());
}

void TestTransactionForm::sectionsShown_data()
{
    // The size and into-storage columns drive separate results: the first decides on the
    // empty-inbound section, the second on the additional details.
    QTest::addColumn<bool>("fromInbound");
    QTest::addColumn<QString>("size");
    QTest::addColumn<std::optional<bool>>("intoStorage");
    QTest::addColumn<bool>("additionalDetails");
    QTest::addColumn<bool>("emptyInbound");

    const std::optional<bool> no = false;
    QTest::addRow("railcar") << true << "286K" << no << true << true;
    // A hopper hides the empty-inbound section even though its switch is on. The size is compared
    // in any letter case, but as a whole, as the covered hopper in the next row shows.
    QTest::addRow("hopper in any case hides the empty inbound") << true << "HoPPer" << no << true << false;
    QTest::addRow("a covered hopper shows it") << true << "covered hopper" << no << true << true;
    // The size of the selected inbound unit counts only when the load comes from it. From storage
    // the same "hopper" is ignored.
    QTest::addRow("storage source is never a hopper") << false << "hopper" << no << true << true;
    QTest::addRow("into storage has no seal section") << true << "286K" << std::optional<bool>(true) << false << true;
    // The details need a definite "not into storage". An instruction that does not say hides them,
    // just like true.
    QTest::addRow("unknown into-storage counts as neither") << true << "286K" << std::optional<bool>() << false << true;
}

void TestTransactionForm::sectionsShown()
{
    QFETCH(bool, fromInbound);
    QFETCH(QString, size);
    QFETCH(std::optional<bool>, intoStorage);
    QFETCH(bool, additionalDetails);
    QFETCH(bool, emptyInbound);

    Picked load;
    load.fromInbound = fromInbound;
    load.inboundSize = size;
    load.isIntoStorage = intoStorage;
    selectLoad(load);
    BagTransactionForm form(QStringLiteral("OUT-1"));
    // Both sections start hidden and depend on their switches. After both are on, any section
    // still hidden is held back by the load itself.
    QVERIFY(!form.showsAdditionalDetails());
    QVERIFY(!form.showsEmptyInbound());
    form.loaded = true;
    form.inboundEmpty = true;
    QCOMPARE(form.showsAdditionalDetails(), additionalDetails);
    QCOMPARE(form.showsEmptyInbound(), emptyInbound);
}

void TestTransactionForm::palletWorkerRequired_data()
{
    QTest::addColumn<QString>("commodity");
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("required");
    // Both conditions must hold: the commodity is agri, in any letter case, and the type is BAG or
    // BGR. The last two rows each break one of them.
    QTest::addRow("agri bags") << "Agri" << "BAG" << true;
    QTest::addRow("agri big bags") << "agri" << "BGR" << true;
    QTest::addRow("agri bulk") << "agri" << "BLK" << false;
    QTest::addRow("other commodity") << "Resin" << "BAG" << false;
}

void TestTransactionForm::palletWorkerRequired()
{
    QFETCH(QString, commodity);
    QFETCH(QString, type);
    QFETCH(bool, required);
    Picked load;
    load.commodityType = commodity;
    load.transloadType = type;
    selectLoad(load);
    BagTransactionForm form(QStringLiteral("OUT-1"));
    QCOMPARE(form.isPWRequired(), required);
}

void TestTransactionForm::toteFieldsFollowTypeAndCount_data()
{
    QTest::addColumn<QString>("packagingType");
    QTest::addColumn<QString>("count");
    // An unset optional means that no number of fields can be given, which is not the same as 0
    // fields.
    QTest::addColumn<std::optional<int>>("fields");
    QTest::addRow("totes, 3") << "TOTE" << "3" << std::optional<int>(3);
    // A count of 0 is valid and gives 0 fields, whereas an empty, negative or decimal count gives
    // none at all.
    QTest::addRow("totes in lower case, 0") << "tote" << "0" << std::optional<int>(0);
    QTest::addRow("totes, empty count") << "Tote" << "" << std::optional<int>();
    QTest::addRow("totes, negative count") << "TOTE" << "-1" << std::optional<int>();
    QTest::addRow("totes, decimal count") << "TOTE" << "2.5" << std::optional<int>();
    // For packaging other than totes the count has no bearing on the fields: 3 bags still give no
    // value.
    QTest::addRow("bags") << "BAG" << "3" << std::optional<int>();
}

void TestTransactionForm::toteFieldsFollowTypeAndCount()
{
    QFETCH(QString, packagingType);
    QFETCH(QString, count);
    QFETCH(std::optional<int>, fields);
    Picked load;
    load.packagingType = packagingType;
    selectLoad(load);
    BagTransactionForm form(QStringLiteral("OUT-1"));
    // The type keeps the spelling of the load ("tote", "Tote"), so the comparison behind
    // toteFieldCount() has to ignore case.
    QCOMPARE(form.packagingType.value(), packagingType);
    form.countController.setText(count);
    QCOMPARE(form.toteFieldCount(), fields);
}

void TestTransactionForm::textListGrowsAndNeverShrinksByDrawing()
{
    TextControllerList list;
    QSignalSpy changed(&list, &TextControllerList::changed);
    list.ensure(3);
    QCOMPARE(list.count(), 3);
    // Three entries are added but the change is told once, so a screen listening to the list
    // redraws once per call and not once per entry.
    QCOMPARE(changed.size(), 1);
    list.at(1)->setText(QStringLiteral("1250"));
    list.at(2)->setText(QStringLiteral("1300"));
    // One signal for ensure() and one for each of the two texts: the list passes on the edits of
    // its entries.
    QCOMPARE(changed.size(), 3);
    // Drawing one field again keeps the other entries and their texts.
    list.ensure(1);
    QCOMPARE(list.texts(), (QStringList{"", "1250", "1300"}));
    // Asking for entry 4 appends up to it.
    QCOMPARE(list.at(4)->text(), QString());
    // Positions count from 0, so reading entry 4 leaves five entries. Even a read can therefore
    // make the list longer.
    QCOMPARE(list.count(), 5);
    // Shrinking takes an explicit clear(); asking for fewer entries, as above, does not do it.
    list.clear();
    QCOMPARE(list.count(), 0);
    QCOMPARE(list.texts(), QStringList());
}

void TestTransactionForm::issuesChosenAndUnchosen()
{
    BagTransactionForm form(QStringLiteral("OUT-1"));
    // Each chosen issue gets its own picture slot in the order of choosing, which is why the
    // pictures below go to positions 0 and 1.
    form.chooseIssue(QStringLiteral("Torn bag"), true);
    form.chooseIssue(QStringLiteral("Wet bag"), true);
    TransactionFormBase::setPicture(form.issuePictures, 0, QStringLiteral("/pics/torn.jpg"));
    TransactionFormBase::setPicture(form.issuePictures, 1, QStringLiteral("/pics/wet.jpg"));
    // Removing the first slot moves the second from position 1 to 0. Its picture has to move along
    // with it, since the slots are found by position when a picture is set.
    form.chooseIssue(QStringLiteral("Torn bag"), false);
    QCOMPARE(form.issuePictures.value(), (QList<PictureModel>{{"Wet bag", QStringLiteral("/pics/wet.jpg")}}));
    QVERIFY(!form.isIssueChosen(QStringLiteral("Torn bag")));
    QVERIFY(form.isIssueChosen(QStringLiteral("Wet bag")));
    // Chosen again: an empty slot at the end.
    form.chooseIssue(QStringLiteral("Torn bag"), true);
    // The old torn.jpg does not come back: unchoosing an issue drops its picture for good.
    QCOMPARE(form.issuePictures.value(), (QList<PictureModel>{{"Wet bag", QStringLiteral("/pics/wet.jpg")},
                                                              {"Torn bag", std::nullopt}}));
}

void TestTransactionForm::bulkOpening_data()
{
    QTest::addColumn<std::optional<bool>>("intoStorage");
    QTest::addColumn<bool>("intoWarehouse");
    QTest::addColumn<QStringList>("loadedSlots");
    QTest::addRow("to a container") << std::optional<bool>(false) << false << QStringList{"SEALED DOOR", "SEAL NUMBER"};
    QTest::addRow("into storage") << std::optional<bool>(true) << false << QStringList{};
    // Differs from the bag form, where a load into the warehouse has no slots. Only into storage
    // empties them here.
    QTest::addRow("the warehouse plays no part")
        << std::optional<bool>(false) << true << QStringList{"SEALED DOOR", "SEAL NUMBER"};
}

void TestTransactionForm::bulkOpening()
{
    QFETCH(std::optional<bool>, intoStorage);
    QFETCH(bool, intoWarehouse);
    QFETCH(QStringList, loadedSlots);
    Picked load;
    load.transloadType = QStringLiteral("BLK");
    load.isIntoStorage = intoStorage;
    load.intoWarehouse = intoWarehouse;
    selectLoad(load);
    BulkTransactionForm form(QStringLiteral("OUT-1"));
    QCOMPARE(typesOf(form.loadedPictures.value()), loadedSlots);
    // The scale ticket has a list of its own in the bulk form and is asked for in each row, into
    // storage included. In the bag form it joins the loaded pictures only for certain commodities.
    QCOMPARE(typesOf(form.scaleTicketPictures.value()), QStringList{"SCALE TICKET"});
    // The switches change no slot.
    form.loaded = true;
    QCOMPARE(typesOf(form.loadedPictures.value()), loadedSlots);
}

// One edit of the pallet instructions: "qty:T", "current:T", "split:T",
// "splitOn", "incompleteOn" (without reload), "choose:NUMBER".
void TestTransactionForm::palletEdits_data()
{
    // Besides the edits named above there is "numbers:N", which makes N pallet-number entries.
    // With them in place a row can show that an edit clears them.
    QTest::addColumn<QStringList>("edits");
    // count, Pallet Qty, Packaging Qty (Current), Packaging Qty, pallet-number entries
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QString>("warning");

    // The default instruction has 40 bags to a pallet, so 2 pallets set the count to 2 x 40 = 80.
    QTest::addRow("two pallets of 40") << QStringList{"qty:2"} << QStringList{"80", "2", "", "", "0"} << "";
    // Two pallets are accepted, a third is one too many. The form then empties the quantity, the
    // count and the two number entries, leaving no remains of the earlier valid input.
    QTest::addRow("more pallets than the instruction")
        << QStringList{"qty:2", "numbers:2", "qty:3"} << QStringList{"", "", "", "", "0"} << "Invalid Pallet Qty";
    // Zero is a valid quantity: it gives a count of 0 and no warning, unlike the emptied field in
    // the next row, which empties the count as well.
    QTest::addRow("no pallets") << QStringList{"qty:0"} << QStringList{"0", "0", "", "", "0"} << "";
    QTest::addRow("pallet qty emptied") << QStringList{"qty:2", "numbers:2", "qty:"} << QStringList{"", "", "", "", "0"}
                                        << "";
    // Splitting concerns a single pallet, so Pallet Qty becomes 1. The count stays empty until one
    // of the two parts is known.
    QTest::addRow("split on") << QStringList{"splitOn"} << QStringList{"", "1", "", "", "0"} << "";
    // The two parts always fill one pallet in this case: with 30 from the current source the other
    // gets 40 - 30 = 10, and the count is 40.
    QTest::addRow("current 30 of 40") << QStringList{"splitOn", "current:30"} << QStringList{"40", "1", "30", "10", "0"}
                                      << "";
    // 50 is more than the 40 on a pallet. Both parts and the count are emptied, so the 10 worked
    // out from the earlier 30 does not stay behind.
    QTest::addRow("current above the pallet")
        << QStringList{"splitOn", "current:30", "current:50"} << QStringList{"", "1", "", "", "0"}
        << "Invalid Packaging Qty";
    // Works the other way round too: 15 from the second source leave 40 - 15 = 25 for the current
    // one.
    QTest::addRow("second source 15 of 40") << QStringList{"splitOn", "split:15"} << QStringList{"40", "1", "25", "15", "0"}
                                            << "";
    QTest::addRow("second source above the pallet")
        << QStringList{"splitOn", "split:41"} << QStringList{"", "1", "", "", "0"} << "Invalid Packaging Qty";
    // Emptying the current part clears the count without a warning, but the 10 in the other field
    // stays, unlike after an entry that is too large.
    QTest::addRow("current emptied") << QStringList{"splitOn", "current:30", "current:"}
                                     << QStringList{"", "1", "", "10", "0"} << "";
    // The chosen pallet holds 25 bags, so that becomes the second part and 40 - 25 = 15 remain for
    // the current source.
    QTest::addRow("incomplete pallet of 25")
        << QStringList{"splitOn", "incompleteOn", "choose:PAL-SRC-1"} << QStringList{"40", "1", "15", "25", "0"} << "";
    // The same row of 25 bags is chosen, but without the incomplete-pallet switch its amount is
    // not taken over and the operator has to enter the parts.
    QTest::addRow("other source without incomplete pallet")
        << QStringList{"splitOn", "choose:PAL-SRC-1"} << QStringList{"", "1", "", "", "0"} << "";
}

void TestTransactionForm::palletEdits()
{
    QFETCH(QStringList, edits);
    QFETCH(QStringList, expected);
    QFETCH(QString, warning);

    Picked load;
    load.palletRequired = true;
    selectLoad(load);
    // Id and equipment id are the same here, so the source kind, which picks one of them, has no
    // influence on this test.
    offerCandidates({candidate(QStringLiteral("PAL-SRC-1"), QStringLiteral("CI-1"), QStringLiteral("CI-1"), 25)});
    BagTransactionForm form(QStringLiteral("OUT-1"));
    SnackbarLog snackbars;
    for (const QString &edit : edits) {
        // Takes everything after the first colon. "qty:" therefore gives an empty text, which
        // stands for a field that was emptied. The switch is set directly further down because its
        // setter would start a reload and empty the candidates.
        const QString value = edit.section(QLatin1Char(':'), 1);
        if (edit.startsWith(QLatin1String("qty:")))
            form.editPalletQty(0, value);
        else if (edit.startsWith(QLatin1String("current:")))
            form.editCurrentPackagingQty(0, value);
        else if (edit.startsWith(QLatin1String("split:")))
            form.editSplitPackagingQty(0, value);
        else if (edit.startsWith(QLatin1String("numbers:")))
            form.palletNumberControllers.ensure(value.toInt());
        else if (edit == QLatin1String("splitOn"))
            form.setSplitPallet(true);
        else if (edit == QLatin1String("incompleteOn"))
            form.usingIncompletePallet = true;
        else if (edit.startsWith(QLatin1String("choose:")))
            form.choosePalletSecondSource(0, value);
        else
            QFAIL(qPrintable(edit));
    }
    QCOMPARE((QStringList{form.countController.text(), form.palletQtyController.text(),
                          form.currentPackagingQtyController.text(), form.splitPackagingQtyController.text(),
                          QString::number(form.palletNumberControllers.count())}),
             expected);
    showToldNotices();
    // The warning may share the log with other notices, so it is recognised by the word common to
    // both warnings. The full text is compared only when one is expected.
    const bool warned = std::any_of(snackbars.shown.begin(), snackbars.shown.end(),
                                    [](const QString &s) { return s.contains(QLatin1String("Invalid")); });
    QCOMPARE(warned, !warning.isEmpty());
    if (warned)
        QVERIFY2(snackbars.shown.join('|').contains(warning), qPrintable(snackbars.shown.join('|')));
}

// Pallet Qty sets the count; a count the operator typed is not replaced
// without a word.
void TestTransactionForm::typedCountReplacedWithAWord_data()
{
    QTest::addColumn<QStringList>("edits"); // "qty:T" or "count:T" (typed)
    QTest::addColumn<QString>("count");
    QTest::addColumn<QStringList>("told");
    // 35 was typed by the operator and 2 x 40 = 80 replaces it, so the form says so.
    QTest::addRow("typed, then two pallets") << QStringList{"count:35", "qty:2"} << "80"
                                             << QStringList{"Number of bags set to 80 from Pallet Qty"};
    // Two replacements, two messages: the 35 gives way to 40 from one pallet, then the 41 to an
    // empty field. The second message is worded differently because there is no number to name.
    QTest::addRow("typed, then Pallet Qty emptied") << QStringList{"count:35", "qty:1", "count:41", "qty:"} << ""
                                                    << QStringList{"Number of bags set to 40 from Pallet Qty",
                                                                   "Number of bags emptied with Pallet Qty"};
    // The 40 replaced here came from Pallet Qty itself, not from the operator, so nothing is lost
    // and nothing is said.
    QTest::addRow("one pallet, then two") << QStringList{"qty:1", "qty:2"} << "80" << QStringList{};
    // The count is typed but already equals 2 x 40, so there is no change to tell.
    QTest::addRow("typed what Pallet Qty gives") << QStringList{"count:80", "qty:2"} << "80" << QStringList{};
    // Typing 45 over a calculated 40 makes the count the operator's own again, and the next change
    // is announced.
    QTest::addRow("Pallet Qty, retyped, Pallet Qty") << QStringList{"qty:1", "count:45", "qty:2"} << "80"
                                                     << QStringList{"Number of bags set to 80 from Pallet Qty"};
}

void TestTransactionForm::typedCountReplacedWithAWord()
{
    QFETCH(QStringList, edits);
    QFETCH(QString, count);
    QFETCH(QStringList, told);
    Picked load;
    load.palletRequired = true;
    selectLoad(load);
    BagTransactionForm form(QStringLiteral("OUT-1"));
    OverlayManager &overlays = OverlayManager::instance();
    const int duration = overlays.snackbarDurationMs();
    overlays.setSnackbarDurationMs(20); // the bars queue; each shows briefly
    // A failing QCOMPARE returns from the function early, so a guard restores the duration. The
    // overlay manager is one shared instance, and later tests would otherwise run with the short
    // bars.
    const auto restore = qScopeGuard([&overlays, duration] { overlays.setSnackbarDurationMs(duration); });
    SnackbarLog snackbars;
    for (const QString &edit : edits) {
        const QString value = edit.section(QLatin1Char(':'), 1);
        if (edit.startsWith(QLatin1String("qty:")))
            form.editPalletQty(0, value);
        else
            form.countController.setText(value);
    }
    QCOMPARE(form.countController.text(), count);
    // Drops what stands before the first ": " of a shown bar, so the rows list the message alone.
    const auto messages = [&snackbars] {
        QStringList out;
        for (const QString &shown : snackbars.shown)
            out << shown.section(QStringLiteral(": "), 1);
        return out;
    };
    QTRY_COMPARE(messages(), told);
    // With an empty expected list the wait above succeeds at once. One more turn of the event loop
    // gives a bar still on its way a chance to appear before the second comparison.
    QTest::qWait(0);
    QCOMPARE(messages(), told);
}

void TestTransactionForm::secondSourceTakesTheIdOfTheSourceKind_data()
{
    QTest::addColumn<bool>("fromInbound");
    QTest::addColumn<QString>("id");
    // Which of a row's two ids is taken depends on where the load itself comes from, although the
    // operator chooses by number in both cases.
    QTest::addRow("inbound source: the equipment id") << true << "EQ-77";
    QTest::addRow("storage source: the row id") << false << "ROW-77";
}

void TestTransactionForm::secondSourceTakesTheIdOfTheSourceKind()
{
    QFETCH(bool, fromInbound);
    QFETCH(QString, id);
    Picked load;
    load.palletRequired = true;
    load.fromInbound = fromInbound;
    selectLoad(load);
    // The number occurs twice, and the first match wins: EQ-77 or ROW-77, not the 78 pair. The
    // unrelated row in front makes sure the form searches by number and does not simply take the
    // first row.
    offerCandidates({candidate(QStringLiteral("HOPR 100"), QStringLiteral("ROW-1"), QStringLiteral("EQ-1")),
                     candidate(QStringLiteral("HOPR 177"), QStringLiteral("ROW-77"), QStringLiteral("EQ-77")),
                     candidate(QStringLiteral("HOPR 177"), QStringLiteral("ROW-78"), QStringLiteral("EQ-78"))});
    BagTransactionForm form(QStringLiteral("OUT-1"));
    form.choosePalletSecondSource(0, QStringLiteral("HOPR 177"));
    QCOMPARE(form.splitInboundNumber.value(), QStringLiteral("HOPR 177"));
    QCOMPARE(form.splitInboundId.value(), id);

    // Without candidates a choice changes nothing.
    offerCandidates({});
    // HOPR 100 was in the earlier list but the list is now empty, so the number cannot be looked
    // up and the previous choice remains.
    form.choosePalletSecondSource(0, QStringLiteral("HOPR 100"));
    QCOMPARE(form.splitInboundNumber.value(), QStringLiteral("HOPR 177"));
}

void TestTransactionForm::secondSourceMissingFromReloadIsCleared()
{
    Picked load;
    load.palletRequired = true;
    selectLoad(load);
    offerCandidates({candidate(QStringLiteral("HOPR 100"), QStringLiteral("ROW-1"), QStringLiteral("EQ-1"))});
    BagTransactionForm form(QStringLiteral("OUT-1"));
    form.choosePalletSecondSource(0, QStringLiteral("HOPR 100"));
    // Emptied while a reload runs: the choice stays.
    offerCandidates({});
    // An empty list is what a running reload looks like, so the form must not take it as news that
    // the source is gone.
    QCOMPARE(form.splitInboundId.value(), QStringLiteral("EQ-1"));
    // Reloaded without it: cleared.
    offerCandidates({candidate(QStringLiteral("HOPR 200"), QStringLiteral("ROW-2"), QStringLiteral("EQ-2"))});
    // A list with rows that lacks the chosen number does clear the choice. Number and id go
    // together, as an id left behind would point at a source no longer shown.
    QCOMPARE(form.splitInboundNumber.value(), QString());
    QCOMPARE(form.splitInboundId.value(), QString());
}

void TestTransactionForm::incompletePalletSwitchReloadsCandidates_data()
{
    QTest::addColumn<bool>("on");
    QTest::addColumn<QString>("path");
    // The two positions of the switch load the same candidate list from different services' paths,
    // so each row cans and counts only its own.
    QTest::addRow("on: incomplete pallets") << true << kPalletsPath;
    QTest::addRow("off: further inbound equipment") << false << kInboundPath;
}

void TestTransactionForm::incompletePalletSwitchReloadsCandidates()
{
    QFETCH(bool, on);
    QFETCH(QString, path);
    FakeBackend &backend = m_app->backend();
    // A reply that does not come keeps the reload under way, so the list can be seen in its
    // emptied state.
    backend.on("POST", path, CannedReply::neverAnswer());
    Picked load;
    load.palletRequired = true;
    selectLoad(load);
    // The list needs a row beforehand, or it would be empty without the switch doing anything.
    offerCandidates({candidate(QStringLiteral("HOPR 100"), QStringLiteral("ROW-1"), QStringLiteral("EQ-1"))});
    BagTransactionForm form(QStringLiteral("OUT-1"));
    form.setUsingIncompletePallet(on);
    QCOMPARE(form.usingIncompletePallet.value(), on);
    // The list empties at once; the reload is under way.
    QVERIFY(InboundTransloadController::to().inboundEquipment.value().data.empty());
    QTRY_COMPARE(backend.count(path), 1);
    // One request in all: the switch asks only for the list that belongs to its new position, not
    // for both.
    QCOMPARE(backend.requests().size(), 1);
}

void TestTransactionForm::materialInventoryLoads_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<int>("bagRows");
    QTest::addColumn<int>("palletRows");
    QTest::addColumn<QString>("popup");

    const QByteArray rows =
        R"({"success":true,"errors":null,"messages":[],"totalCount":2,"data":[{"id":"MI-1","item":"Bulk bag 1T","type":"BAG","yardLocation":"EASTPIER","locationType":"WAREHOUSE","locationCode":"W-1","remainingAmount":120},{"id":"MI-2","item":"Bulk bag 1T","type":"BAG","yardLocation":"EASTPIER","locationType":"WAREHOUSE","locationCode":"W-2","remainingAmount":80}]})";
    const QByteArray refused = R"({"success":false,"errors":["No access"]})";
    QTest::addRow("bags") << "bag" << 200 << rows << 2 << 0 << "";
    QTest::addRow("pallets") << "pallet" << 200 << rows << 0 << 2 << "";
    // Status 200 is not enough: a reply with success false counts as failed. The popup shows its
    // body as received, the same as for the 404 in the next row.
    QTest::addRow("refused") << "bag" << 200 << refused << 0 << 0
                             << QString("Failed to load Material Inventory data.. \n ") + QString::fromUtf8(refused);
    QTest::addRow("not found") << "pallet" << 404 << refused << 0 << 0
                               << QString("Failed to load Material Inventory data.. \n ") + QString::fromUtf8(refused);
    // Only an explicit false is reported. A reply without the field leaves the lists empty and
    // raises no popup.
    QTest::addRow("success missing: quiet") << "bag" << 200 << QByteArray(R"({"data":[]})") << 0 << 0 << "";
    // An unknown kind still clears both lists but sends nothing, although the canned reply would
    // have two rows to give.
    QTest::addRow("another kind: both emptied, nothing asked") << "box" << 200 << rows << 0 << 0 << "";
}

void TestTransactionForm::materialInventoryLoads()
{
    QFETCH(QString, kind);
    QFETCH(int, status);
    QFETCH(QByteArray, reply);
    QFETCH(int, bagRows);
    QFETCH(int, palletRows);
    QFETCH(QString, popup);

    FakeBackend &backend = m_app->backend();
    backend.on("POST", kInventoryPath, CannedReply::json(status, reply));
    InboundTransloadController &transload = InboundTransloadController::to();
    MaterialInventory earlier;
    // Three rows in both lists beforehand, a number no row expects, so anything left over from an
    // earlier load would show. The load has to empty the list of the other kind as well.
    earlier.data.resize(3);
    transload.bagInventory = earlier;
    transload.palletInventory = earlier;

    runTask(transload.getMaterialInventory(QStringLiteral("PKG-BAG-1"), kind));
    QCOMPARE(int(transload.bagInventory.value().data.size()), bagRows);
    QCOMPARE(int(transload.palletInventory.value().data.size()), palletRows);
    QCOMPARE(backend.count(kInventoryPath), kind == QLatin1String("box") ? 0 : 1);
    // Nothing was sent for this kind, so there is no last request to examine.
    if (kind == QLatin1String("box"))
        return;
    const RecordedRequest sent = backend.lastRequestTo(kInventoryPath);
    // One page of 10000 rows is requested, so the inventory arrives in a single call.
    QCOMPARE(sent.query.toString(), QStringLiteral("page=1&perPage=10000"));
    QCOMPARE(sent.body, QByteArray(R"({"isActive":true,"itemId":"PKG-BAG-1","yardLocation":"EASTPIER"})"));
    QCOMPARE(errorPopupMessages(), popup.isEmpty() ? QStringList() : QStringList{popup});
}

void TestTransactionForm::packagingIssuesLoad_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("reply");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("popup");
    // The issues keep the order of the reply: id 2 comes before id 1 and "Wet bag" before "Torn
    // bag", so they are sorted neither by id nor by name.
    QTest::addRow("in the order received")
        << 200
        << QByteArray(R"([{"type":"PackagingIssue","id":"2","name":"Wet bag"},{"type":"PackagingIssue","id":"1","name":"Torn bag"}])")
        << QStringList{"Wet bag", "Torn bag"} << "";
    QTest::addRow("empty list") << 200 << QByteArray("[]") << QStringList{} << "";
    // The popup has a fixed text here and does not repeat the reply, unlike the one of the
    // material inventory.
    QTest::addRow("not found") << 404 << QByteArray(R"({"success":false})") << QStringList{} << "No issues found";
}

void TestTransactionForm::packagingIssuesLoad()
{
    QFETCH(int, status);
    QFETCH(QByteArray, reply);
    QFETCH(QStringList, names);
    QFETCH(QString, popup);

    FakeBackend &backend = m_app->backend();
    backend.on("GET", kIssuesPath, CannedReply::json(status, reply));
    InboundTransloadController &transload = InboundTransloadController::to();
    // An entry from before, so that the rows expecting no names show that it is removed, after an
    // empty reply and after a failed load alike.
    transload.packagingIssues = QList<ConfigCache>{ConfigCache{QStringLiteral("PackagingIssue"), {}, QStringLiteral("Old"), {}}};
    runTask(transload.getPackagingIssues());
    QStringList got;
    // The name is optional in the data, so a missing one is read as an empty text instead of being
    // dereferenced.
    for (const ConfigCache &issue : transload.packagingIssues.value())
        got << issue.name.value_or(QString());
    QCOMPARE(got, names);
    QCOMPARE(backend.count(kIssuesPath), 1);
    QCOMPARE(errorPopupMessages(), popup.isEmpty() ? QStringList() : QStringList{popup});
}

QTEST_MAIN(TestTransactionForm)
#include "tst_transaction_form.moc"

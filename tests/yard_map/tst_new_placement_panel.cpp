// The New Placement pane on screen against the fake back end: a container
// found with "Find", a slot chosen in the picker (its unusable tiers
// disabled), the preview beside the form, the submit and its dialog; the
// adjacent-bay tiles with their limit and their pruning; the preview's
// placeholder, its count and its cells.

#include "app_fixture.h"
#include "task_runner.h"

#include "controller/location/location_controller.h"
#include "controller/yard_map/new_placement_controller.h"
#include "controller/yard_map/yard_map_controller.h"
#include "widgets/fields/custom_dropdown_field.h"
#include "widgets/yard_map/adjacent_spots_picker.h"
#include "widgets/yard_map/bay_preview.h"
#include "widgets/yard_map/new_placement_panel.h"
#include "widgets/yard_map/slot_picker.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTest>

using namespace yard;
using namespace yard::test;

namespace {

constexpr int kNppWait = 15000;

// Bays 10, 11, 12, 14 and 15: bay 11 has 2 rows and takes 20 ft only; a
// 40 ft container stands in bay 12, row 1, and covers bay 14 too.
const char *kNppBays = R"([
  {"bayNumber": 10, "numberOfRows": 6, "tierLimitEmpty": 3, "tierLimitLoaded": 3},
  {"bayNumber": 11, "numberOfRows": 2, "tierLimitEmpty": 1, "tierLimitLoaded": 3, "containerSizes": [20], "type": "STORAGE"},
  {"bayNumber": 12, "numberOfRows": 6, "tierLimitEmpty": 3, "tierLimitLoaded": 3},
  {"bayNumber": 14, "numberOfRows": 6, "tierLimitEmpty": 3, "tierLimitLoaded": 3},
  {"bayNumber": 15, "numberOfRows": 6, "tierLimitEmpty": 3, "tierLimitLoaded": 3}])";

const char *kNppPlaced = R"({"data": [
  {"_id": "P1", "containerNumber": "OVER0000001", "yard": "EASTPIER", "bayNumber": 12, "position": {"row": 1, "tier": 1},
   "containerSize": 40, "stateDuringPlacement": "LOADED", "additionalBays": [{"bay": 14, "row": 1}]},
  {"_id": "P2", "containerNumber": "STACK000002", "yard": "EASTPIER", "bayNumber": 10, "position": {"row": 3, "tier": 1},
   "containerSize": 20, "stateDuringPlacement": "EMPTY"}]})";

} // namespace

class TestNewPlacementPanel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void findChooseAndSubmit();
    void adjacentTilesKeepTheLimit();
    void previewShowsTheBay();

private:
    YardMapController &map() { return YardMapController::to(); }
    void loadMap();
    void servePlacements();

    std::unique_ptr<AppFixture> m_app;
};

void TestNewPlacementPanel::init()
{
    m_app = std::make_unique<AppFixture>();
    LocationController::to().changeSelectedLocation(QStringLiteral("EASTPIER"));
}

void TestNewPlacementPanel::cleanup()
{
    AppFixture::closeOverlays();
    m_app.reset();
}

void TestNewPlacementPanel::loadMap()
{
    m_app->backend().on("GET", QStringLiteral("/spots"), CannedReply::json(200, kNppBays));
    servePlacements();
    runTask(map().refreshAll());
    QCOMPARE(map().spots.value().size(), 5);
}

void TestNewPlacementPanel::servePlacements()
{
    m_app->backend().on("GET", QStringLiteral("/placements"), [](const RecordedRequest &request) {
        if (request.query.hasQueryItem(QStringLiteral("containerNumbers")))
            return CannedReply::json(200, R"({"data": []})");
        return CannedReply::json(200, kNppPlaced);
    });
}

void TestNewPlacementPanel::findChooseAndSubmit()
{
    loadMap();
    m_app->backend().on("POST", QStringLiteral("/Equipment/GetEquipmentInventory"),
                        CannedReply::json(200, R"({"data": [{"id": "E7", "equipmentNumber": "TCKU1234567",
                            "equipmentSize": "20GP", "equipmentStatus": "EMPTY", "lastYardLocation": "EASTPIER"}]})"));
    m_app->backend().on("POST", QStringLiteral("/placements"), CannedReply::json(201, R"({"_id": "NEW"})"));
    NewPlacementPanel panel(&map());
    panel.resize(1300, 800);
    panel.show();
    QVERIFY(panel.isWide());
    QVERIFY(panel.lookupArea()->findChild<QWidget *>(QStringLiteral("pendingBanner")));
    // No slot picked: no preview beside the form, and none built yet.
    QVERIFY(!panel.preview());

    // Typed with a dash: only letters and digits stay, upper-cased.
    QTest::keyClicks(panel.numberField(), QStringLiteral("tcku-123"));
    QCOMPARE(panel.numberField()->text(), QStringLiteral("TCKU123"));
    QCOMPARE(panel.findButton()->text(), QStringLiteral("Find"));
    QTest::mouseClick(panel.findButton(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(panel.lookupArea()->findChild<QWidget *>(QStringLiteral("containerCard")), kNppWait);
    QCOMPARE(panel.numberField()->text(), QStringLiteral("TCKU1234567"));
    QVERIFY(panel.numberField()->isReadOnly());
    QCOMPARE(panel.findButton()->text(), QStringLiteral("Clear"));
    QCOMPARE(panel.footerText(), QStringLiteral("Complete the form to create the placement."));

    // Row 3 of bay 10: tier 1 taken, tier 2 free, tier 3 a gap.
    SlotPicker *picker = panel.slotPicker();
    QVERIFY(picker);
    picker->chooseBay(10);
    picker->chooseRow(3);
    QCOMPARE(picker->tier(), std::optional<int>(2));
    auto *model = qobject_cast<QStandardItemModel *>(picker->tierField()->comboBox()->model());
    QVERIFY(model);
    QCOMPARE(model->item(0)->text(), QStringLiteral("Tier 1 · occupied"));
    QVERIFY(!model->item(0)->isEnabled());
    QVERIFY(model->item(1)->isEnabled());
    QVERIFY(!model->item(2)->isEnabled());
    QCOMPARE(picker->infoText(), QStringLiteral("Tier limit (EMPTY): 3 · Sizes: "));
    QCOMPARE(panel.footerText(), QStringLiteral("TCKU1234567 · 20ft · Empty   →   Bay 10 · Row 3 · Tier 2"));
    QVERIFY(panel.preview());
    QTRY_COMPARE_WITH_TIMEOUT(panel.preview()->shownBay(), std::optional<int>(10), kNppWait);
    QVERIFY(panel.preview()->isVisible());

    // A bay chosen again leaves the slot incomplete for a moment: nothing
    // to send, then its own preselection.
    picker->chooseBay(11);
    QCOMPARE(panel.form()->bayNumber(), std::optional<int>(11));
    QCOMPARE(picker->infoText(), QStringLiteral("Tier limit (EMPTY): 1 · Sizes: 20ft"));

    QTest::mouseClick(panel.submitButton(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(openDialogNames().contains(QStringLiteral("successDialog")), kNppWait);
    QList<RecordedRequest> posts = m_app->backend().requestsTo(QStringLiteral("/placements"));
    posts.removeIf([](const RecordedRequest &r) { return r.method != "POST"; });
    QCOMPARE(posts.size(), 1);
    const RecordedRequest post = posts.first();
    QVERIFY(post.body.contains(R"("bayNumber":11,"position":{"row":1,"tier":1})"));
    // The form is empty again.
    QTRY_VERIFY_WITH_TIMEOUT(panel.lookupArea()->findChild<QWidget *>(QStringLiteral("pendingBanner")), kNppWait);
    QVERIFY(panel.numberField()->text().isEmpty());
    QVERIFY(!panel.numberField()->isReadOnly());
}

void TestNewPlacementPanel::adjacentTilesKeepTheLimit()
{
    loadMap();
    QList<QList<AdjacentBay>> reported;
    AdjacentSpotsPicker picker(&map(), std::nullopt, std::nullopt,
                               [&](const QList<AdjacentBay> &bays) { reported << bays; });
    QCOMPARE(picker.hint(), QStringLiteral("Select a bay, row and tier above first."));
    picker.setPrimary(12, 4);
    QTRY_COMPARE_WITH_TIMEOUT(reported.size(), 1, kNppWait);
    QVERIFY(reported.last().isEmpty());
    QCOMPARE(picker.hint(), QStringLiteral("Tap up to 2 adjacent bays this container also covers (row 4). "
                                           "Pick from either side or both:"));
    QList<int> offered;
    for (const AdjacentCandidate &c : picker.candidates())
        offered << c.spot.bayNumber;
    QCOMPARE(offered, (QList<int>{10, 14, 15}));

    SnackbarLog snacks;
    QTest::mouseClick(picker.findChild<QPushButton *>(QStringLiteral("adjacentTile10")), Qt::LeftButton);
    QTest::mouseClick(picker.findChild<QPushButton *>(QStringLiteral("adjacentTile14")), Qt::LeftButton);
    QCOMPARE(reported.last(), (QList<AdjacentBay>{{10, 4}, {14, 4}}));
    const qsizetype before = reported.size();
    QTest::mouseClick(picker.findChild<QPushButton *>(QStringLiteral("adjacentTile15")), Qt::LeftButton);
    QCOMPARE(reported.size(), before);
    QTRY_COMPARE_WITH_TIMEOUT(snacks.shown.size(), 1, kNppWait);
    QVERIFY(snacks.shown.first().contains(QLatin1String("Limit reached")));
    picker.toggle(10);
    picker.toggle(15);
    QCOMPARE(reported.last(), (QList<AdjacentBay>{{14, 4}, {15, 4}}));

    // Row 7: no bay has it; the choice is pruned and reported again.
    picker.setPrimary(12, 7);
    QCOMPARE(picker.hint(), QStringLiteral("No adjacent bays are available on row 7."));
    QTRY_VERIFY_WITH_TIMEOUT(reported.last().isEmpty(), kNppWait);
    QVERIFY(picker.selected().isEmpty());
}

void TestNewPlacementPanel::previewShowsTheBay()
{
    SpotPreviewPanel preview(&map());
    preview.resize(520, 420);
    preview.show();
    QCOMPARE(preview.placeholderTitle(), QStringLiteral("No bay selected"));

    CannedReply slow = CannedReply::json(200, kNppBays);
    slow.delayMs = 300;
    m_app->backend().on("GET", QStringLiteral("/spots"), slow);
    servePlacements();
    auto loading = map().refreshAll();
    QTRY_COMPARE_WITH_TIMEOUT(preview.placeholderTitle(), QStringLiteral("Loading yard layout…"), kNppWait);
    runTask(std::move(loading));
    QTRY_COMPARE_WITH_TIMEOUT(preview.placeholderTitle(), QStringLiteral("No bay selected"), kNppWait);

    // Bay 14 holds only the further cell of bay 12's 40 ft container: drawn,
    // not counted.
    preview.setInputs(14, 2, 1, std::nullopt);
    QCOMPARE(preview.shownBay(), std::optional<int>(14));
    QCOMPARE(preview.countText(), QStringLiteral("0 containers"));
    QCOMPARE(preview.grid()->cellTip(1, 1), QStringLiteral("OVER0000001\n40ft · Loaded"));
    QCOMPARE(preview.legend(), (QStringList{"Loaded", "Empty", "Your pick", "Free"}));

    // The container's own bay without a full pick, with its cell marked.
    Placement standing = map().placements.value().constFirst();
    preview.setInputs(std::nullopt, std::nullopt, std::nullopt, standing);
    QCOMPARE(preview.shownBay(), std::optional<int>(12));
    QCOMPARE(preview.countText(), QStringLiteral("1 containers"));
    QCOMPARE(preview.grid()->cellTip(1, 1), QStringLiteral("OVER0000001\n40ft · Loaded\nStanding here now"));
    QVERIFY(preview.legend().contains(QStringLiteral("Standing here now")));
    // A picked bay the map does not hold falls back to where it stands.
    preview.setInputs(99, 1, 1, standing);
    QCOMPARE(preview.shownBay(), std::optional<int>(12));

    // Narrow: six rows in a narrow preview leave cells too small for numbers.
    preview.resize(200, 420);
    QTRY_VERIFY_WITH_TIMEOUT(!preview.grid()->cellShowsNumber(), kNppWait);
    QVERIFY(preview.grid()->cellSize().width() >= 20);
}

QTEST_MAIN(TestNewPlacementPanel)
#include "tst_new_placement_panel.moc"

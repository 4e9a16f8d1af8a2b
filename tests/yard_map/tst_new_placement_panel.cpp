// The New Placement pane on screen against the fake back end: a container
// found with "Find", a slot chosen in the picker (its unusable tiers
// disabled), the preview beside the form, the submit and its dialog; the
// adjacent-bay tiles with their limit and their pruning; the preview's
// placeholder, its count and its cells.

#include "app_fixture.h"
#include "task_runner.h"

#include "controller/location/location_controller.h"
#include "controller/yard_map/new_placement_form.h"
#include "controller/yard_map/yard_map_controller.h"
#include "widgets/fields/custom_dropdown_field.h"
#include "widgets/overlays/overlay_manager.h"
#include "widgets/overlays/snackbar.h"
#include "widgets/yard_map/adjacent_spots_picker.h"
#include "widgets/yard_map/bay_preview.h"
#include "widgets/yard_map/new_placement_panel.h"
#include "widgets/yard_map/slot_picker.h"

#include <boost/json/parse.hpp>

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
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
    void adjacentTicksAreTheFormsOnly_data();
    void adjacentTicksAreTheFormsOnly();
    void openListStaysOpenThroughLiveChanges_data();
    void openListStaysOpenThroughLiveChanges();
    void doneStartsOverAtTheContainer();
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
    // A bay that names no sizes takes every size: the line ends with the limit.
    QCOMPARE(picker->infoText(), QStringLiteral("Tier limit (EMPTY): 3"));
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
    // Long enough to be seen where it stands.
    OverlayManager::instance().setSnackbarDurationMs(5000);
    QPointer<Snackbar> bar;
    QMetaObject::Connection shown = connect(&OverlayManager::instance(), &OverlayManager::snackbarShown, this,
                                            [&bar](Snackbar *shownBar) { bar = shownBar; });
    QTest::mouseClick(picker.findChild<QPushButton *>(QStringLiteral("adjacentTile10")), Qt::LeftButton);
    QTest::mouseClick(picker.findChild<QPushButton *>(QStringLiteral("adjacentTile14")), Qt::LeftButton);
    QCOMPARE(reported.last(), (QList<AdjacentBay>{{10, 4}, {14, 4}}));
    const qsizetype before = reported.size();
    QTest::mouseClick(picker.findChild<QPushButton *>(QStringLiteral("adjacentTile15")), Qt::LeftButton);
    QCOMPARE(reported.size(), before);
    QTRY_COMPARE_WITH_TIMEOUT(snacks.shown.size(), 1, kNppWait);
    // A notice at the bottom of the window, titled "Limit reached".
    QCOMPARE(snacks.shown.first(), QStringLiteral("Limit reached: An oversized container can cover at most 2 extra "
                                                  "bays. Deselect one first."));
    disconnect(shown);
    QVERIFY(bar);
    QCOMPARE(bar->edge(), Snackbar::Edge::Bottom);
    QTRY_VERIFY_WITH_TIMEOUT(bar && bar->reveal() == 1.0, kNppWait);
    const QWidget *window = bar->parentWidget();
    QVERIFY(window);
    QVERIFY(bar->geometry().top() > window->height() / 2);
    QVERIFY(bar->geometry().bottom() < window->height());
    QVERIFY(bar->geometry().bottom() > window->height() - 40);
    OverlayManager::instance().closeSnackbar(bar);
    OverlayManager::instance().setSnackbarDurationMs(50);
    picker.toggle(10);
    picker.toggle(15);
    QCOMPARE(reported.last(), (QList<AdjacentBay>{{14, 4}, {15, 4}}));

    // Row 7: no bay has it; the choice is pruned and reported again.
    picker.setPrimary(12, 7);
    QCOMPARE(picker.hint(), QStringLiteral("No adjacent bays are available on row 7."));
    QTRY_VERIFY_WITH_TIMEOUT(reported.last().isEmpty(), kNppWait);
    QVERIFY(picker.selected().isEmpty());
}

// Whatever empties the form's further bays (the oversized switch off, a
// size of 20 ft), the tiles tick none of them: switched on again, the
// picker shows what the form holds, and the summary and the submit agree.
void TestNewPlacementPanel::adjacentTicksAreTheFormsOnly_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("the switch off and on") << QStringLiteral("switch");
    QTest::newRow("20 ft, then on") << QStringLiteral("size");
}

void TestNewPlacementPanel::adjacentTicksAreTheFormsOnly()
{
    QFETCH(QString, how);
    loadMap();
    NewPlacementPanel panel(&map());
    panel.resize(1300, 900);
    panel.show();
    NewPlacementForm &form = *panel.form();
    form.applyEquipment(EquipmentOnYard::fromJson(boost::json::parse(
        R"({"id": "E9", "equipmentNumber": "TCKU7654321", "equipmentSize": "40HC", "equipmentStatus": "EMPTY",
            "lastYardLocation": "EASTPIER"})")));
    QTRY_VERIFY_WITH_TIMEOUT(!form.checkingPlacement(), kNppWait);
    QVERIFY(form.oversized());
    panel.slotPicker()->chooseBay(12);
    panel.slotPicker()->chooseRow(2);
    AdjacentSpotsPicker *adjacent = panel.adjacentPicker();
    QTRY_VERIFY_WITH_TIMEOUT(adjacent->findChild<QPushButton *>(QStringLiteral("adjacentTile14")), kNppWait);
    tap(adjacent->findChild<QPushButton *>(QStringLiteral("adjacentTile14")));
    QCOMPARE(form.additionalBays(), (QList<AdjacentBay>{{14, 2}}));
    QVERIFY(panel.footerText().endsWith(QLatin1String("(+1 adjacent)")));

    if (how == QLatin1String("switch")) {
        panel.oversizedSwitch()->click();
        QVERIFY(!form.oversized());
    } else {
        form.setContainerSize(20);
        QVERIFY(!form.oversized());
    }
    QVERIFY(form.additionalBays().isEmpty());
    panel.oversizedSwitch()->click();
    QVERIFY(form.oversized());
    // The picker is drawn again in turns of its own.
    QCoreApplication::processEvents();
    // No tile ticked that the form does not hold.
    QVERIFY(adjacent->selected().isEmpty());
    QPushButton *tile = adjacent->findChild<QPushButton *>(QStringLiteral("adjacentTile14"));
    QVERIFY(tile);
    QVERIFY(tile->text().startsWith(QStringLiteral("☐")));
    QVERIFY(form.additionalBays().isEmpty());
    QVERIFY(!panel.footerText().contains(QLatin1String("adjacent")));
    // Ticked again, it is the form's again.
    tap(tile);
    QCOMPARE(form.additionalBays(), (QList<AdjacentBay>{{14, 2}}));
    QVERIFY(panel.footerText().endsWith(QLatin1String("(+1 adjacent)")));
}

// A list of the slot picker the operator has open stays open while the
// yard changes over the live channel, elsewhere or in the very row shown,
// and shows the change.
void TestNewPlacementPanel::openListStaysOpenThroughLiveChanges_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<int>("bay");
    QTest::addColumn<int>("row");
    for (const char *list : {"bay", "row", "tier"}) {
        QTest::addRow("%s list, a change in another bay", list) << QString::fromLatin1(list) << 15 << 5;
        QTest::addRow("%s list, a change in the row shown", list) << QString::fromLatin1(list) << 10 << 3;
    }
}

void TestNewPlacementPanel::openListStaysOpenThroughLiveChanges()
{
    QFETCH(QString, list);
    QFETCH(int, bay);
    QFETCH(int, row);
    loadMap();
    NewPlacementPanel panel(&map());
    panel.resize(1300, 900);
    panel.show();
    SlotPicker *picker = panel.slotPicker();
    picker->chooseBay(10);
    picker->chooseRow(3);
    QPointer<DropdownField> field = list == QLatin1String("bay")   ? picker->bayField()
                                    : list == QLatin1String("row") ? picker->rowField()
                                                                   : picker->tierField();
    QPointer<QComboBox> combo = field->comboBox();
    combo->showPopup();
    QTRY_VERIFY_WITH_TIMEOUT(combo->view()->isVisible(), kNppWait);
    // The operator has moved down the list to its last entry that can be
    // chosen.
    int last = combo->count() - 1;
    while (last > 0 && !(combo->model()->flags(combo->model()->index(last, 0)) & Qt::ItemIsEnabled))
        --last;
    combo->view()->setCurrentIndex(combo->model()->index(last, 0));
    QCOMPARE(combo->view()->currentIndex().row(), last);

    Placement arriving;
    arriving.id = QStringLiteral("LIVE1");
    arriving.containerNumber = QStringLiteral("LIVE0000001");
    arriving.yard = QStringLiteral("EASTPIER");
    arriving.bayNumber = bay;
    arriving.position = PlacementPosition{std::nullopt, row, 2};
    map().realtime().onPlacementUpserted(arriving);
    QTRY_COMPARE_WITH_TIMEOUT(map().placements.value().size(), 3, kNppWait);
    // The picker follows the change in turns of its own.
    QCoreApplication::processEvents();
    // The same fields, the list still open, with the choice as it was.
    QVERIFY(field && combo);
    QCOMPARE(list == QLatin1String("bay")   ? picker->bayField()
             : list == QLatin1String("row") ? picker->rowField()
                                            : picker->tierField(),
             field.data());
    QVERIFY(combo->view()->isVisible());
    QCOMPARE(combo->view()->currentIndex().row(), last);
    QCOMPARE(picker->bay(), std::optional<int>(10));
    QCOMPARE(picker->row(), std::optional<int>(3));
    QCOMPARE(picker->tier(), std::optional<int>(2));
    // A change in the row shown marks its tier taken where the list stands.
    auto *tiers = qobject_cast<QStandardItemModel *>(picker->tierField()->comboBox()->model());
    QCOMPARE(tiers->item(1)->text(), bay == 10 ? QStringLiteral("Tier 2 · occupied") : QStringLiteral("Tier 2"));
    QCOMPARE(tiers->item(1)->isEnabled(), bay != 10);
    combo->hidePopup();
}

// After a saved placement's dialog is closed with "Done", the empty form
// is back at its top, the number field taking the keys.
void TestNewPlacementPanel::doneStartsOverAtTheContainer()
{
    loadMap();
    m_app->backend().on("POST", QStringLiteral("/placements"), CannedReply::json(201, R"({"_id": "NEW"})"));
    NewPlacementPanel panel(&map());
    panel.resize(1000, 380);
    panel.show();
    panel.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&panel));
    NewPlacementForm &form = *panel.form();
    form.applyEquipment(EquipmentOnYard::fromJson(boost::json::parse(
        R"({"id": "E9", "equipmentNumber": "TCKU7654321", "equipmentSize": "20GP", "equipmentStatus": "EMPTY",
            "lastYardLocation": "EASTPIER"})")));
    QTRY_VERIFY_WITH_TIMEOUT(!form.checkingPlacement(), kNppWait);
    panel.slotPicker()->chooseBay(15);
    QVERIFY(form.canSubmit());
    QScrollBar *scroll = panel.formScroll()->verticalScrollBar();
    QTRY_VERIFY_WITH_TIMEOUT(scroll->maximum() > 0, kNppWait);
    scroll->setValue(scroll->maximum());
    panel.submitButton()->setFocus();

    QTest::mouseClick(panel.submitButton(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(openCard(QStringLiteral("successDialog")), kNppWait);
    QVERIFY(!form.equipment());
    tap(openCard(QStringLiteral("successDialog"))->findChild<QPushButton *>(QStringLiteral("successDialogDone")));
    QTRY_VERIFY_WITH_TIMEOUT(openDialogNames().isEmpty(), kNppWait);
    QTRY_COMPARE_WITH_TIMEOUT(scroll->value(), 0, kNppWait);
    QTRY_COMPARE_WITH_TIMEOUT(panel.focusWidget(), panel.numberField(), kNppWait);
    const QPoint field = panel.numberField()->mapTo(panel.formScroll()->viewport(), QPoint(0, 0));
    QVERIFY(field.y() >= 0 && field.y() + panel.numberField()->height() <= panel.formScroll()->viewport()->height());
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

// The Planning screens against the fake back end: the booking cards and
// their columns, the header's total and buttons, the booking detail's
// groups, figures and actions (VIEW INBOUND, ADD CONTAINER, the jump to a
// container's yard record), the inbound equipment dialog and the
// distribution plans.

#include "app_fixture.h"
#include "task_runner.h"

#include "controller/transload/inbound_transload_controller.h"
#include "controller/loading_instruction/loading_instruction_controller.h"
#include "controller/location/location_controller.h"
#include "controller/ocean_booking/ocean_booking_controller.h"
#include "controller/registry.h"
#include "controller/sidebar/sidebar_controller.h"
#include "controller/yard/yard_controller.h"
#include "services/ocean_booking/ocean_booking_service.h"
#include "services/yard/yard_service.h"
#include "utils/date_time_utils.h"
#include "utils/json.h"
#include "utils/json_values.h"
#include "utils/launch.h"
#include "view/ocean_booking/ocean_booking_list.h"
#include "widgets/chrome/tappable_box.h"
#include "widgets/lists/card_grid_view.h"
#include "widgets/lists/list_panel.h"
#include "widgets/ocean_booking/inbound_distribution_dialog.h"
#include "widgets/ocean_booking/inbound_equipment_dialog.h"
#include "widgets/ocean_booking/ocean_booking_card_delegate.h"
#include "widgets/ocean_booking/ocean_booking_detail.h"
#include "widgets/ocean_booking/ocean_booking_grid.h"
#include "widgets/ocean_booking/ocean_booking_header.h"
#include "widgets/ocean_booking/planning_format.h"
#include "widgets/lists/table_model.h"
#include "widgets/lists/table_view.h"
#include "widgets/theme.h"
#include "widgets/overlays/overlay_manager.h"
#include "utils/timings.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace yard;
using namespace yard::test;

namespace {

// The paths are taken from the services' constants, so replies, counts and lookups in these tests
// follow the endpoints the services really call.
const QString kPlanningOceanPath = QString::fromLatin1(OceanBookingService::kListPath);
const QString kPlanningPlanPath = QString::fromLatin1(OceanBookingService::kDistributionPath);
const QString kPlanningInboundPath = QString::fromLatin1(OceanBookingService::kInboundPath);
const QString kInventoryPath = QString::fromLatin1(YardService::kInventoryPath);

// Fetched anew on each call, since init() replaces the controller for each test; a reference kept
// across tests would dangle.
OceanBookingController &planningOcean()
{
    return OceanBookingController::to();
}

// Goes through the same fromJson() as a server reply, so a field left out of the literal is absent
// in the booking and not merely empty.
ocean_booking::Datum booking(const QByteArray &json)
{
    return ocean_booking::Datum::fromJson(json::parse(json));
}

// A booking of two orders; TO-1 has two containers, one loaded.
const QByteArray kBooking = R"({"id":"ob-1","bookingNumber":"EBKG1","customer":"ACME","status":"LOADING",
  "shippingLineCode":"MSC","totalQuantityRequested":5,"totalQuantityAssigned":7,
  "containerSizes":[{"code":"40HC","name":"40' High Cube","quantityOfContainerRequested":5,
    "quantityOfContainerReserved":1,"quantityOfContainerAssigned":2}],
  "transloadOrders":[{"transloadOrderId":"to-1","transloadOrderNumber":"TO-1"},
                     {"transloadOrderId":"to-2","transloadOrderNumber":"TO-2"}],
  "bookingEquipment":[
    {"equipmentnumber":"MSCU1000001","transloadOrderNumber":"TO-1","transloadOrderId":"to-1","netWeight":22000,
     "equipmentStatus":"loaded","inGateDate":"2026-11-02T07:15:00Z","outGateDate":"2026-11-03T09:30:00Z"},
    {"equipmentnumber":"MSCU1000002","transloadOrderNumber":"TO-1","transloadOrderId":"to-1","netWeight":0.5,
     "equipmentStatus":"EMPTY"}]})";

// Returns the text of the first label of that name below `root`, at any depth. A missing label
// gives an empty text, so a comparison with a real text fails without a crash, but an expected
// empty text would not reveal that the label is missing.
QString labelText(QWidget *root, const QString &name)
{
    auto *label = root->findChild<QLabel *>(name);
    return label ? label->text() : QString();
}

// Collects the texts in the order in which Qt returns the children. The group checks compare whole
// lists, so they depend on that order matching the order on screen.
QStringList labelTexts(QWidget *root, const QString &name)
{
    QStringList out;
    for (auto *label : root->findChildren<QLabel *>(name))
        out << label->text();
    return out;
}

template <typename T>
T *openContent(const QString &card)
{
    // Null can mean two things to the caller: the card is not open, or it is open without a T
    // inside. The tests check the pointer before using it.
    QWidget *shown = openCard(card);
    return shown ? shown->findChild<T *>() : nullptr;
}

// The click goes to the viewport, because that is the widget of an item view that receives mouse
// events and the one cell positions are measured in.
void tapCell(TableView *table, int row, int column)
{
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->cellCentre(row, column));
}

} // namespace

Q_DECLARE_METATYPE(yard::ocean_booking::Datum)

class TestPlanningScreens : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Both run around each data row as well as each plain test, so a row starts with a new
    // application, back end and controller.
    void init();
    void cleanup();

    void columnsByWidth_data();
    void columnsByWidth();
    void cardContent_data();
    void cardContent();
    void gridShowsCardsAndOpensTheDetail();
    void headerTotalRefreshAndPlans();

    void groups_data();
    void groups();
    void detailFiguresAndTables();
    void detailFollowsTheRefetchedBooking();
    void actionsWithoutAnOrderIdChangeNothing();
    void addContainerSelectsTheBookingAndOpensTheDialog();
    void addContainerOfABookingWithoutAnId();
    void yardJump_data();
    void yardJump();
    void datesOfTheDetail();

    void inboundRowStatus_data();
    void inboundRowStatus();
    void inboundDialogListsCountsAndCopies();
    void inboundDialogFailureIsNoEmptyList();

    void plansNumberAcrossPagesAndShowMissingValues();
    void plansWithoutRowsSayNone();
    void plansTotalAndFailureFollowALoadEndingAfterTheOpening_data();
    void plansTotalAndFailureFollowALoadEndingAfterTheOpening();
    void planSizeChoices_data();
    void planSizeChoices();
    void aChoiceAlreadyChosenReloads_data();
    void aChoiceAlreadyChosenReloads();

private:
    // Valid only between init() and cleanup(), while m_app holds a fixture.
    FakeBackend &backend() { return m_app->backend(); }
    void settle();
    OceanBookingDetail *openDetail(const QByteArray &json);

    std::unique_ptr<AppFixture> m_app;
};

// Sets up the back end before the controller is registered, because registration starts loads at
// once. Both lists answer empty by default, and a test that needs rows replaces the reply for its
// path.
void TestPlanningScreens::init()
{
    // A search typed or triggered in a test now waits 30 ms before it is sent, far less than the
    // time the QTRY macros allow.
    Timings::forTests().planningSearchDelayMs = 30;
    m_app = std::make_unique<AppFixture>();
    // A fixed window size gives the dialogs and grids the same room on each run.
    m_app->window().resize(1280, 800);
    backend().on("POST", kPlanningOceanPath, CannedReply::json(200, R"({"success":true,"totalCount":0,"data":[]})"));
    backend().on("POST", kPlanningPlanPath, CannedReply::json(200, R"({"success":true,"totalCount":0,"data":[]})"));
    // Two configured sizes, so the size filter of the plans dialog ends up with three choices once
    // "ALL" is counted.
    backend().on("GET", QStringLiteral("/ConfigCache"),
                 CannedReply::json(200, R"([{"type":"ContainerSize","id":"20SD"},{"type":"ContainerSize","id":"45HC"}])"));
    Registry::instance().put(std::make_unique<OceanBookingController>(), true);
    settle();
    // Drops the requests of the start-up loads, so the counts in the tests begin at zero. The
    // canned replies stay in place.
    backend().clearRequests();
}

// Three steps in a fixed order: closing the overlays may start or leave work, settle() lets it
// finish, and only then do the controllers and the back end go away.
void TestPlanningScreens::cleanup()
{
    AppFixture::closeOverlays();
    settle();
    m_app.reset();
}

// Waits until the controller's three loads are idle and the back end owes no reply. The macro
// inside returns from this helper only, so after a timeout the failure is recorded but the calling
// test runs on.
void TestPlanningScreens::settle()
{
    // cleanup() also calls this when init() stopped before the controller was registered, and
    // there is nothing to wait for then.
    if (!Registry::instance().has<OceanBookingController>())
        return;
    QTRY_VERIFY(!planningOcean().oceanBookingList.isBusy() && !planningOcean().distributionPlanList.isBusy()
                && !planningOcean().inboundEquipment.isBusy() && backend().pendingCount() == 0);
}

// Opens the detail as a tap on a card would: the booking is both the controller's selection and
// the dialog's argument. Returns null if the dialog did not open.
OceanBookingDetail *TestPlanningScreens::openDetail(const QByteArray &json)
{
    const ocean_booking::Datum b = booking(json);
    // Needed as well as the argument below: a later re-fetch reads the selection to learn which
    // booking to ask for.
    planningOcean().selectedOceanBooking = b;
    // The detail is given a function that builds the yard record's view. A plain label stands in
    // for it, owned by the parent it is handed.
    showOceanBookingDetail(b, [](QWidget *parent) { return new QLabel(QStringLiteral("yard record"), parent); });
    return openContent<OceanBookingDetail>(QStringLiteral("oceanBookingDetailCard"));
}

// The rows sit on both sides of each step: 599 is the last width with one column, 600 the first
// with two, 899 the last with two and 900 the first with three.
void TestPlanningScreens::columnsByWidth_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("columns");
    QTest::addRow("599") << 599 << 1;
    QTest::addRow("600") << 600 << 2;
    QTest::addRow("899") << 899 << 2;
    QTest::addRow("900") << 900 << 3;
}

void TestPlanningScreens::columnsByWidth()
{
    QFETCH(int, width);
    QFETCH(int, columns);
    // The layout below is checked with the same column count. By integer division a width of 600
    // in two columns gives cards of 600 / 2 - 12 = 288, and 899 gives 449 - 12 = 437.
    QCOMPARE(OceanBookingGrid::columnsFor(width), columns);
    // The cards are laid out so: W / columns - 12 wide, 8 apart.
    const QVector<QRect> rects = arrangeCardGrid(width, QList<int>(4, 100), nullptr, columns);
    QCOMPARE(rects[0].width(), width / columns - 12);
    // The second card is beside the first, or under it in one column.
    QCOMPARE(rects[1].top(), columns == 1 ? 8 + 100 + 8 : 8);
    QVERIFY(rects.back().right() < width);
}

// Each row pairs the JSON of a booking with what its card must show. The quantities are total,
// assigned and outstanding, in that order.
void TestPlanningScreens::cardContent_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QStringList>("texts"); // number, status, transload, vessel, ERD, split
    QTest::addColumn<QList<qint64>>("quantities");
    QTest::addColumn<bool>("onHold");
    QTest::addColumn<QColor>("statusColor");

    // Orders with a missing or empty number are left out of the joined text. Outstanding is 10 -
    // 12 = -2 and is not raised to zero. The hold and the status colour are separate: the booking
    // is on hold and its badge is still blue.
    QTest::addRow("on hold and completed: red header, blue badge")
        << QByteArray(R"({"bookingNumber":"B1","status":"completed","shouldHold":true,"allowSplit":true,
             "transloadOrders":[{"transloadOrderNumber":"TO-1"},{},{"transloadOrderNumber":""},{"transloadOrderNumber":"TO-2"}],
             "vesselVoyage":{"vesselName":"MSC AURORA","earliestReceivingDate":"2026-11-15T12:00:00"},
             "totalQuantityRequested":10,"totalQuantityAssigned":12})")
        << QStringList{"B1", "completed", "TO-1, TO-2", "MSC AURORA", "11/15/26", "YES"} << QList<qint64>{10, 12, -2}
        << true << theme::blue600;
    // Missing texts become "-", a missing split becomes "NO" and missing quantities count as 0.
    QTest::addRow("nothing sent")
        << QByteArray("{}") << QStringList{"-", "-", "-", "-", "-", "NO"} << QList<qint64>{0, 0, 0} << false
        << theme::grey500;
    // A list of orders without a single number gives an empty text, unlike the "-" of a booking
    // without a list. The quantity 10.9 is cut to 10, not rounded to 11.
    QTest::addRow("orders without numbers, a real quantity")
        << QByteArray(R"({"status":"CONFIRMED","allowSplit":false,"transloadOrders":[{}],"totalQuantityRequested":10.9,
             "vesselVoyage":null})")
        << QStringList{"-", "CONFIRMED", "", "-", "-", "NO"} << QList<qint64>{10, 0, 10} << false << theme::green600;
}

void TestPlanningScreens::cardContent()
{
    QFETCH(QByteArray, json);
    QFETCH(QStringList, texts);
    QFETCH(QList<qint64>, quantities);
    QFETCH(bool, onHold);
    QFETCH(QColor, statusColor);
    const OceanBookingCard card = OceanBookingCard::of(ocean_booking::Row::fromJson(json::parse(json)));
    // The extra parentheses keep the commas inside the braces from being taken as further macro
    // arguments.
    QCOMPARE((QStringList{card.bookingNumber, card.status, card.transload, card.vessel, card.erd, card.allowSplit}),
             texts);
    QCOMPARE((QList<qint64>{card.total, card.assigned, card.outstanding}), quantities);
    QCOMPARE(card.onHold, onHold);
    QCOMPARE(card.statusColor, statusColor);
}

// Follows the grid from its placeholders to the cards, from a card to the detail, and on to a
// search without results.
void TestPlanningScreens::gridShowsCardsAndOpensTheDetail()
{
    // The delay of 100 ms keeps the load running long enough for the placeholder state to be seen.
    backend().on("POST", kPlanningOceanPath,
                 CannedReply{200, R"({"success":true,"totalCount":2,"data":[{"id":"ob-1","bookingNumber":"EBKG1"},
                                     {"id":"ob-2","bookingNumber":"EBKG2"}]})",
                             "application/json", {}, 100});
    auto *screen = new OceanBookingList(&m_app->window());
    screen->resize(1200, 700);
    screen->show();
    // The grid comes in the turn after the screen.
    QTRY_VERIFY(screen->grid());
    ListPanel *panel = screen->grid()->panel();
    // Started only once the grid exists, so the panel is there to show the change to its loading
    // state. The task is awaited after the placeholders have been checked.
    auto running = planningOcean().getOceanBookings();
    QCOMPARE(panel->state(), QStringLiteral("placeholders"));
    QCOMPARE(panel->view()->model()->rowCount(), OceanBookingGrid::kPlaceholders);
    runTask(std::move(running));
    QTRY_COMPARE(panel->state(), QStringLiteral("cards"));
    QCOMPARE(cardTitles(panel->view()), (QStringList{"EBKG1", "EBKG2"}));

    // Index 1 is the second card. Choosing it and not the first shows that the tapped booking is
    // the one selected and opened.
    tapCard(panel->view(), 1);
    QCOMPARE(planningOcean().selectedOceanBooking.value()->id, QStringLiteral("ob-2"));
    auto *detail = openContent<OceanBookingDetail>(QStringLiteral("oceanBookingDetailCard"));
    QVERIFY(detail);
    QCOMPARE(labelText(detail, QStringLiteral("detailBookingNumber")), QStringLiteral("EBKG2"));

    // A search that found nothing shows the bare no-data view.
    AppFixture::closeOverlays();
    backend().on("POST", kPlanningOceanPath, CannedReply::json(200, R"({"success":true,"totalCount":0,"data":[]})"));
    // The text is set and the change handler called by hand, because no search field is typed into
    // here. The state is then "searchedEmpty", which depends on a search being active.
    planningOcean().bookingNumberController = QStringLiteral("ZZZ");
    planningOcean().onSearchChangedOceanBookings(QStringLiteral("ZZZ"));
    QTRY_COMPARE(panel->state(), QStringLiteral("searchedEmpty"));
    // Deleted here and not left to its parent, so the screen is gone before cleanup() takes the
    // controller and the window down.
    delete screen;
}

// Checks the header's two buttons and its total, and counts requests to show which taps reach the
// back end.
void TestPlanningScreens::headerTotalRefreshAndPlans()
{
    auto *header = new OceanBookingHeader(&m_app->window());
    header->show();
    QCOMPARE(header->total()->text(), QStringLiteral("0 Total"));
    backend().on("POST", kPlanningOceanPath,
                 CannedReply{200, R"({"success":true,"totalCount":40,"data":[{"bookingNumber":"B1"}]})",
                             "application/json", {}, 100});
    tap(header->refreshButton());
    QVERIFY(planningOcean().oceanBookingList.isBusy());
    // isVisibleTo() asks whether the spinner would show if the header did, so the result does not
    // depend on the window itself being on screen.
    QVERIFY(header->findChild<QWidget *>(QStringLiteral("planningRefreshSpinner"))->isVisibleTo(header));
    // A tap while the load runs does nothing.
    tap(header->refreshButton());
    // Once everything is idle, a count of one shows that the second tap neither sent a request nor
    // left one waiting.
    settle();
    QCOMPARE(backend().count(kPlanningOceanPath), 1);
    // The total is the server's totalCount of 40, not the one row that was delivered.
    QCOMPARE(header->total()->text(), QStringLiteral("40 Total"));
    // The searches show the controller's texts.
    planningOcean().bookingNumberController = QStringLiteral("EB");
    QCOMPARE(header->bookingNumberField()->text(), QStringLiteral("EB"));

    // The plans reload and the dialog opens, twice in a row.
    for (int round = 1; round <= 2; ++round) {
        tap(header->distributionButton());
        QVERIFY(openCard(QStringLiteral("inboundDistributionCard")));
        settle();
        // The count is not cleared between rounds, so it must equal the round number: one reload
        // for each tap.
        QCOMPARE(backend().count(kPlanningPlanPath), round);
        AppFixture::closeOverlays();
        // The card has to be gone before the next round, or the next openCard() could find the old
        // dialog and pass without a new one.
        QTRY_VERIFY(!openCard(QStringLiteral("inboundDistributionCard")));
    }
    delete header;
}

// Expected groups in display order: titles, order ids with "-" for none, and the number of
// containers in each.
void TestPlanningScreens::groups_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QStringList>("orderIds");
    QTest::addColumn<QList<int>>("sizes");

    // Orders without containers still get a group each, with size 0.
    QTest::addRow("two orders, no equipment")
        << QByteArray(R"({"transloadOrders":[{"transloadOrderId":"a","transloadOrderNumber":"TO-1"},
             {"transloadOrderId":"b","transloadOrderNumber":"TO-2"}]})")
        << QStringList{"TO-1", "TO-2"} << QStringList{"a", "b"} << QList<int>{0, 0};
    QTest::addRow("nothing") << QByteArray("{}") << QStringList{} << QStringList{} << QList<int>{};
    // The orders come first: TO-1 gets a group, the order x without a number gets none. Then the
    // containers add groups as they appear. E1 opens "No Transload Order", E2 opens TO-9, E3 joins
    // E1 because it has no number either, E4 goes to TO-1, and E5 with its empty number gets a
    // group titled "". The sizes are 1, 2, 1, 1. The id "late" of E3 is not taken over, because E1
    // opened that group without one.
    QTest::addRow("equipment without an order number, then one of no order")
        << QByteArray(R"({"transloadOrders":[{"transloadOrderId":"a","transloadOrderNumber":"TO-1"},{"transloadOrderId":"x"}],
             "bookingEquipment":[{"equipmentnumber":"E1"},{"equipmentnumber":"E2","transloadOrderNumber":"TO-9",
             "transloadOrderId":"z"},{"equipmentnumber":"E3","transloadOrderId":"late"},
             {"equipmentnumber":"E4","transloadOrderNumber":"TO-1"},{"equipmentnumber":"E5","transloadOrderNumber":""}]})")
        << QStringList{"TO-1", "No Transload Order", "TO-9", ""} << QStringList{"a", "-", "z", "-"}
        << QList<int>{1, 2, 1, 1};
    // Two orders share a number and so share a group; the id of the second, b, replaces a.
    QTest::addRow("a later order of the same number gives its id")
        << QByteArray(R"({"transloadOrders":[{"transloadOrderId":"a","transloadOrderNumber":"TO-1"},
             {"transloadOrderId":"b","transloadOrderNumber":"TO-1"}]})")
        << QStringList{"TO-1"} << QStringList{"b"} << QList<int>{0};
}

// Checks the grouping function by itself first and then the detail built from the same JSON, so a
// failure shows which of the two is wrong.
void TestPlanningScreens::groups()
{
    QFETCH(QByteArray, json);
    QFETCH(QStringList, titles);
    QFETCH(QStringList, orderIds);
    QFETCH(QList<int>, sizes);
    QStringList gotTitles;
    QStringList gotIds;
    QList<int> gotSizes;
    for (const auto &group : planning::groupEquipment(booking(json))) {
        gotTitles << group.title;
        // "-" stands for an absent id, which keeps it apart from an id that is present but empty.
        gotIds << group.transloadOrderId.value_or(QStringLiteral("-"));
        gotSizes << int(group.equipment.size());
    }
    QCOMPARE(gotTitles, titles);
    QCOMPARE(gotIds, orderIds);
    QCOMPARE(gotSizes, sizes);

    OceanBookingDetail *detail = openDetail(json);
    QVERIFY(detail);
    // Without groups the detail shows one notice in place of the group titles, and the remaining
    // checks do not apply.
    if (titles.isEmpty()) {
        QCOMPARE(labelText(detail, QStringLiteral("detailNoEquipment")),
                 QStringLiteral("No transload orders or equipment assigned yet"));
        return;
    }
    QCOMPARE(labelTexts(detail, QStringLiteral("detailGroupTitle")), titles);
    // Each group of size 0 must show its own notice, so the zeros among the expected sizes give
    // the number of notices.
    const int empty = int(std::count(sizes.begin(), sizes.end(), 0));
    QCOMPARE(labelTexts(detail, QStringLiteral("groupNoEquipment")).size(), empty);
}

void TestPlanningScreens::detailFiguresAndTables()
{
    OceanBookingDetail *detail = openDetail(kBooking);
    QVERIFY(detail);
    QCOMPARE(labelText(detail, QStringLiteral("detailRequestedValue")), QStringLiteral("5"));
    QCOMPARE(labelText(detail, QStringLiteral("detailAssignedValue")), QStringLiteral("7"));
    // Requested minus assigned: 5 - 7 = -2. The figures come from the booking's totals, not from
    // its container sizes, which would give 2 assigned.
    QCOMPARE(labelText(detail, QStringLiteral("detailOutstandingValue")), QStringLiteral("-2"));
    // "loaded" counts as Loaded.
    QCOMPARE(labelText(detail, QStringLiteral("detailLoadedValue")), QStringLiteral("1"));
    QCOMPARE(labelText(detail, QStringLiteral("detailPartialValue")), QStringLiteral("0"));
    QCOMPARE(labelText(detail, QStringLiteral("detailEmptyValue")), QStringLiteral("1"));
    QCOMPARE(labelText(detail, QStringLiteral("detailSummary")), QStringLiteral("2 Container(s) - 2 Transload Order(s)"));
    // 22000 + 0.5, written with two decimals. The group lines below use one decimal, and the table
    // cells show the weight without padding.
    QCOMPARE(labelText(detail, QStringLiteral("detailNetWeight")), QStringLiteral("Total Net Weight: 22000.50 kg"));
    QCOMPARE(labelTexts(detail, QStringLiteral("groupNetWeight")), (QStringList{"22000.5 kg", "0.0 kg"}));
    // Only TO-2 has no containers, so there is exactly one notice.
    QCOMPARE(labelTexts(detail, QStringLiteral("groupNoEquipment")),
             QStringList{QStringLiteral("No equipment assigned to this transload order")});

    // A group without containers has a notice and no table, so two groups give one table here.
    QCOMPARE(detail->tables().size(), 1);
    TableModel *model = detail->tables().front()->tableModel();
    QCOMPARE(model->columnCount(), 11);
    QCOMPARE(model->rowCount(), 2);
    QCOMPARE(model->cell(0, 1).text, QStringLiteral("MSCU1000001"));
    QCOMPARE(model->cell(0, 5).text, QStringLiteral("22000 kg"));
    QCOMPARE(model->cell(1, 5).text, QStringLiteral("0.5 kg"));
    // The cell keeps the server's lower-case text, while the colour is chosen without regard to
    // case.
    QCOMPARE(model->cell(0, 6).text, QStringLiteral("loaded"));
    QCOMPARE(model->cell(0, 6).color, theme::green600);
    // The second container was sent without its dates and several other fields; a cell without a
    // value shows "-".
    QCOMPARE(model->cell(1, 3).text, QStringLiteral("-"));
}

// The open detail must rebuild itself when the controller replaces the selection, without being
// closed and opened again.
void TestPlanningScreens::detailFollowsTheRefetchedBooking()
{
    OceanBookingDetail *detail = openDetail(kBooking);
    QVERIFY(detail);
    QCOMPARE(detail->tables().front()->tableModel()->rowCount(), 2);
    // The workspace assigned a container and fetches the booking again.
    QByteArray after = kBooking;
    // replace() changes each match, but this text occurs once in kBooking: the first container is
    // "loaded". So exactly one container is added, and it belongs to TO-2.
    after.replace(R"("equipmentStatus":"EMPTY"})",
                  R"("equipmentStatus":"EMPTY"},{"equipmentnumber":"MSCU1000003","transloadOrderNumber":"TO-2",
                      "transloadOrderId":"to-2","equipmentStatus":"EMPTY"})");
    backend().on("POST", kPlanningOceanPath, CannedReply::json(200, "{\"success\":true,\"data\":[" + after + "]}"));
    // openDetail() has made this booking the selection. The reply has the same number and id, so
    // it is accepted in its place.
    runTask(planningOcean().refreshSelectedOceanBooking());
    // TO-2 now has a container and with it a table of its own, which makes two.
    QTRY_COMPARE(detail->tables().size(), 2);
    QCOMPARE(labelText(detail, QStringLiteral("detailSummary")), QStringLiteral("3 Container(s) - 2 Transload Order(s)"));
}

// The only container names no order, so its group has no order id. Both buttons must then report
// that and leave the loading instruction's selection, the dialogs and the back end alone.
void TestPlanningScreens::actionsWithoutAnOrderIdChangeNothing()
{
    OceanBookingDetail *detail = openDetail(
        R"({"id":"ob-1","shippingLineCode":"MSC","bookingEquipment":[{"equipmentnumber":"E1"}]})");
    QVERIFY(detail);
    QCOMPARE(labelTexts(detail, QStringLiteral("detailGroupTitle")), QStringList{QStringLiteral("No Transload Order")});
    // Copies of the state before the taps, compared with the state after them.
    const Bookings before = LoadingInstructionController::to().selectedBooking.value();
    const LoadingInstructionDatum instruction = LoadingInstructionController::to().selectedLoadingInstruction.value();
    // Created before the taps, so that it records both messages.
    SnackbarLog snackbars;
    tap(detail->findChild<TappableBox *>(QStringLiteral("viewInboundButton")));
    tap(detail->findChild<TappableBox *>(QStringLiteral("addContainerButton")));
    QTRY_COMPARE(snackbars.shown.size(), 1);
    QVERIFY(snackbars.shown.front().endsWith(QStringLiteral("Transload Order ID not available")));
    // Each of the two buttons gives its own message. Waiting for the second also makes sure both
    // taps have been handled before the checks that nothing else happened.
    QTRY_COMPARE(snackbars.shown.size(), 2);
    QVERIFY(!openCard(QStringLiteral("inboundEquipmentCard")));
    QVERIFY(!openCard(QStringLiteral("availableEquipmentCard")));
    QCOMPARE(LoadingInstructionController::to().selectedBooking.value(), before);
    QCOMPARE(LoadingInstructionController::to().selectedLoadingInstruction.value(), instruction);
    QCOMPARE(backend().count(kPlanningInboundPath), 0);
}

// ADD CONTAINER hands the booking over to the loading instruction controller and then opens the
// dialog of available equipment, which loads by the shipping line of that selection.
void TestPlanningScreens::addContainerSelectsTheBookingAndOpensTheDialog()
{
    backend().on("POST", QStringLiteral("/Equipment/GetAvailableEquipment"),
                 CannedReply::json(200, R"({"success":true,"data":[]})"));
    OceanBookingDetail *detail = openDetail(kBooking);
    QVERIFY(detail);
    // The second group's ADD CONTAINER: order to-2.
    const auto buttons = detail->findChildren<TappableBox *>(QStringLiteral("addContainerButton"));
    // One button for each group, including the group without containers.
    QCOMPARE(buttons.size(), 2);
    tap(buttons[1]);
    const Bookings selected = LoadingInstructionController::to().selectedBooking.value();
    QCOMPARE(selected.id, QStringLiteral("ob-1"));
    QCOMPARE(selected.shippingLine, QStringLiteral("MSC"));
    QCOMPARE(selected.containerSizes.size(), std::size_t(1));
    // The sizes are copied without quantityOfContainerReserved. Comparing serialized text also
    // shows a field too many, which a check of single fields would miss.
    QCOMPARE(json::serialize(selected.containerSizes.front().toJson()),
             json::serialize(json::parse(R"({"code":"40HC","name":"40' High Cube","quantityOfContainerRequested":5,
                                            "quantityOfContainerAssigned":2})")));
    const LoadingInstructionDatum instruction = LoadingInstructionController::to().selectedLoadingInstruction.value();
    // The id is that of the tapped group, to-2, and not that of the booking's first order.
    QCOMPARE(instruction.transloadOrderId, QStringLiteral("to-2"));
    QCOMPARE(instruction.isIntoStorage, false);
    QVERIFY(openCard(QStringLiteral("availableEquipmentCard")));
    QTRY_COMPARE(backend().count(QStringLiteral("/Equipment/GetAvailableEquipment")), 1);
    const auto body = json::parse(backend().lastRequestTo(QStringLiteral("/Equipment/GetAvailableEquipment")).body);
    QCOMPARE(json::displayText(body.as_object().at("line")), QStringLiteral("MSC"));
    // settle() does not look at this load, which belongs to another controller, so it is awaited
    // here before the test ends.
    QTRY_VERIFY(!InboundTransloadController::to().availableEquipment.isBusy());
}

void TestPlanningScreens::addContainerOfABookingWithoutAnId()
{
    backend().on("POST", QStringLiteral("/Equipment/GetAvailableEquipment"),
                 CannedReply::json(200, R"({"success":true,"data":[]})"));
    // An earlier selection with an id is planted. If the id were only written when the booking has
    // one, "b-before" would stay behind and be caught below.
    LoadingInstructionController::to().editSelectedBooking([](Bookings &b) { b.id = QStringLiteral("b-before"); });
    QByteArray withoutId = kBooking;
    // Removes the booking's id from the JSON. The transload order ids have a different key and
    // stay.
    withoutId.replace(R"("id":"ob-1",)", "");
    OceanBookingDetail *detail = openDetail(withoutId);
    QVERIFY(detail);
    tap(detail->findChildren<TappableBox *>(QStringLiteral("addContainerButton")).front());
    QVERIFY(openCard(QStringLiteral("availableEquipmentCard")));
    // The booking's id is absent, and so is the selection's: no empty id.
    QCOMPARE(LoadingInstructionController::to().selectedBooking.value().id, std::optional<QString>());
    QCOMPARE(LoadingInstructionController::to().selectedBooking.value().shippingLine, QStringLiteral("MSC"));
    QTRY_VERIFY(!InboundTransloadController::to().availableEquipment.isBusy());
}

void TestPlanningScreens::yardJump_data()
{
    QTest::addColumn<QByteArray>("inventory");
    QTest::addColumn<bool>("leavePlanning");
    QTest::addColumn<bool>("pushed");
    QTest::addColumn<QStringList>("popups");
    // MSCU10000011 contains the wanted MSCU1000001 and comes first, so taking the first row or a
    // partial match would open the wrong container.
    const QByteArray holds = R"({"success":true,"data":[{"equipmentNumber":"MSCU10000011"},
                                 {"equipmentNumber":"MSCU1000001","lastYardLocation":"EASTPIER-B"}]})";
    QTest::addRow("found: the yard record opens") << holds << false << true << QStringList{};
    QTest::addRow("only a longer number: not found")
        << QByteArray(R"({"success":true,"data":[{"equipmentNumber":"MSCU10000011"}]})") << false << false
        << QStringList{"Yard equipment not found"};
    // `popups` is empty here too: the container was found, it is only not opened, because the
    // operator has gone elsewhere.
    QTest::addRow("found after the operator left Planning: nothing opens") << holds << true << false << QStringList{};
}

// Tapping a container number in the detail copies it, searches the yard for it and, if the exact
// number is found while the same screen is still chosen, pushes the yard record.
void TestPlanningScreens::yardJump()
{
    QFETCH(QByteArray, inventory);
    QFETCH(bool, leavePlanning);
    QFETCH(bool, pushed);
    QFETCH(QStringList, popups);
    // 100 ms leave time to change the sidebar's index while the yard search is still running.
    backend().on("POST", kInventoryPath, CannedReply{200, inventory, "application/json", {}, 100});
    SidebarController &shell = SidebarController::to();
    shell.selectedIndex = 4;
    OceanBookingDetail *detail = openDetail(kBooking);
    QVERIFY(detail);
    // Emptied first, so that the text found afterwards can only come from the tap.
    QGuiApplication::clipboard()->clear();
    tapCell(detail->tables().front(), 0, 1);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("MSCU1000001"));
    QCOMPARE(YardController::to().eqNoController.value(), QStringLiteral("MSCU1000001"));
    // The index is changed only after the request has arrived, which places the change between the
    // search and its reply.
    QTRY_COMPARE(backend().count(kInventoryPath), 1);
    if (leavePlanning)
        shell.selectedIndex = 0;
    QTRY_VERIFY(!YardController::to().yardEquipment.isBusy() && backend().pendingCount() == 0);
    QTRY_COMPARE(errorPopupMessages(), popups);
    QCOMPARE(shell.screenStack.size(), pushed ? 1 : 0);
    // No popup means the container was found. This holds for the row that leaves the screen as
    // well, so there the detail closes although nothing is pushed.
    const bool found = popups.isEmpty();
    // The detail closes once the container is found, and stays otherwise.
    QTRY_COMPARE(openCard(QStringLiteral("oceanBookingDetailCard")) == nullptr, found);
    // Only the row with the exact number has this location, so it also shows that the longer
    // number was passed over.
    if (found)
        QCOMPARE(YardController::to().selectedYardEq.value().lastYardLocation, QStringLiteral("EASTPIER-B"));
    const auto body = json::parse(backend().lastRequestTo(kInventoryPath).body).as_object();
    QCOMPARE(json::displayText(body.at("equipmentNumber")), QStringLiteral("MSCU1000001"));
    // Takes a pushed yard record off the shell again before the fixture is torn down.
    shell.resetStack();
}

void TestPlanningScreens::datesOfTheDetail()
{
    // The outgate date is shown as the server wrote it, the ingate date in local time.
    const ocean_booking::Datum b = booking(kBooking);
    // A reference into `b`, which therefore has to stay a named local for the rest of the test.
    const auto &e = b.bookingEquipment.front();
    QCOMPARE(planning::formatDateTime(e.outGateDate), QStringLiteral("11/03/26 09:30"));
    // The expected text is converted with the zone of the machine running the test, so the check
    // holds in any time zone.
    const QDateTime in = QDateTime(QDate(2026, 11, 2), QTime(7, 15), Qt::UTC).toLocalTime();
    QCOMPARE(planning::formatDateTime(e.inGateDate), in.toString(QStringLiteral("MM/dd/yy HH:mm")));
    // A date sent as a number cannot be read as one and shows "-", as a missing date does.
    QCOMPARE(planning::formatDateTime(std::optional<boost::json::value>(boost::json::value(20261103))),
             QStringLiteral("-"));
    QCOMPARE(planning::formatDate(std::nullopt), QStringLiteral("-"));
}

// The status is worked out from the weights only if the server sent an empty one; a status with
// text is kept, and a missing one is EMPTY.
void TestPlanningScreens::inboundRowStatus_data()
{
    QTest::addColumn<QByteArray>("json");
    QTest::addColumn<QString>("status");
    QTest::addColumn<QColor>("color");
    QTest::addRow("empty status, no weight") << QByteArray(R"({"status":"","currentWeight":0})") << "EMPTY"
                                             << theme::grey500;
    // Reaching the billed amount exactly is enough for LOADED.
    QTest::addRow("weight equals the billed amount")
        << QByteArray(R"({"status":"","currentWeight":100,"equipmentTracking":{"billedAmount":100}})") << "LOADED"
        << theme::green600;
    // 99.5 of 100 stays PARTIAL: the weights are compared as they are, without rounding up to the
    // full amount.
    QTest::addRow("half a unit below")
        << QByteArray(R"({"status":"","currentWeight":99.5,"equipmentTracking":{"billedAmount":100}})") << "PARTIAL"
        << theme::orange600;
    // Without tracking there is no billed amount to reach, so a weight above zero is PARTIAL.
    QTest::addRow("a weight and no tracking") << QByteArray(R"({"status":"","currentWeight":5})") << "PARTIAL"
                                              << theme::orange600;
    // The same weights as in the LOADED row, but the status is absent and not empty, and they are
    // then ignored.
    QTest::addRow("no status: empty whatever the weights")
        << QByteArray(R"({"currentWeight":100,"equipmentTracking":{"billedAmount":100}})") << "EMPTY" << theme::grey500;
    QTest::addRow("mixed case status") << QByteArray(R"({"status":"In Progress"})") << "IN PROGRESS"
                                       << theme::orange600;
}

void TestPlanningScreens::inboundRowStatus()
{
    QFETCH(QByteArray, json);
    QFETCH(QString, status);
    QFETCH(QColor, color);
    // Raised to upper case before the comparison, so the case of the function's own result is not
    // checked. The colour below is asked for with the upper-case text.
    const QString shown = planning::inboundRowStatus(TransloadBookingInboundDatum::fromJson(json::parse(json))).toUpper();
    QCOMPARE(shown, status);
    QCOMPARE(planning::equipmentStatusColor(shown), color);
}

void TestPlanningScreens::inboundDialogListsCountsAndCopies()
{
    // The three rows differ in what they lack: the first has an empty grade, the second no
    // commodity name and no tracking, the third no call date.
    backend().on("GET", kPlanningInboundPath,
                 CannedReply{200, R"({"success":true,"data":[
                     {"equipmentNumber":"TTGX1","commodityNames":"Corn","commodityGrades":"",
                      "equipmentTracking":{"tracingStatus":"ON HAND","callDate":"2026-11-03T14:30:00"}},
                     {"equipmentNumber":"TTGX2","commodityGrades":"No. 2"},
                     {"equipmentNumber":"TTGX3","commodityNames":"Corn","commodityGrades":"No. 2",
                      "equipmentTracking":{"tracingStatus":"ON HAND"}}]})",
                             "application/json", {}, 80});
    // The arguments are the booking id, the order id, the order number and the customer, who is
    // left empty here.
    showInboundEquipmentDialog(QStringLiteral("ob-1"), QStringLiteral("to-1"), QStringLiteral("TO-1"), QString());
    auto *dialog = openContent<InboundEquipmentDialog>(QStringLiteral("inboundEquipmentCard"));
    QVERIFY(dialog);
    QCOMPARE(dialog->state(), QStringLiteral("placeholders"));
    // No customer: the line ends after the order's number.
    QVERIFY(!dialog->findChild<QLabel *>(QStringLiteral("inboundEquipmentCustomer")));
    QTRY_COMPARE(dialog->state(), QStringLiteral("list"));
    QCOMPARE(labelText(dialog, QStringLiteral("inboundEquipmentCount")), QStringLiteral("3 Inbound Equipment(s)"));
    // Rows are counted by tracing status: two are ON HAND, and the one without tracking counts as
    // "Unknown".
    QCOMPARE(labelTexts(dialog, QStringLiteral("inboundTracingBadgeValue")), (QStringList{"2", "1"}));
    QCOMPARE(labelTexts(dialog, QStringLiteral("inboundTracingBadgeLabel")), (QStringList{"ON HAND", "Unknown"}));
    TableModel *model = dialog->table()->tableModel();
    // A name alone is shown without a dash, a name and a grade are joined, and a grade without a
    // name gives just "-".
    QCOMPARE((QStringList{model->cell(0, 4).text, model->cell(1, 4).text, model->cell(2, 4).text}),
             (QStringList{"Corn", "-", "Corn - No. 2"}));
    QCOMPARE(model->cell(1, 7).text, QStringLiteral("-"));
    // The expected text is made with the same conversion and format helpers, so it does not depend
    // on the time zone of the machine.
    QCOMPARE(model->cell(0, 8).text, planning::formatDateTime(DateTimeUtils::fromUtcString(QStringLiteral("2026-11-03T14:30:00"))));

    SnackbarLog snackbars;
    // Row 1 is the second container, so the copied number shows which row was hit.
    tapCell(dialog->table(), 1, 1);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("TTGX2"));
    QTRY_COMPARE(snackbars.shown.size(), 1);
    QVERIFY(snackbars.shown.front().endsWith(QStringLiteral("Equipment number copied!")));

    // Closing empties the list for the next opening.
    tap(dialog->findChild<TappableBox *>(QStringLiteral("inboundEquipmentClose")));
    QTRY_VERIFY(!openCard(QStringLiteral("inboundEquipmentCard")));
    // The dialog's rows live in the controller, so closing has to clear them there or the next
    // opening would begin with another order's containers.
    QTRY_VERIFY(planningOcean().inboundEquipment.value().data.empty());
    QCOMPARE(backend().lastRequestTo(kPlanningInboundPath).query.toString(), QStringLiteral("bookingId=ob-1&transloadOrderId=to-1"));
}

// A load that failed and a load that found nothing must look different to the operator, so the two
// are shown one after the other.
void TestPlanningScreens::inboundDialogFailureIsNoEmptyList()
{
    // The sequence is a text where a number is expected, which makes the whole reply unreadable.
    // The failure notice must name that field.
    backend().on("GET", kPlanningInboundPath, CannedReply::json(200, R"({"data":[{"sequence":"7"}]})"));
    showInboundEquipmentDialog(QStringLiteral("ob-1"), QStringLiteral("to-1"), QStringLiteral("TO-1"),
                               QStringLiteral("ACME"));
    auto *dialog = openContent<InboundEquipmentDialog>(QStringLiteral("inboundEquipmentCard"));
    QVERIFY(dialog);
    QCOMPARE(labelText(dialog, QStringLiteral("inboundEquipmentCustomer")), QStringLiteral(" | ACME"));
    QTRY_COMPARE(dialog->state(), QStringLiteral("failed"));
    QVERIFY(labelText(dialog, QStringLiteral("inboundEquipmentFailure")).contains(QStringLiteral("sequence")));
    QCOMPARE(errorPopupMessages(), QStringList{QStringLiteral("Failed to load inbound equipment data")});

    // An empty answer is the empty notice.
    AppFixture::closeOverlays();
    // Waits until the first dialog is gone, so the lookup after the next opening cannot return it.
    // The old pointer is replaced there too.
    QTRY_VERIFY(!openCard(QStringLiteral("inboundEquipmentCard")));
    backend().on("GET", kPlanningInboundPath, CannedReply::json(200, R"({"success":true,"data":[]})"));
    showInboundEquipmentDialog(QStringLiteral("ob-1"), QStringLiteral("to-1"), QStringLiteral("TO-1"), QString());
    dialog = openContent<InboundEquipmentDialog>(QStringLiteral("inboundEquipmentCard"));
    QVERIFY(dialog);
    QTRY_COMPARE(dialog->state(), QStringLiteral("empty"));
}

void TestPlanningScreens::plansNumberAcrossPagesAndShowMissingValues()
{
    QByteArrayList rows;
    // Twenty-one plans make a full first page. Plan n has n cans to be picked up and two entries
    // in its list of cans.
    for (int n = 1; n <= 21; ++n)
        rows << "{\"releaseNumber\":\"R-" + QByteArray::number(n) + "\",\"totalOfCansToBePickedUp\":" + QByteArray::number(n)
                    + ",\"cansList\":[\"A\",\"B\"],\"deadlineDate\":\"2026-11-09T17:00:00\"}";
    backend().on("POST", kPlanningPlanPath,
                 CannedReply::json(200, "{\"success\":true,\"totalCount\":30,\"data\":[" + rows.join(',') + "]}"));
    // The plans are loaded before the dialog opens, so it finds its rows ready.
    runTask(planningOcean().refreshDistributionPlan());
    showInboundDistributionDialog();
    auto *dialog = openContent<InboundDistributionDialog>(QStringLiteral("inboundDistributionCard"));
    QVERIFY(dialog);
    QTRY_COMPARE(dialog->state(), QStringLiteral("table"));
    QCOMPARE(labelText(dialog, QStringLiteral("distributionPlansTotal")), QStringLiteral("30"));
    // The size choices are "ALL" and the configured sizes, read as the dialog opened.
    QTRY_COMPARE(dialog->sizeFilter()->count(), 3);
    QCOMPARE(dialog->sizeFilter()->itemText(1), QStringLiteral("20SD"));
    QCOMPARE(dialog->releaseTypeFilter()->count(), 4);

    // The second page holds one plan without a single field and claims a different total, 99.
    backend().on("POST", kPlanningPlanPath, CannedReply::json(200, R"({"success":true,"totalCount":99,"data":[{}]})"));
    runTask(planningOcean().getMoreDistributionPlan());
    TableModel *model = dialog->table()->tableModel();
    // The page is added to the list: 21 + 1 = 22 rows.
    QTRY_COMPARE(model->rowCount(), 22);
    // Row numbers run on across pages: the row at index 21 is the first of page two and shows 22.
    QCOMPARE(model->cell(21, 0).text, QStringLiteral("22"));
    // Column 5 is the number sent by the server, 1 for the first plan, while column 6 is the
    // length of its list of cans, 2.
    QCOMPARE(model->cell(0, 5).text, QStringLiteral("1"));
    QCOMPARE(model->cell(0, 6).text, QStringLiteral("2"));
    QCOMPARE(model->cell(0, 8).text, QStringLiteral("11/09/26"));
    // A plan without cans, total or deadline.
    QCOMPARE((QStringList{model->cell(21, 5).text, model->cell(21, 6).text, model->cell(21, 8).text}),
             (QStringList{"0", "0", "-"}));
    // The total stays at the first page's 30; the 99 of the second page is not taken over.
    QCOMPARE(labelText(dialog, QStringLiteral("distributionPlansTotal")), QStringLiteral("30"));

    // A choice filters at once.
    backend().clearRequests();
    // Emits the signal a user's choice would send. The box's own index does not move, so the
    // handler has to work from the index it is given.
    Q_EMIT dialog->releaseTypeFilter()->activated(2);
    QCOMPARE(planningOcean().selectedReleaseType.value(), QStringLiteral("EXPORT"));
    settle();
    QCOMPARE(backend().count(kPlanningPlanPath), 1);
}

void TestPlanningScreens::plansWithoutRowsSayNone()
{
    // Uses the empty reply that init() set for the plans.
    runTask(planningOcean().refreshDistributionPlan());
    showInboundDistributionDialog();
    auto *dialog = openContent<InboundDistributionDialog>(QStringLiteral("inboundDistributionCard"));
    QVERIFY(dialog);
    QTRY_COMPARE(dialog->state(), QStringLiteral("empty"));
    QCOMPARE(labelText(dialog, QStringLiteral("distributionPlansEmptyText")),
             QStringLiteral("No distribution plans available"));
    // The filters still reload.
    backend().clearRequests();
    // Real key presses, so the path from the field through the controller's text to the delayed
    // search is covered.
    QTest::keyClicks(dialog->shippingLineField(), QStringLiteral("MS"));
    QCOMPARE(planningOcean().shippingLineController.value(), QStringLiteral("MS"));
    QTRY_COMPARE(backend().count(kPlanningPlanPath), 1);

    // A failed first page is no empty list.
    backend().on("POST", kPlanningPlanPath, CannedReply::text(200, "<html>"));
    // The dialog stays open during this load and must move from its empty notice to the failed
    // state.
    runTask(planningOcean().refreshDistributionPlan());
    QTRY_COMPARE(dialog->state(), QStringLiteral("failed"));
}

// `total` is what the header shows when the load has ended; after an unreadable reply it remains
// 0.
void TestPlanningScreens::plansTotalAndFailureFollowALoadEndingAfterTheOpening_data()
{
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("total");
    QTest::addRow("plans") << QByteArray(R"({"success":true,"totalCount":30,"data":[{"releaseNumber":"R-1"}]})")
                           << QStringLiteral("table") << QStringLiteral("30");
    QTest::addRow("a reply that does not read") << QByteArray("<html>") << QStringLiteral("failed") << QStringLiteral("0");
}

// Here the dialog opens before its data is there, so both the state and the total have to follow
// the controller while the dialog is open.
void TestPlanningScreens::plansTotalAndFailureFollowALoadEndingAfterTheOpening()
{
    QFETCH(QByteArray, body);
    QFETCH(QString, state);
    QFETCH(QString, total);
    CannedReply reply = CannedReply::json(200, body);
    // 150 ms keep the load running past the opening, so that the placeholders can be checked.
    reply.delayMs = 150;
    // As the header's button does: the reload starts, then the dialog opens
    // while it runs.
    backend().on("POST", kPlanningPlanPath, reply);
    // Started without waiting for it; awaiting it here would end the load before the dialog opens.
    launch(planningOcean().refreshDistributionPlan(), QStringLiteral("test plans"));
    showInboundDistributionDialog();
    auto *dialog = openContent<InboundDistributionDialog>(QStringLiteral("inboundDistributionCard"));
    QVERIFY(dialog);
    QCOMPARE(dialog->state(), QStringLiteral("placeholders"));
    QCOMPARE(labelText(dialog, QStringLiteral("distributionPlansTotal")), QStringLiteral("0"));
    QTRY_COMPARE(dialog->state(), state);
    QTRY_COMPARE(labelText(dialog, QStringLiteral("distributionPlansTotal")), total);
    // The check covers the fixed beginning only; the reason after the colon depends on the parser.
    if (state == QLatin1String("failed"))
        QTRY_VERIFY(labelText(dialog, QStringLiteral("distributionPlansFailure"))
                        .startsWith(QStringLiteral("The distribution plans could not be loaded: ")));
}

void TestPlanningScreens::planSizeChoices_data()
{
    QTest::addColumn<QByteArray>("sizes");
    QTest::addColumn<QStringList>("choices");
    // Whether the reply reads.
    QTest::addColumn<bool>("read");
    // What the filter shows when the reply is refused: "ALL" and the controller's default sizes.
    const QStringList kept = QStringList{QStringLiteral("ALL")} + InboundTransloadController::defaultContainerSizes();
    // The sizes keep the order of the reply: 45HC stays ahead of 20SD and nothing is sorted.
    QTest::addRow("every entry a container size")
        << QByteArray(R"([{"type":"ContainerSize","id":"45HC"},{"type":"ContainerSize","id":"20SD"}])")
        << QStringList{"ALL", "45HC", "20SD"} << true;
    // One foreign entry rejects the whole list; 45HC is not picked out of it.
    QTest::addRow("one entry of another kind: unchanged")
        << QByteArray(R"([{"type":"ContainerSize","id":"45HC"},{"type":"HoldReason","id":"DAMAGE"}])") << kept
        << false;
    QTest::addRow("an entry without a kind: unchanged")
        << QByteArray(R"([{"type":"ContainerSize","id":"45HC"},{"id":"20SD"}])") << kept << false;
}

void TestPlanningScreens::planSizeChoices()
{
    QFETCH(QByteArray, sizes);
    QFETCH(QStringList, choices);
    QFETCH(bool, read);
    // Starts from the defaults, so that "unchanged" has a known meaning and does not depend on
    // sizes loaded earlier.
    InboundTransloadController::to().containerSizes = InboundTransloadController::defaultContainerSizes();
    // Replaces the reply from init() before the dialog opens, because opening it already asks for
    // the sizes.
    backend().on("GET", QStringLiteral("/ConfigCache"), CannedReply::json(200, sizes));
    showInboundDistributionDialog();
    auto *dialog = openContent<InboundDistributionDialog>(QStringLiteral("inboundDistributionCard"));
    QVERIFY(dialog);
    QTRY_COMPARE(backend().count(QStringLiteral("/ConfigCache")), 1);
    QTRY_VERIFY(dialog->isBuilt());
    // The dialog's load answered first; this one is awaited, so the list
    // has settled when it ends.
    runTask(InboundTransloadController::to().getContainerSizes());
    settle();
    // A function and not a fixed list, because QTRY_COMPARE evaluates it again on each attempt
    // while the filter may still change.
    const auto shown = [dialog] {
        QStringList items;
        for (int i = 0; i < dialog->sizeFilter()->count(); ++i)
            items << dialog->sizeFilter()->itemText(i);
        return items;
    };
    QTRY_COMPARE(shown(), choices);
    // A list that does not read says which list could not be loaded (once
    // for each load that failed).
    if (read) {
        QCOMPARE(errorPopupMessages(), QStringList());
    } else {
        // The number of popups is left open: the dialog's load and the awaited one both get the
        // bad reply, and each failure may be told. What matters is that there is at least one and
        // that each names the sizes.
        QTRY_VERIFY(!errorPopupMessages().isEmpty());
        for (const QString &popup : errorPopupMessages())
            QCOMPARE(popup, QStringLiteral("Container sizes could not be loaded"));
    }
}

// One flag picks the filter under test: true for the sizes, false for the release types.
void TestPlanningScreens::aChoiceAlreadyChosenReloads_data()
{
    QTest::addColumn<bool>("size");
    QTest::addRow("the size") << true;
    QTest::addRow("the release type") << false;
}

// Choosing the entry that is already chosen must reload the plans again, which gives the operator
// a way to refresh the list from either filter.
void TestPlanningScreens::aChoiceAlreadyChosenReloads()
{
    QFETCH(bool, size);
    showInboundDistributionDialog();
    auto *dialog = openContent<InboundDistributionDialog>(QStringLiteral("inboundDistributionCard"));
    QVERIFY(dialog);
    // The filters are part of the dialog's content, so they are touched only once it is built.
    QTRY_VERIFY(dialog->isBuilt());
    settle();
    QComboBox *choice = size ? dialog->sizeFilter() : dialog->releaseTypeFilter();
    // Index 1 must exist before it is chosen, and the sizes arrive from the back end after the
    // opening.
    QTRY_VERIFY(choice->count() > 1);
    for (int round = 1; round <= 2; ++round) {
        // Cleared in each round, so each choice has to produce exactly one request of its own.
        backend().clearRequests();
        // Index 1 both times: the second time it is the choice already made.
        Q_EMIT choice->activated(1);
        QCOMPARE(size ? planningOcean().selectedSize.value() : planningOcean().selectedReleaseType.value(),
                 choice->itemText(1));
        // Waits for the reload to end, which also keeps the second round from starting while the
        // first is still running.
        settle();
        QCOMPARE(backend().count(kPlanningPlanPath), 1);
    }
}

QTEST_MAIN(TestPlanningScreens)
#include "tst_planning_screens.moc"

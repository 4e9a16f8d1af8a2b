// The Find Placements panel and the placement information dialog, over a
// yard map loaded from the fake back end: the results area's states and
// texts, the filters, the window of 50 reached by scrolling, the layouts by
// width, a tap opening a placement's information, and what that shows.

#include "app_fixture.h"
#include "task_runner.h"
#include "time_zone.h"

#include "controller/registry.h"
#include "controller/yard_map/yard_map_controller.h"
#include "widgets/lists/table_model.h"
#include "widgets/lists/table_view.h"
#include "widgets/overlays/overlay_manager.h"
#include "widgets/yard_map/find_placements_panel.h"
#include "widgets/yard_map/placement_info_dialog.h"

#include <QClipboard>
#include <QGuiApplication>
#include <boost/json/parse.hpp>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QAbstractAnimation>
#include <QGraphicsOpacityEffect>
#include <QTest>

#include <algorithm>
#include <QToolButton>

using namespace yard;
using namespace yard::test;

namespace {

// In milliseconds. This is an upper bound only: the QTRY macros go on as soon as their condition
// holds, so the long limit costs time just when a test fails.
constexpr int kPanelWait = 15000;

// Builds a placement as the back end sends it. The defaults put it in position at row 1, tier 1 of
// bay 4, the one bay that init() makes known to the map, so a test names only what matters to it.
QJsonObject panelPlacement(const QString &id, const QString &number, const QJsonObject &extra = {})
{
    QJsonObject p{{QStringLiteral("_id"), id},
                  {QStringLiteral("containerNumber"), number},
                  {QStringLiteral("yard"), QStringLiteral("EASTPIER")},
                  {QStringLiteral("bayNumber"), 4},
                  {QStringLiteral("position"), QJsonObject{{QStringLiteral("row"), 1}, {QStringLiteral("tier"), 1}}},
                  {QStringLiteral("isInPosition"), true}};
    // Inserting under a key that is there already replaces its value, so extra can override a
    // default as well as add to it: {"bayNumber", 9} turns bay 4 into bay 9. Nested objects are
    // replaced whole, not merged, so a new "position" has to carry both row and tier.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        p.insert(it.key(), it.value());
    return p;
}

// Wraps the list in the "data" object of the placements reply. An empty list still gives a valid
// reply, {"data":[]}, which is how the tests get a yard that loaded but holds nothing.
QByteArray panelData(const QJsonArray &list)
{
    return QJsonDocument(QJsonObject{{QStringLiteral("data"), list}}).toJson(QJsonDocument::Compact);
}

// The counter is padded to seven digits, so i = 7 gives id p7 and number TCKU0000007, and the
// order by text is the order by count. With the default prefix each number contains a "T", which
// scrollingShowsFiftyMore() relies on.
QJsonArray panelMany(int count, const QString &prefix = QStringLiteral("TCKU"))
{
    QJsonArray list;
    for (int i = 0; i < count; ++i)
        list.append(panelPlacement(QStringLiteral("p%1").arg(i), prefix + QStringLiteral("%1").arg(i, 7, 10, QLatin1Char('0'))));
    return list;
}

// Placement::fromJson() is given a boost value while the tests write Qt JSON, so the object
// crosses over as text.
Placement panelRecord(const QJsonObject &json)
{
    return Placement::fromJson(boost::json::parse(QJsonDocument(json).toJson().toStdString()));
}

} // namespace

// Qt Test runs init() and cleanup() around each test and around each row of a _data table, so no
// placements, panel or open dialog carry over from one row to the next. A slot ending in _data
// only fills the table for the test of the same name.
class TestFindPlacementsPanel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void resultsAndFilters();
    void noBookingData();
    void emptyYardReloads();
    void failedLoadIsNoEmptyYard();
    void scrollingShowsFiftyMore();
    void tileFacts_data();
    void tileFacts();
    void layoutByWidth_data();
    void layoutByWidth();
    void tapOpensTheInformation();
    void information_data();
    void information();
    void longTextsWrapInsideTheCard();

private:
    // Looked up at each call instead of kept in a member, so the test object holds no reference
    // that could outlast a fixture.
    YardMapController &map() { return YardMapController::to(); }
    void load(const QJsonArray &placements);
    FindPlacementsPanel *openPanel(int width = 1200, int height = 700);

    // Declared before m_panel, so that the panel also goes first when the members are destroyed in
    // reverse order, the same order cleanup() keeps.
    std::unique_ptr<AppFixture> m_app;
    std::unique_ptr<FindPlacementsPanel> m_panel;
};

void TestFindPlacementsPanel::initTestCase()
{
    // The expected texts hold clock times, such as 14:07Z shown as 02:07 PM. Without a fixed zone
    // they would depend on the machine the test runs on.
    setZone("UTC");
}

void TestFindPlacementsPanel::cleanupTestCase()
{
    setZone({});
}

void TestFindPlacementsPanel::init()
{
    m_app = std::make_unique<AppFixture>();
    // Has to be in place before load() refreshes the map. The tier limits, 3 for empty and 2 for
    // loaded, decide how many tiers the stack drawings in information_data() have: T3 to T1 for an
    // empty container, T2 and T1 for a loaded one.
    m_app->backend().on("GET", QStringLiteral("/spots"),
                        CannedReply::json(200, R"([{"bayNumber": 4, "numberOfRows": 4, "tierLimitEmpty": 3, "tierLimitLoaded": 2}])"));
}

void TestFindPlacementsPanel::cleanup()
{
    // The panel was built on the controller and goes first, then the open overlays, and the
    // application they lived in goes last.
    m_panel.reset();
    AppFixture::closeOverlays();
    m_app.reset();
}

void TestFindPlacementsPanel::load(const QJsonArray &placements)
{
    // The reply is set before the refresh that asks for it. Tests read the panel right after
    // load() without waiting, so they depend on runTask() coming back only once the refresh is
    // through.
    m_app->backend().on("GET", QStringLiteral("/placements"), CannedReply::json(200, panelData(placements)));
    runTask(map().refreshAll());
}

// The panel stays owned by m_panel: the returned pointer is good until cleanup() or the next
// openPanel(). The default width of 1200 gives the layout with rows and columns, which the tests
// reading cells by column number need.
FindPlacementsPanel *TestFindPlacementsPanel::openPanel(int width, int height)
{
    m_panel = std::make_unique<FindPlacementsPanel>(map());
    m_panel->resize(width, height);
    m_panel->show();
    return m_panel.get();
}

void TestFindPlacementsPanel::resultsAndFilters()
{
    // Given in the opposite order of their numbers, so that finding "b" in row 0 below shows that
    // the panel sorts and does not just keep the order of the reply.
    load({panelPlacement("a", "MSCU1000001"),
          panelPlacement("b", "ABCU2000002", {{"terminalDetails", QJsonObject{{"bookingNumber", "BK 77"}}},
                                              {"placementDate", "2025-03-05T14:07:00Z"}})});
    FindPlacementsPanel *panel = openPanel();
    QCOMPARE(panel->state(), QStringLiteral("list"));
    QCOMPARE(panel->title(), QStringLiteral("2 placements"));
    QCOMPARE(panel->subtitle(), QStringLiteral("EASTPIER"));
    QCOMPARE(panel->hint(), QStringLiteral("Tap a row for full details"));
    // Columns are addressed by index in the order layoutByWidth() lists their titles: 1 is SIZE, 4
    // BOOKING, 5 SHIPPING LINE and 6 PLACED. Row 0 is ABCU2000002 and row 1 is MSCU1000001.
    TableModel *model = panel->results()->tableModel();
    QCOMPARE(model->rowCount(), 2);
    // Sorted by number; what a placement lacks reads "—".
    QCOMPARE(model->cell(0, 4).text, QStringLiteral("BK 77"));
    QCOMPARE(model->cell(0, 6).text, QStringLiteral("05 Mar, 2025"));
    // Date and time share one cell: the date is its text and the time its detail.
    QCOMPARE(model->cell(0, 6).detail, QStringLiteral("02:07 PM"));
    // The placement names no size, and a missing size reads as 20 ft and not as a dash.
    QCOMPARE(model->cell(1, 1).text, QStringLiteral("20 ft"));
    QCOMPARE(model->cell(1, 4).text, QStringLiteral("—"));
    QCOMPARE(model->cell(1, 5).text, QStringLiteral("—"));
    QCOMPARE(model->cell(1, 6).text, QStringLiteral("—"));
    QVERIFY(!panel->clearFiltersButton()->isEnabled());
    QVERIFY(!panel->clearShown(panel->containerField()));

    QTest::keyClicks(panel->containerField(), QStringLiteral("abc"));
    // Lower case "abc" finds ABCU2000002, so case does not count. The title is compared without a
    // wait because the filter applies as the keys arrive.
    QCOMPARE(panel->title(), QStringLiteral("1 placement"));
    QCOMPARE(panel->hint(), QStringLiteral("Filtered — tap a row for details"));
    QVERIFY(panel->clearFiltersButton()->isEnabled());
    QVERIFY(panel->clearShown(panel->containerField()));

    QTest::keyClicks(panel->bookingField(), QStringLiteral("nope"));
    // Both filters have to match: "abc" still leaves ABCU2000002, but its booking "BK 77" does not
    // contain "nope". As a booking is known in this yard, the state is "empty" and not the
    // "no-booking-data" of noBookingData().
    QCOMPARE(panel->state(), QStringLiteral("empty"));
    QCOMPARE(panel->message(), QStringLiteral("No container in EASTPIER matches that filter."));

    tap(panel->clearFiltersButton());
    QCOMPARE(panel->containerField()->text(), QString());
    QCOMPARE(panel->bookingField()->text(), QString());
    QCOMPARE(panel->state(), QStringLiteral("list"));
    QCOMPARE(panel->title(), QStringLiteral("2 placements"));
    QVERIFY(!panel->clearFiltersButton()->isEnabled());

    // A filter typed again while "Clear filters" still fades out: it ends
    // shown, and drawn.
    QPushButton *clear = panel->clearFiltersButton();
    // The button is enabled or disabled at once, while its opacity follows through an animation.
    // The two are therefore checked apart, the opacity mostly after a wait.
    const auto *fade = qobject_cast<QGraphicsOpacityEffect *>(clear->graphicsEffect());
    QVERIFY(fade);
    // Counts the dark pixels where the button lies, grabbed from its window and not from the
    // button alone, so that the count tells what really appears there. An opacity of 1.0 by itself
    // would not prove that the button was painted.
    const auto inked = [clear] {
        const QImage picture = clear->window()->grab(QRect(clear->mapTo(clear->window(), QPoint()), clear->size())).toImage();
        int dark = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                dark += qGray(picture.pixel(x, y)) < 128;
        return dark;
    };
    QTest::keyClicks(panel->containerField(), QStringLiteral("BK"));
    // "BK" is in neither container number, which does not matter here: the button shows because a
    // filter is set, whether or not something matches.
    QTRY_COMPARE(fade->opacity(), 1.0);
    const int shownInk = inked();
    // Guards the comparison further down. If the button drew nothing at all, both counts would be
    // 0 and would agree.
    QVERIFY(shownInk > 20);
    // Selecting all and deleting empties the field, which starts the fade out. The next keys
    // follow without a wait, so the fade in has to take over from a fade out that has barely
    // begun.
    QTest::keyClick(panel->containerField(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(panel->containerField(), Qt::Key_Backspace);
    QTest::keyClicks(panel->containerField(), QStringLiteral("BK"));
    QVERIFY(clear->isEnabled());
    // Waiting for the opacity to reach 1.0 would not do, since it may still be 1.0 when the fade
    // out has only just started. Once no animation runs, the value read is the final one.
    const auto fading = [clear] {
        const auto animations = clear->findChildren<QAbstractAnimation *>();
        return std::any_of(animations.begin(), animations.end(),
                           [](const QAbstractAnimation *a) { return a->state() == QAbstractAnimation::Running; });
    };
    QTRY_VERIFY(!fading());
    QCOMPARE(fade->opacity(), 1.0);
    // The same count as before the interrupted fade means the button is painted in full again, not
    // just marked as opaque.
    QCOMPARE(inked(), shownInk);
    panel->containerField()->clear();
    // Emptying the field from code counts like typing: the button is disabled at once, and the
    // opacity reaches 0.0 when the animation has ended.
    QVERIFY(!clear->isEnabled());
    QTRY_VERIFY(!fading());
    QCOMPARE(fade->opacity(), 0.0);

    // Only blanks: the field's clear button shows, but it filters nothing.
    QTest::keyClicks(panel->bookingField(), QStringLiteral("   "));
    QVERIFY(panel->clearShown(panel->bookingField()));
    QVERIFY(!panel->clearFiltersButton()->isEnabled());
    // Taken literally, three blanks would match neither placement: "BK 77" holds a single blank
    // and the other has no booking. Both still being listed shows that the blanks are ignored.
    QCOMPARE(panel->title(), QStringLiteral("2 placements"));
}

void TestFindPlacementsPanel::noBookingData()
{
    // Neither placement carries terminalDetails, so a booking filter has nothing to compare with,
    // which is a different case from a booking that was not found.
    load({panelPlacement("a", "MSCU1000001"), panelPlacement("b", "MSCU1000002")});
    FindPlacementsPanel *panel = openPanel();
    QTest::keyClicks(panel->bookingField(), QStringLiteral("BK"));
    QCOMPARE(panel->state(), QStringLiteral("no-booking-data"));
    // The count is of the placements loaded in the yard, 2, and not of the 0 that pass the filter.
    QCOMPARE(panel->message(), QStringLiteral("None of the 2 placements in EASTPIER came back with Terminal details, so "
                                              "there is nothing to match a booking against.\nContainer number filtering "
                                              "still works."));

    // Once one placement carries a booking, a miss is a plain miss.
    map().realtime().onPlacementUpserted(panelRecord(
        panelPlacement("c", "MSCU1000003", {{"terminalDetails", QJsonObject{{"bookingNumber", "ZZ1"}}}})));
    // "BK" is still in the field and does not match the new booking "ZZ1", so the list stays empty
    // and only the reason changes. The wait allows for the realtime update reaching the panel
    // later.
    QTRY_COMPARE_WITH_TIMEOUT(panel->state(), QStringLiteral("empty"), kPanelWait);
}

void TestFindPlacementsPanel::emptyYardReloads()
{
    load({});
    FindPlacementsPanel *panel = openPanel();
    QCOMPARE(panel->state(), QStringLiteral("empty-yard"));
    QCOMPARE(panel->message(), QStringLiteral("No placements in EASTPIER"));

    // "Reload" asks again; while it loads, the placeholder stands in.
    const int before = int(m_app->backend().requestsTo(QStringLiteral("/placements")).size());
    CannedReply slow = CannedReply::json(200, panelData(panelMany(3)));
    // The delay keeps the reply out long enough for the "loading" state to be read straight after
    // the tap.
    slow.delayMs = 200;
    m_app->backend().on("GET", QStringLiteral("/placements"), slow);
    tap(panel->findChild<QPushButton *>(QStringLiteral("findPlacementsReload")));
    QCOMPARE(panel->state(), QStringLiteral("loading"));
    QTRY_COMPARE_WITH_TIMEOUT(panel->state(), QStringLiteral("list"), kPanelWait);
    QCOMPARE(panel->title(), QStringLiteral("3 placements"));
    QCOMPARE(int(m_app->backend().requestsTo(QStringLiteral("/placements")).size()), before + 1);
}

// A load of the placements that failed (also one of a time another
// section was shown, which told nothing then) is told as such, never as a
// yard without placements; "Try again" loads the map again.
void TestFindPlacementsPanel::failedLoadIsNoEmptyYard()
{
    m_app->backend().on("GET", QStringLiteral("/placements"), CannedReply::json(404, R"({"message": "no placements today"})"));
    runTask(map().refreshAll());
    // Opened only after the load has failed, so the panel has to take the failure from what the
    // controller keeps; it was not there to be told when it happened.
    FindPlacementsPanel *panel = openPanel();
    QCOMPARE(panel->state(), QStringLiteral("failed"));
    // The second line is the message from the body of the reply, with "Placements: " put before
    // it.
    QCOMPARE(panel->message(), QStringLiteral("The placements of EASTPIER could not be loaded\nPlacements: no placements today"));
    QVERIFY(!panel->message().contains(QLatin1String("No placements in")));

    // The good reply replaces the 404 before the tap, because "Try again" asks at once.
    m_app->backend().on("GET", QStringLiteral("/placements"), CannedReply::json(200, panelData(panelMany(2))));
    tap(panel->findChild<QPushButton *>(QStringLiteral("findPlacementsRetry")));
    QTRY_COMPARE_WITH_TIMEOUT(panel->state(), QStringLiteral("list"), kPanelWait);
    QCOMPARE(panel->title(), QStringLiteral("2 placements"));

    // Emptied and failed again: failed, not empty.
    m_app->backend().on("GET", QStringLiteral("/placements"), CannedReply::json(200, panelData({})));
    // A successful empty load comes first, so that the map holds no placements both before and
    // after the failure. Only the failed request then tells "failed" from "empty-yard".
    runTask(map().loadPlacements());
    QTRY_COMPARE_WITH_TIMEOUT(panel->state(), QStringLiteral("empty-yard"), kPanelWait);
    // This body has no message to quote, and the state must be "failed" all the same.
    m_app->backend().on("GET", QStringLiteral("/placements"), CannedReply::json(404, "{}"));
    runTask(map().loadPlacements());
    QTRY_COMPARE_WITH_TIMEOUT(panel->state(), QStringLiteral("failed"), kPanelWait);
}

void TestFindPlacementsPanel::scrollingShowsFiftyMore()
{
    // 120 makes two full windows and a remainder: the table shows 50, then 100, then 120 rows and
    // not 150.
    load(panelMany(120));
    FindPlacementsPanel *panel = openPanel();
    TableView *table = panel->results();
    QCOMPARE(panel->title(), QStringLiteral("120 placements"));
    QCOMPARE(panel->hint(), QStringLiteral("Showing 50 of 120"));
    QCOMPARE(table->tableModel()->rowCount(), 50);

    // The scroll bar has no range until the table is laid out. With a maximum of 0, setting the
    // value to the maximum would change nothing and load no rows.
    QTRY_VERIFY_WITH_TIMEOUT(table->verticalScrollBar()->maximum() > 0, kPanelWait);
    table->verticalScrollBar()->setValue(table->verticalScrollBar()->maximum());
    QCOMPARE(panel->hint(), QStringLiteral("Showing 100 of 120"));
    QCOMPARE(table->tableModel()->rowCount(), 100);
    // The rows above stay where they were.
    QVERIFY(table->verticalScrollBar()->value() > 0);
    // After the second 50 rows arrive, the bar still stands at the old end. The range has to grow
    // past it first, or the next setValue() would set the value it already has and no scrolling
    // would happen.
    QTRY_VERIFY_WITH_TIMEOUT(table->verticalScrollBar()->maximum() > table->verticalScrollBar()->value(), kPanelWait);
    table->verticalScrollBar()->setValue(table->verticalScrollBar()->maximum());
    QCOMPARE(table->tableModel()->rowCount(), 120);
    QCOMPARE(panel->hint(), QStringLiteral("Tap a row for full details"));

    // An edit shows the first 50 again.
    QTest::keyClicks(panel->containerField(), QStringLiteral("T"));
    // Each number starts with TCKU, so "T" keeps all 120 matches and only the window shrinks.
    // While rows are held back the hint gives the counts, even though a filter is set.
    QCOMPARE(table->tableModel()->rowCount(), 50);
    QCOMPARE(panel->hint(), QStringLiteral("Showing 50 of 120"));
}

void TestFindPlacementsPanel::tileFacts_data()
{
    // "extra" goes over the defaults of panelPlacement(), and "facts" is the line expected from
    // it. The order is date, booking, shipping line; a part that is missing leaves out its
    // separator too, so no facts at all give an empty string.
    QTest::addColumn<QJsonObject>("extra");
    QTest::addColumn<QString>("facts");

    QTest::newRow("none") << QJsonObject{} << QString();
    QTest::newRow("no date: no Placed fact")
        << QJsonObject{{"terminalDetails", QJsonObject{{"bookingNumber", "BK1"}, {"shippingLine", "ONE"}}}}
        << QStringLiteral("Bkg BK1  ·  ONE");
    QTest::newRow("all three") << QJsonObject{{"placementDate", "2025-03-05T14:07:00Z"},
                                              {"terminalDetails", QJsonObject{{"bookingNumber", "BK1"}, {"shippingLine", "ONE"}}}}
                               << QStringLiteral("Placed 05 Mar, 2025 - 02:07 PM  ·  Bkg BK1  ·  ONE");
    QTest::newRow("date and line") << QJsonObject{{"placementDate", "2025-03-05T14:07:00Z"},
                                                  {"terminalDetails", QJsonObject{{"shippingLine", "MSC"}}}}
                                   << QStringLiteral("Placed 05 Mar, 2025 - 02:07 PM  ·  MSC");
}

void TestFindPlacementsPanel::tileFacts()
{
    QFETCH(QJsonObject, extra);
    QFETCH(QString, facts);
    // The text comes from a free function on the record, so neither a loaded map nor a panel is
    // needed here.
    QCOMPARE(placementTileFacts(panelRecord(panelPlacement("x", "MSCU1000001", extra))), facts);
}

void TestFindPlacementsPanel::layoutByWidth_data()
{
    // The width is that of the panel. Rows and filter line switch at different widths: at 900 the
    // results are already tiles while the filters still fit on one line, so each needs its own
    // column in this table.
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("rows");
    QTest::addColumn<bool>("oneLine");

    QTest::newRow("wide: rows, one line") << 1200 << true << true;
    QTest::newRow("980 card: rows") << 980 << true << true;
    QTest::newRow("tablet: tiles, one line") << 900 << false << true;
    QTest::newRow("narrow: tiles, two lines") << 700 << false << false;
}

void TestFindPlacementsPanel::layoutByWidth()
{
    QFETCH(int, width);
    QFETCH(bool, rows);
    QFETCH(bool, oneLine);
    load(panelMany(3));
    FindPlacementsPanel *panel = openPanel(width);
    // The layout may settle only after the panel is shown, so the first check waits; the ones
    // after it read the same settled layout.
    QTRY_COMPARE_WITH_TIMEOUT(panel->isWide(), rows, kPanelWait);
    QCOMPARE(panel->filtersOnOneLine(), oneLine);
    const QList<TableColumn> &columns = panel->results()->tableModel()->columns();
    if (rows) {
        QStringList titles;
        for (const TableColumn &c : columns)
            titles << c.title;
        // The last column has no title, but it counts as a column.
        QCOMPARE(titles, (QStringList{"CONTAINER", "SIZE", "STATE", "LOCATION", "BOOKING", "SHIPPING LINE", "PLACED", ""}));
    } else {
        // As tiles, a placement is one cell of a single column, which is why tests that read cells
        // by column need the wide layout.
        QCOMPARE(columns.size(), 1);
    }
    // Whichever the layout, every cell of the identifying column shows whole.
    QVERIFY(!panel->results()->isCut(0, 0));
}

void TestFindPlacementsPanel::tapOpensTheInformation()
{
    // Loaded in reverse, so the row that is tapped and the placement that opens agree only if the
    // tap goes by the sorted order.
    load({panelPlacement("b", "ZZZU2000002"), panelPlacement("a", "ABCU1000001")});
    FindPlacementsPanel *panel = openPanel();
    TableView *table = panel->results();
    // The point to click is worked out from the row geometry, which is there only after the table
    // is shown and laid out.
    QTRY_VERIFY_WITH_TIMEOUT(table->isVisible() && table->rowHeight() > 0, kPanelWait);
    SnackbarLog snackbars;
    // The click goes to the viewport, where a Qt item view takes its mouse events. It hits the
    // booking column, not the number, which shows that a tap elsewhere in the row opens the
    // information too.
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, table->cellCentre(1, 4));
    QTRY_COMPARE_WITH_TIMEOUT(openDialogNames(), QStringList{QStringLiteral("placementInfoDialog")}, kPanelWait);
    auto *card = qobject_cast<PlacementInfoCard *>(openCard(QStringLiteral("placementInfoDialog")));
    QVERIFY(card);
    // Sorted: the second row is the later number.
    QCOMPARE(card->placement().containerNumber, QStringLiteral("ZZZU2000002"));

    // The number copies itself and says so.
    tap(card->findChild<QToolButton *>(QStringLiteral("placementInfoNumber")));
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("ZZZU2000002"));
    QTRY_VERIFY_WITH_TIMEOUT(snackbars.shown.contains(QStringLiteral("Success: ZZZU2000002 copied to clipboard")), kPanelWait);

    tap(card->findChild<QPushButton *>(QStringLiteral("placementInfoClose")));
    QTRY_VERIFY_WITH_TIMEOUT(openDialogNames().isEmpty(), kPanelWait);
}

void TestFindPlacementsPanel::information_data()
{
    // "own" is the placement whose information is shown and "others" share the yard with it. The
    // remaining columns are the texts expected on the card; an empty "stack" means that no drawing
    // is expected at all.
    QTest::addColumn<QJsonObject>("own");
    QTest::addColumn<QJsonArray>("others");
    QTest::addColumn<QStringList>("tags");
    QTest::addColumn<QStringList>("facts");
    QTest::addColumn<QStringList>("headings");
    QTest::addColumn<QStringList>("details");
    QTest::addColumn<QStringList>("weights");
    QTest::addColumn<QStringList>("timeline");
    QTest::addColumn<QString>("notes");
    QTest::addColumn<QStringList>("stack");

    const QString placed = QStringLiteral("05 Mar, 2025 - 02:07 PM");
    // The two headings found in each row of this table. CONTAINER, WEIGHTS and NOTES join them
    // only when there is something to put under them.
    const QStringList plainHeadings{"WHERE IT IS", "TIMELINE"};
    const QStringList stillHere{"Placed: " + placed, "Still in the yard: Not outgated yet"};

    // The helper leaves isInPosition true, so the action and the position disagree here: ON_TRUCK
    // decides, and the tag reads Outgated. The drawing lists the tiers from the top down and
    // shortens a number to its last four characters, OWNU0000001 to 0001.
    QTest::newRow("on a truck wins over in position")
        << panelPlacement("own", "OWNU0000001", {{"action", "ON_TRUCK"}, {"placementDate", "2025-03-05T14:07:00Z"},
                                                  {"outgateDate", "2025-03-06T09:30:00Z"}, {"containerSize", 40}})
        << QJsonArray{} << QStringList{"40 ft", "Empty", "Outgated"}
        << QStringList{"Yard: EASTPIER", "Placed: " + placed, "Access: Clear on top"} << plainHeadings << QStringList{}
        << QStringList{} << QStringList{"Placed: " + placed, "Outgated: 06 Mar, 2025 - 09:30 AM"} << QString()
        << QStringList{"T3 —", "T2 —", "T1 0001"};
    // Written out without panelPlacement(), because it must have neither bay nor position. With no
    // placementDate, createdAt supplies the "Placed" text.
    QTest::newRow("idle and not in position: on machine, no stack")
        << QJsonObject{{"_id", "m"}, {"containerNumber", "MACU1"}, {"yard", "EASTPIER"}, {"isInPosition", false},
                       {"createdAt", "2025-03-05T14:07:00"}}
        << QJsonArray{} << QStringList{"20 ft", "Empty", "On Machine"}
        << QStringList{"Yard: EASTPIER", "Placed: " + placed} << plainHeadings << QStringList{} << QStringList{}
        << stillHere << QString() << QStringList{};
    // A number shorter than four characters, "ABC", is drawn whole. The loaded container takes the
    // limit of 2, so there is no T3 here, and the entry in additionalBays brings the Oversized
    // tag.
    QTest::newRow("one container above, in operation, loaded, oversized")
        << panelPlacement("own", "OWNU0000001",
                          {{"action", "IN_OPERATION"}, {"stateDuringPlacement", "LOADED"},
                           {"additionalBays", QJsonArray{QJsonObject{{"bay", 5}, {"row", 1}, {"tier", 0}}}}})
        << QJsonArray{panelPlacement("o", "ABC", {{"position", QJsonObject{{"row", 1}, {"tier", 2}}}})}
        << QStringList{"20 ft", "Loaded", "In Operation", "Oversized"}
        << QStringList{"Yard: EASTPIER", "Placed: —", "Access: 1 container stacked above"} << plainHeadings
        << QStringList{} << QStringList{} << QStringList{"Placed: —", "Still in the yard: Not outgated yet"} << QString()
        << QStringList{"T2 ABC", "T1 0001"};
    // The limit for an empty container is 3, but the drawing grows to reach the container on tier
    // 5. Access counts containers and not tiers: T3 and T4 are vacant, so it says 2 above and not
    // 4.
    QTest::newRow("two above, drawn past the limit")
        << panelPlacement("own", "OWNU0000001")
        << QJsonArray{panelPlacement("o1", "AAAU0000002", {{"position", QJsonObject{{"row", 1}, {"tier", 2}}}}),
                      panelPlacement("o2", "BBBU0000003", {{"position", QJsonObject{{"row", 1}, {"tier", 5}}}})}
        << QStringList{"20 ft", "Empty", "In Yard"}
        << QStringList{"Yard: EASTPIER", "Placed: —", "Access: 2 containers stacked above"} << plainHeadings
        << QStringList{} << QStringList{} << QStringList{"Placed: —", "Still in the yard: Not outgated yet"} << QString()
        << QStringList{"T5 0003", "T4 —", "T3 —", "T2 0002", "T1 0001"};
    // One known weight brings up all three lines, with a dash for the unknown ones, while
    // CONTAINER lists only the lines that have a value. 12345.6789 is grouped by thousands and
    // rounded to three decimals, giving 12,345.679.
    QTest::newRow("terminal details with only a status, weights with only net, notes trimmed")
        << panelPlacement("own", "OWNU0000001",
                          {{"terminalDetails", QJsonObject{{"status", "Available"}, {"netWeight", 12345.6789}}},
                           {"notes", "   check seal  "}})
        << QJsonArray{} << QStringList{"20 ft", "Empty", "In Yard"}
        << QStringList{"Yard: EASTPIER", "Placed: —", "Access: Clear on top"}
        << QStringList{"WHERE IT IS", "CONTAINER", "WEIGHTS", "TIMELINE", "NOTES"} << QStringList{"Live Status: Available"}
        << QStringList{"TARE: —", "NET: 12,345.679", "MAX GROSS: —"}
        << QStringList{"Placed: —", "Still in the yard: Not outgated yet"} << QStringLiteral("check seal")
        << QStringList{"T3 —", "T2 —", "T1 0001"};
    // Notes of nothing but blanks count as no notes, so the NOTES heading is left out as well.
    // Without a weight, WEIGHTS is missing too.
    QTest::newRow("every container line, blank notes")
        << panelPlacement("own", "OWNU0000001",
                          {{"terminalDetails", QJsonObject{{"bookingNumber", "BK1"}, {"shippingLine", "Line A"},
                                                           {"status", "Gated"}, {"assignmentStatus", "Assigned"},
                                                           {"ingateReferenceNumber", "IG-9"}}},
                           {"notes", "   "}})
        << QJsonArray{} << QStringList{"20 ft", "Empty", "In Yard"}
        << QStringList{"Yard: EASTPIER", "Placed: —", "Access: Clear on top"}
        << QStringList{"WHERE IT IS", "CONTAINER", "TIMELINE"}
        << QStringList{"Booking: BK1", "Shipping Line: Line A", "Live Status: Gated", "Assignment: Assigned",
                       "Ingate Ref: IG-9"}
        << QStringList{} << QStringList{"Placed: —", "Still in the yard: Not outgated yet"} << QString()
        << QStringList{"T3 —", "T2 —", "T1 0001"};
    // Each move of its history is a stop of the timeline, with the slot it
    // went to and the note it was made with; the placement's own note stays
    // in NOTES.
    QTest::newRow("moves on the history, with their notes")
        << panelPlacement(
               "own", "OWNU0000001",
               {{"placementDate", "2025-03-05T14:07:00Z"},
                {"notes", "Seal checked"},
                {"history", QJsonArray{QJsonObject{{"action", "MOVED"}, {"reason", "SET_DOWN_SPOT"},
                                                   {"date", "2025-03-06T09:30:00Z"}, {"bayNumber", 4},
                                                   {"position", QJsonObject{{"row", 1}, {"tier", 1}}},
                                                   {"notes", "  Made room for a reefer "}},
                                       7, QJsonObject{{"action", "MOVED"}, {"position", "n/a"}}}}})
        << QJsonArray{} << QStringList{"20 ft", "Empty", "In Yard"}
        << QStringList{"Yard: EASTPIER", "Placed: " + placed, "Access: Clear on top"}
        << QStringList{"WHERE IT IS", "TIMELINE", "NOTES"} << QStringList{} << QStringList{}
        << QStringList{"Placed: " + placed,
                       QString::fromUtf8("Moved: 06 Mar, 2025 - 09:30 AM · to Bay 4 · Row 1 · Tier 1 — Made room for a reefer"),
                       QString::fromUtf8("Moved: —"), "Still in the yard: Not outgated yet"}
        << QStringLiteral("Seal checked") << QStringList{"T3 —", "T2 —", "T1 0001"};
    // The map knows bay 4 alone from init(). For bay 9 there is no stack to look at, so the Access
    // fact is left out and does not claim that the top is clear.
    QTest::newRow("a bay the map does not know: no stack, no access")
        << panelPlacement("own", "OWNU0000001", {{"bayNumber", 9}}) << QJsonArray{} << QStringList{"20 ft", "Empty", "In Yard"}
        << QStringList{"Yard: EASTPIER", "Placed: —"} << plainHeadings << QStringList{} << QStringList{}
        << QStringList{"Placed: —", "Still in the yard: Not outgated yet"} << QString() << QStringList{};
}

void TestFindPlacementsPanel::information()
{
    QFETCH(QJsonObject, own);
    QFETCH(QJsonArray, others);
    QFETCH(QStringList, tags);
    QFETCH(QStringList, facts);
    QFETCH(QStringList, headings);
    QFETCH(QStringList, details);
    QFETCH(QStringList, weights);
    QFETCH(QStringList, timeline);
    QFETCH(QString, notes);
    QFETCH(QStringList, stack);

    QJsonArray list = others;
    // A placement that is not in position is left out of the loaded yard and reaches the dialog
    // only as a record. A missing key counts as true.
    if (own.value(QStringLiteral("isInPosition")).toBool(true))
        list.append(own);
    load(list);
    // The test does not own the dialog. QPointer turns null if the dialog is deleted, so the check
    // below cannot pass on a stale pointer.
    QPointer<OverlayDialog> dialog = showPlacementInfoDialog(panelRecord(own));
    QVERIFY(dialog);
    auto *card = qobject_cast<PlacementInfoCard *>(dialog->card());
    QVERIFY(card);
    QCOMPARE(card->tags(), tags);
    QCOMPARE(card->facts(), facts);
    QCOMPARE(card->headings(), headings);
    QCOMPARE(card->details(), details);
    QCOMPARE(card->weights(), weights);
    QCOMPARE(card->timeline(), timeline);
    // Notes are optional on the card; absent ones are compared as an empty string, which is what
    // the table holds for them.
    QCOMPARE(card->notes().value_or(QString()), notes);
    if (stack.isEmpty()) {
        QVERIFY(!card->stackDrawing());
    } else {
        // QVERIFY leaves the test when it fails, so the two lines below are reached only with a
        // drawing to read.
        QVERIFY(card->stackDrawing());
        QCOMPARE(card->stackDrawing()->cellTexts(), stack);
        QCOMPARE(card->stackDrawing()->caption(), QStringLiteral("ROW 1"));
    }
    // The card keeps inside the window.
    QVERIFY(card->width() <= 560);
}

// A note or a detail without blanks, however long, wraps inside the card:
// the card is no wider than with short texts, and every text shows whole
// within it.
void TestFindPlacementsPanel::longTextsWrapInsideTheCard()
{
    // Id, number and slot are the same in both placements, so a difference in card width can come
    // only from the texts.
    const QJsonObject shortOne = panelPlacement("own", "OWNU0000001", {{"notes", "check seal"}});
    const QJsonObject longOne = panelPlacement(
        "own", "OWNU0000001",
        {{"notes", QString(400, QLatin1Char('X'))},
         {"terminalDetails", QJsonObject{{"bookingNumber", QStringLiteral("BK") + QString(150, QLatin1Char('7'))},
                                         {"status", QString(120, QLatin1Char('S'))}}}});
    load({longOne});
    // Wider than the 560 the card may take, so that the card's own limit is what holds its width.
    // The window has to be exposed before the cards inside it can become visible and get a real
    // size.
    m_app->window().resize(1280, 800);
    m_app->window().show();
    QVERIFY(QTest::qWaitForWindowExposed(&m_app->window()));
    QPointer<OverlayDialog> shortDialog = showPlacementInfoDialog(panelRecord(shortOne));
    QVERIFY(shortDialog);
    auto *shortCard = qobject_cast<PlacementInfoCard *>(shortDialog->card());
    QTRY_VERIFY_WITH_TIMEOUT(shortCard->isVisible(), kPanelWait);
    // Delivers the layout requests still waiting in the queue. Otherwise the width could be read
    // before the labels have been laid out.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    const int shortWidth = shortCard->width();
    // The first dialog has to be gone before the second opens, so that each card is measured as
    // the only one open.
    AppFixture::closeOverlays();
    QTRY_VERIFY_WITH_TIMEOUT(openDialogNames().isEmpty(), kPanelWait);

    QPointer<OverlayDialog> dialog = showPlacementInfoDialog(panelRecord(longOne));
    QVERIFY(dialog);
    auto *card = qobject_cast<PlacementInfoCard *>(dialog->card());
    QTRY_VERIFY_WITH_TIMEOUT(card->isVisible(), kPanelWait);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCOMPARE(card->width(), shortWidth);
    QVERIFY(card->width() <= 560);
    const QList<QLabel *> texts = card->findChildren<QLabel *>();
    int checked = 0;
    for (QLabel *label : texts) {
        const QString name = label->objectName();
        if (name != QLatin1String("placementInfoNotesText") && name != QLatin1String("placementInfoDetail"))
            continue;
        ++checked;
        // A label that cannot break its text asks for the full length of it as its minimum, which
        // for 400 letters is far more than half the card. A small minimum shows that the text may
        // wrap between its characters.
        QVERIFY2(label->minimumSizeHint().width() < card->width() / 2, qPrintable(name));
        // Inside the card, across and down, at the width it was given.
        const QPoint right = label->mapTo(card, QPoint(label->width(), 0));
        // The right edge is translated into the card's coordinates, since the label may sit inside
        // nested widgets with positions of their own.
        QVERIFY2(right.x() <= card->width(), qPrintable(name));
        // The height the wrapped text needs at this width must not exceed the height the label
        // got, or its last lines would be cut off.
        QVERIFY2(label->heightForWidth(label->width()) <= label->height(), qPrintable(name));
    }
    // One note and two details, booking and status. Without this count the loop would also pass if
    // it found no label by those names.
    QCOMPARE(checked, 3);
}

// Supplies main() with the application object that widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestFindPlacementsPanel)
#include "tst_find_placements_panel.moc"

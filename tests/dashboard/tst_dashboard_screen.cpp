// The Dashboard's parts: the rules of the schedule table and the panels,
// the table's two densities and row taps, each panel's failure beside the
// others' data, and the yard override.
#include "app_fixture.h"
#include "controller/load_stage.h"
#include "task_runner.h"

#include "config/settings.h"
#include "controller/dashboard/dashboard_controller.h"
#include "controller/location/location_controller.h"
#include "controller/profile/user_controller.h"
#include "services/dashboard/dashboard_service.h"
#include "view/dashboard/dashboard_screen.h"
#include "widgets/dashboard/called_not_assigned_widget.h"
#include "widgets/dashboard/dashboard_rules.h"
#include "widgets/theme.h"
#include "widgets/dashboard/schedule_eq.h"
#include "widgets/dashboard/third_party_check_widget.h"
#include "widgets/dashboard/version_info_widget.h"
#include "widgets/lists/card_grid_view.h"
#include "widgets/lists/list_panel.h"
#include "widgets/lists/refreshable_list.h"
#include "widgets/lists/table_view.h"
#include "widgets/lists/widget_card_delegate.h"
#include "widgets/overlays/overlay_manager.h"
#include "widgets/overlays/snackbar.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <boost/json/parse.hpp>

// RowAction travels inside QVariants here: as a column of rowRules_data, through QFETCH, and in
// the arguments QSignalSpy records for actionRequested. The macro specialises a template of Qt's
// own, so it stands outside every namespace and ahead of the first use.
Q_DECLARE_METATYPE(yard::dashboard_rules::RowAction)

using namespace yard;
using namespace yard::test;
namespace rules = yard::dashboard_rules;

namespace {

// Two requests: one with a done and a pending equipment, one with none.
const QByteArray kTwoRequests(R"({"success":true,"totalCount":2,"data":[)"
                              R"({"certifierEntity":"Bureau Nord","equipmentList":[)"
                              R"({"equipmentId":"e1","equipmentNumber":"MSCU1","inspectionStatus":"Completed"},)"
                              R"({"equipmentId":"e2","equipmentNumber":"MSCU2","inspectionStatus":"Pending"}]},)"
                              R"({"equipmentList":[]}]})");

// The titles of the request cards the panel paints.
QStringList titlesOf(ThirdPartyInspectionWidget *panel)
{
    // Walks the rows of the view's model, so the titles come in row order and an empty model gives
    // an empty list, which is what the "none" and "failed" cases compare with. Each row must have
    // a card that holds a title label, as neither is tested for null.
    QStringList titles;
    const auto *model = panel->panel()->view()->model();
    for (int row = 0; row < model->rowCount(); ++row)
        titles << panel->cards()->card(row)->findChild<QLabel *>(QStringLiteral("thirdPartyTitle"))->text();
    return titles;
}

// The `at`-th child named `name` of the card of request `row`.
QWidget *cardPart(ThirdPartyInspectionWidget *panel, int row, const QString &name, int at = 0)
{
    // The search goes through the card's whole object tree, so `at` counts the matches at any
    // depth: 0 and 1 are the first and second equipment rows. A missing card or too few matches
    // give null, not an index out of range.
    QWidget *card = panel->cards()->card(row);
    const auto parts = card ? card->findChildren<QWidget *>(name) : QList<QWidget *>();
    return at < parts.size() ? parts.at(at) : nullptr;
}

// The text of the label `name` in the card of request `row` (empty for
// another kind of widget).
QString labelIn(ThirdPartyInspectionWidget *panel, int row, const QString &name)
{
    // qobject_cast of null is null too, so a missing card, a missing part and a part that is no
    // label all end as an empty text. A comparison with the wanted text then fails instead of
    // crashing.
    auto *label = qobject_cast<QLabel *>(cardPart(panel, row, name));
    return label ? label->text() : QString();
}

// A click on the middle of a part of a request's card, where the panel
// paints it.
void tapCardPart(ThirdPartyInspectionWidget *panel, int row, const QString &name, int at = 0)
{
    // The click is sent to the view's viewport and not to the card widget, so it takes the way of
    // a real tap: the panel has to find out for itself which part of which card was hit. The
    // position is worked out at each call because opening a card moves the rows below it.
    QWidget *card = panel->cards()->card(row);
    QWidget *part = cardPart(panel, row, name, at);
    // A failed check here returns from this helper only. The test is marked as failed, but the
    // calling function goes on with its next line.
    QVERIFY(part);
    CardGridView *view = panel->panel()->view();
    const QRect rect = view->visualRect(view->model()->index(row, 0));
    // Adds two offsets: where the card is placed in the viewport and where the middle of the part
    // lies in the card. With a card placed at (8, 100) and a part centred on (150, 20), the click
    // lands on (158, 120). mapTo needs the card to be an ancestor of the part, which holds because
    // cardPart searched below it.
    const QPoint point = panel->cards()->placed(view->model()->index(row, 0), rect).topLeft() + part->mapTo(card, part->rect().center());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, point);
}

// Builds a schedule row from a JSON literal by the same fromJson that reads a whole day's rows.
// The literal must be valid JSON, as parse throws on anything else.
ScheduleListDashboard::Datum item(const char *json)
{
    return ScheduleListDashboard::Datum::fromJson(boost::json::parse(json));
}

} // namespace

// Qt Test runs init before and cleanup after each test function and each of its data rows, so no
// row depends on an earlier one. The tests feed the panels in two ways. Some put parsed data
// straight into the controller's load states through LoadStage. Others register a canned reply
// with the fixture's back end, press a panel's refresh button and wait until the load is no longer
// busy. The results are then read from child widgets found by object name, so renaming one of
// those breaks the tests.
class TestDashboardScreen : public QObject
{
    Q_OBJECT

    std::unique_ptr<AppFixture> m_app;
    // Asked for at each use instead of being kept in a member. init sees to it that the registry
    // holds a controller before a test gets here.
    DashboardController &controller() { return DashboardController::to(); }

private Q_SLOTS:
    void init()
    {
        // The variable has to be set before the reload, which picks it up. The override test
        // repeats this pair of calls with its own setting.
        qputenv("YARD_OVERRIDE_PASSWORD", "QUAYSIDEGATEX");
        Settings::reload();
        m_app = std::make_unique<AppFixture>();
        // The two controllers are added only when the registry has none, so one that is already
        // registered is not replaced.
        if (!Registry::instance().find<DashboardController>())
            Registry::instance().put(std::make_unique<DashboardController>());
        if (!Registry::instance().find<UserController>())
            Registry::instance().put(std::make_unique<UserController>());
        // The registry may still hold the controller that an earlier row filled, so its state is
        // reset before the next test builds a panel on it.
        controller().resetForSignOut();
    }
    void cleanup()
    {
        // Overlays are closed while the fixture still exists. The variable is removed and the
        // settings reloaded last, so the password does not reach beyond the test.
        AppFixture::closeOverlays();
        m_app.reset();
        qunsetenv("YARD_OVERRIDE_PASSWORD");
        Settings::reload();
    }

    void dateColourCountsWholeDaysTowardZero_data()
    {
        // The offset from the fixed "now", in hours; a negative one lies in the past.
        QTest::addColumn<qint64>("hours");
        QTest::addColumn<QColor>("colour");
        // Both 20 h rows come to day 0, since 20 / 24 cut toward zero is 0 on either side.
        // Rounding down instead would make -20 h day -1 and colour it red like the 30 h row, which
        // is day -1. 47 h is still day 1 and amber, and 72 h is day 3 and green.
        QTest::newRow("20 h ago") << qint64(-20) << yard::theme::orange600;
        QTest::newRow("20 h ahead") << qint64(20) << yard::theme::orange600;
        QTest::newRow("30 h ago") << qint64(-30) << yard::theme::red600;
        QTest::newRow("47 h ahead") << qint64(47) << yard::theme::amber600;
        QTest::newRow("72 h ahead") << qint64(72) << yard::theme::green600;
    }
    void dateColourCountsWholeDaysTowardZero()
    {
        QFETCH(qint64, hours);
        QFETCH(QColor, colour);
        // "Now" is a fixed noon handed to the rule, so the result does not depend on when the test
        // runs.
        const QDateTime now(QDate(2026, 3, 5), QTime(12, 0));
        QCOMPARE(rules::dateColor(now.addSecs(hours * 3600), now), colour);
        // A missing date has a colour of its own, grey, and is not taken for today.
        QCOMPARE(rules::dateColor(std::nullopt, now), yard::theme::grey700);
    }

    void rowRules_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("services");
        QTest::addColumn<rules::RowAction>("tap");
        // The lists of the two bookings, "Bag" and "Bag" with "Bulk", merge to "Bag, Bulk": a
        // service named twice appears once. When tags and labels are both required, a tap on the
        // row goes to the tags.
        QTest::newRow("both required, services merged")
            << QByteArray(R"({"isLabelRequired":true,"isTaggingRequired":true,"transloadBookings":[{"transloadServiceList":["Bag"]},{"transloadServiceList":["Bag","Bulk"]}]})")
            << QStringLiteral("Bag, Bulk") << rules::RowAction::Tags;
        // The one booking has an empty service list, so the text falls back to the row's own
        // transloadService.
        QTest::newRow("label only, own service")
            << QByteArray(R"({"isLabelRequired":true,"transloadService":"Bulk","transloadBookings":[{"transloadServiceList":[]}]})")
            << QStringLiteral("Bulk") << rules::RowAction::Labels;
        // An empty object is a valid row: no services text, and with nothing required a tap opens
        // the details.
        QTest::newRow("neither") << QByteArray(R"({})") << QString() << rules::RowAction::Details;
    }
    void rowRules()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, services);
        QFETCH(rules::RowAction, tap);
        const auto row = item(json.constData());
        QCOMPARE(rules::transloadServicesText(row), services);
        QCOMPARE(rules::rowTapAction(row), tap);
    }

    void statusAndInitials()
    {
        // The three colour rules are separate tables. "Loaded" is plain grey for statusColor but
        // green for detailsStatusColor, so one cannot stand in for another.
        QCOMPARE(rules::statusColor(QStringLiteral("active")), yard::theme::green600);
        QCOMPARE(rules::statusColor(QStringLiteral("Loaded")), yard::theme::grey700);
        QCOMPARE(rules::detailsStatusColor(QStringLiteral("Loaded")), yard::theme::green600);
        QCOMPARE(rules::tracingStatusColor(QStringLiteral("on hand")), yard::theme::green500);
        // Two or more words give the first letters of the first two, so the third word is dropped.
        // A single word gives its first two letters in upper case, or just one when it has no
        // more.
        QCOMPARE(rules::initials(QStringLiteral("Bureau Nordvik Cert")), QStringLiteral("BN"));
        QCOMPARE(rules::initials(QStringLiteral("qualis")), QStringLiteral("QU"));
        QCOMPARE(rules::initials(QStringLiteral("Q")), QStringLiteral("Q"));
        // Runs of whitespace split once; blanks only give "?".
        QCOMPARE(rules::initials(QStringLiteral("  Bureau   Nord ")), QStringLiteral("BN"));
        QCOMPARE(rules::initials(QStringLiteral("   ")), QStringLiteral("?"));
        QCOMPARE(rules::initials(std::nullopt), QStringLiteral("?"));
        // The hours on each side of a change: 11 is the last hour of the morning, 12 the first of
        // the afternoon and 17 the first of the evening.
        QCOMPARE(rules::greeting(11), QStringLiteral("Good Morning"));
        QCOMPARE(rules::greeting(12), QStringLiteral("Good Afternoon"));
        QCOMPARE(rules::greeting(17), QStringLiteral("Good Evening"));
        // Without a weightUnit the text falls back to KG.
        QCOMPARE(rules::cargoAmountText(item(R"({"cargo":[{"cargoAmount":40,"packageWeight":25}]})").cargo.front()),
                 QStringLiteral("40 x 25 KG"));
        // Without a packageWeight the "x" part is left out and the unit follows the amount
        // directly. The amount 20.0 is written as "20", with no decimals.
        QCOMPARE(rules::cargoAmountText(item(R"({"cargo":[{"cargoAmount":20.0,"weightUnit":"LB"}]})").cargo.front()),
                 QStringLiteral("20 LB"));
    }

    void tableHasFiveColumnsBelow800_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        // The two widths lie one pixel on each side of the step, so 800 itself already belongs to
        // the seven columns.
        QTest::newRow("799") << 799 << 5;
        QTest::newRow("800") << 800 << 7;
    }
    void tableHasFiveColumnsBelow800()
    {
        QFETCH(int, width);
        QFETCH(int, columns);
        // The day is in the controller before the widget is built, so the widget has to take up
        // data that is already there and not just later changes.
        LoadStage::set(controller().scheduleEquipment, ScheduleEquipmentDashboard::fromJson(
            boost::json::parse(R"({"data":[{"equipmentNumber":"A1","isLabelRequired":true}]})")));
        auto *widget = new ScheduleEquipmentWidget;
        auto *host = new QWidget;
        (new QVBoxLayout(host))->addWidget(widget);
        host->resize(width, 600);
        host->show();
        // The cell rectangles asked for below mean something only once the window has been shown
        // and laid out.
        QVERIFY(QTest::qWaitForWindowExposed(host));
        QCOMPARE(widget->model()->columnCount(), columns);

        // A tap outside the buttons runs the row's priority; "View" the details.
        QSignalSpy actions(widget, &ScheduleEquipmentWidget::actionRequested);
        // visualRect is in the coordinates of the table's viewport, and tapRow is given its point
        // in the same ones. The first cell has no buttons, so this tap takes the row's own action:
        // only the label is required, which makes it Labels.
        const QRect first = widget->table()->visualRect(widget->model()->index(0, 0));
        widget->tapRow(0, first.center());
        const QRect details = widget->table()->visualRect(widget->model()->index(0, columns - 1));
        // The buttons are worked out from the row and the rectangle of its last cell, as pairs of
        // an action and a box. The flag asks for the layout of the five-column table and must
        // match the column count, or the tap would aim at boxes laid out for the other one. The
        // front pair is "View".
        const auto buttons = scheduleButtons(widget->model()->item(0), details, columns == 5);
        widget->tapRow(0, buttons.front().second.center());
        // Exactly two signals, in the order of the taps: neither tap may send a second action.
        QCOMPARE(actions.size(), 2);
        QCOMPARE(actions[0][0].value<rules::RowAction>(), rules::RowAction::Labels);
        QCOMPARE(actions[1][0].value<rules::RowAction>(), rules::RowAction::Details);
        // The layout made the widget a child of the host, so this deletes both.
        delete host;
    }

    void scheduleColumnsFitTheirContent_data()
    {
        QTest::addColumn<int>("width");
        // When set, the table is first shown with a row that has no status, services or required
        // actions, and is given the full row afterwards.
        QTest::addColumn<bool>("afterPlainerDay");
        // The Dashboard of a 1024x700 window gives the table 823 px.
        QTest::newRow("the table of a 1024 px window") << 877 << false;
        QTest::newRow("the table of a 1280 px window") << 1100 << false;
        // The widths follow the rows the table holds now, not the ones it
        // was measured for before.
        QTest::newRow("after a day without chips or buttons") << 1100 << true;
    }
    // The status and service chips and the View, Tags and Labels buttons of
    // a row are seen whole, without scrolling sideways.
    void scheduleColumnsFitTheirContent()
    {
        QFETCH(int, width);
        QFETCH(bool, afterPlainerDay);
        // One row with everything that takes up room: a status, two services, and tags and labels
        // both required, so that all three buttons appear.
        const auto day = ScheduleEquipmentDashboard::fromJson(boost::json::parse(
            R"({"data":[{"equipmentNumber":"MSCU4829301","equipmentStatus":"COMPLETED","isTaggingRequired":true,
            "isLabelRequired":true,"equipmentType":"CONTAINER","line":"MSC","equipmentSize":"40HC",
            "availableDate":"2026-12-15T08:00:00","transloadBookings":[{"transloadServiceList":["Bag","Bulk"]}]}]})"));
        if (afterPlainerDay)
            LoadStage::set(controller().scheduleEquipment, ScheduleEquipmentDashboard::fromJson(
                boost::json::parse(R"({"data":[{"equipmentNumber":"U1","availableDate":"2026-12-15T08:00:00"}]})")));
        else
            LoadStage::set(controller().scheduleEquipment, day);
        auto *host = new QWidget;
        auto *widget = new ScheduleEquipmentWidget;
        (new QVBoxLayout(host))->addWidget(widget);
        host->resize(width, 600);
        host->show();
        QVERIFY(QTest::qWaitForWindowExposed(host));
        if (afterPlainerDay) {
            // The plain day must really be in the table before it is replaced. Otherwise the
            // widths would be measured just once and the case would prove nothing.
            QCOMPARE(widget->model()->rowCount(), 1);
            LoadStage::set(controller().scheduleEquipment, day);
            // The model already has the new row here, with no wait in between. What follows is
            // about the widths alone.
            QCOMPARE(widget->model()->item(0).equipmentStatus.value_or(QString()), QStringLiteral("COMPLETED"));
        }
        TableView *table = widget->table();
        // These widths are all above the compact limit, so the full table is the one under test,
        // and the false passed to scheduleButtons below fits it.
        QCOMPARE(widget->model()->columnCount(), 7);
        // A maximum of 0 means there is nothing to scroll to sideways. The check is retried
        // because the column widths may settle only after further events.
        QTRY_COMPARE(table->horizontalScrollBar()->maximum(), 0);
        const int last = widget->model()->columnCount() - 1;
        const QRect details = table->visualRect(widget->model()->index(0, last));
        const auto buttons = scheduleButtons(widget->model()->item(0), details, false);
        // The size is cast because QCOMPARE wants both sides to be of one type.
        QCOMPARE(buttons.size(), size_t(3));
        QCOMPARE(buttons.back().first, rules::RowAction::Labels);
        // Each box is held against both its cell and the viewport. A button could lie inside its
        // cell while the cell itself runs past the visible edge, and the other way round it could
        // be visible but spill into the next cell.
        for (const auto &[action, box] : buttons)
            QVERIFY2(details.contains(box) && table->viewport()->rect().contains(box),
                     qPrintable(QStringLiteral("button %1 at %2,%3 of a cell ending at %4")
                                    .arg(int(action)).arg(box.x()).arg(box.right()).arg(details.right())));
        delete host;
    }

    // The 1,000-row day on the UI thread: the model takes the rows and the
    // view paints one screenful.
    // Its time on the UI thread is measured by bench_dashboard.
    void thousandRowScheduleFillsTheTable()
    {
        // The rows differ only in their number, U0 to U999, and each has a status, a service and a
        // tag requirement, so painting them involves chips and buttons.
        boost::json::array rows;
        for (int i = 0; i < 1000; ++i)
            rows.push_back(boost::json::parse(QStringLiteral(R"({"equipmentNumber":"U%1","equipmentStatus":"ACTIVE","isTaggingRequired":true,"availableDate":"2026-03-05T08:00:00","transloadBookings":[{"transloadServiceList":["Bag"]}]})")
                                                  .arg(i).toStdString()));
        // The array is moved into the object, so `rows` must not be used after this.
        const auto day = ScheduleEquipmentDashboard::fromJson(boost::json::object{{"data", std::move(rows)}});
        auto *widget = new ScheduleEquipmentWidget;
        widget->resize(1200, 800);
        widget->show();
        QVERIFY(QTest::qWaitForWindowExposed(widget));
        // Set only after the window is up, so that the rows reach a table already on screen.
        LoadStage::set(controller().scheduleEquipment, day);
        // repaint paints before it returns, where update would only queue it. The painting is
        // therefore over before the widget is deleted.
        widget->table()->viewport()->repaint();
        QCOMPARE(widget->model()->rowCount(), 1000);
        delete widget;
    }

    void failedPanelShowsItsFailureBesideTheOthers()
    {
        // This panel gets its data before it is built, while the other one below fails after it is
        // built.
        LoadStage::set(controller().thirdPartyInspections, ThirdPartyInspectionResponse::fromJson(
            boost::json::parse(R"({"totalCount":1,"data":[{"certifierEntity":"Qualis"}]})")));
        auto *host = new QWidget;
        auto *layout = new QVBoxLayout(host);
        auto *called = new CalledNotAssignedWidget;
        auto *thirdParty = new ThirdPartyInspectionWidget;
        layout->addWidget(called);
        layout->addWidget(thirdParty);
        // Replays the end of a load. The failure is set first and the busy flag then goes up and
        // down, so the panel sees a load finish with its failure already in place.
        LoadStage::setFailure(controller().calledNotAssigned, QStringLiteral("Failed to load called equipment: Unknown error"));
        LoadStage::setBusy(controller().calledNotAssigned, true);
        LoadStage::setBusy(controller().calledNotAssigned, false);
        host->show();
        // Both panels name their failure line "panelFailure", so each is looked up from its own
        // panel. A search from the host could return the wrong one.
        auto *calledFailure = called->findChild<QLabel *>(QStringLiteral("panelFailure"));
        auto *thirdFailure = thirdParty->findChild<QLabel *>(QStringLiteral("panelFailure"));
        // isVisible is true only when every parent is shown as well, so these checks have to come
        // after host->show().
        QVERIFY(calledFailure->isVisible());
        QCOMPARE(calledFailure->text(), QStringLiteral("Failed to load called equipment: Unknown error"));
        QVERIFY(!thirdFailure->isVisible());
        // Nothing loaded: the failure, never "All Clear!".
        QVERIFY(called->findChild<QWidget *>(QStringLiteral("panelFailedView"))->isVisible());
        QVERIFY(!called->findChild<QWidget *>(QStringLiteral("pendingAllClear"))->isVisible());
        QCOMPARE(thirdParty->cards()->card(0)->findChild<QLabel *>(QStringLiteral("thirdPartyTitle"))->text(),
                 QStringLiteral("Qualis"));
        QCOMPARE(thirdParty->findChild<QLabel *>(QStringLiteral("thirdPartyCount"))->text(), QStringLiteral("1 inspections"));
        // The count still reads 0 beside the failure.
        QCOMPARE(called->findChild<QLabel *>(QStringLiteral("pendingCount"))->text(), QStringLiteral("0 equipment awaiting"));
        delete host;
    }

    // The Pending Instructions panel shows its loading page while a load
    // runs, one row per called equipment after it (lower rows below the
    // compact width), "All Clear!" for none and its failed page and failure
    // line when nothing came and the load failed; the rows come from the
    // back end's reply.
    void pendingPanelFollowsItsLoad_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("page");
        QTest::addColumn<int>("rows");
        // 0 for the cases without rows, where the loop over the rows never runs and the value is
        // not compared.
        QTest::addColumn<int>("rowHeight");
        // Each of the two entries lacks a field the other has, size or line, and both must still
        // become a row.
        const QByteArray two(R"({"success":true,"totalCount":2,"data":[)"
                             R"({"equipmentNumber":"TRLU1234567","equipmentSize":"40"},)"
                             R"({"equipmentNumber":"TRLU7654321","line":"MSK"}]})");
        // The same reply is used at two widths: rows are 64 high in a 1200 window and 56 in a 700
        // one.
        QTest::addRow("rows") << 200 << two << 1200 << QStringLiteral("cards") << QStringLiteral("pendingList") << 2
                              << 64;
        QTest::addRow("compact rows") << 200 << two << 700 << QStringLiteral("cards")
                                      << QStringLiteral("pendingList") << 2 << 56;
        QTest::addRow("none") << 200 << QByteArray(R"({"success":true,"totalCount":0,"data":[]})") << 1200
                              << QStringLiteral("empty") << QStringLiteral("pendingAllClear") << 0 << 0;
        QTest::addRow("failed") << 500 << QByteArray(R"({"success":false})") << 1200 << QStringLiteral("failed")
                                << QStringLiteral("panelFailedView") << 0 << 0;
    }
    void pendingPanelFollowsItsLoad()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(int, windowWidth);
        QFETCH(QString, state);
        QFETCH(QString, page);
        QFETCH(int, rows);
        QFETCH(int, rowHeight);
        // The reply must be registered before the refresh is pressed, as the request goes out from
        // there.
        m_app->backend().on("GET", DashboardService::kCalledNotAssignedPath, CannedReply::json(status, body));
        auto *called = new CalledNotAssignedWidget;
        // A failed check returns from the middle of the test, so the clean-up sits in a guard that
        // runs on each way out. Overlays are closed before the panel is deleted.
        const auto done = qScopeGuard([called] {
            AppFixture::closeOverlays();
            delete called;
        });
        called->resize(windowWidth, 420);
        called->show();
        QVERIFY(QTest::qWaitForWindowExposed(called));

        auto &load = controller().calledNotAssigned;
        // click() runs the handler before it returns. The reply needs the event loop, which does
        // not turn until QTRY_VERIFY, so the three checks in between are sure to see the panel
        // while it loads.
        called->findChild<QPushButton *>(QStringLiteral("pendingRefresh"))->click();
        QVERIFY(load.isBusy());
        QCOMPARE(called->panel()->state(), QStringLiteral("loading"));
        QVERIFY(called->findChild<QWidget *>(QStringLiteral("pendingLoading"))->isVisible());
        QTRY_VERIFY(!load.isBusy());

        QCOMPARE(called->panel()->state(), state);
        auto *shown = called->findChild<QWidget *>(page);
        QVERIFY(shown);
        QVERIFY(shown->isVisible());
        // The height is 300 on every page, loaded, empty or failed, so the panel does not jump
        // when its state changes.
        QCOMPARE(called->panel()->height(), 300);
        // The failure line tells a failed load over the failed page.
        QCOMPARE(called->findChild<QLabel *>(QStringLiteral("panelFailure"))->isVisible(), state == "failed");
        const auto *view = called->panel()->view();
        // After a failed load the model is empty, not left with rows from elsewhere.
        QCOMPARE(view->model()->rowCount(), rows);
        for (int row = 0; row < rows; ++row)
            QCOMPARE(view->visualRect(view->model()->index(row, 0)).height(), rowHeight);
        // Exactly one page may be visible. The others must exist as hidden widgets, since the
        // lookup result is used without a null test.
        for (const QString &other : {QStringLiteral("pendingLoading"), QStringLiteral("pendingAllClear"),
                                     QStringLiteral("panelFailedView"), QStringLiteral("pendingList")}) {
            if (other != page)
                QVERIFY2(!called->findChild<QWidget *>(other)->isVisible(), qPrintable(other));
        }
    }

    // The Third Party Inspections panel shows its loading page while a load
    // runs, one card per request after it, "All Caught Up!" for none and its
    // failed page when nothing came and the load failed; a refresh after
    // any of them shows the requests the back end has then.
    void thirdPartyPanelFollowsItsLoad_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QStringList>("titles");
        // The second request in the reply has no certifierEntity, so its card is titled "Unknown".
        QTest::addRow("requests") << 200 << kTwoRequests << QStringLiteral("cards")
                                  << QStringLiteral("thirdPartyCards")
                                  << QStringList{QStringLiteral("Bureau Nord"), QStringLiteral("Unknown")};
        QTest::addRow("none") << 200 << QByteArray(R"({"success":true,"totalCount":0,"data":[]})")
                              << QStringLiteral("empty") << QStringLiteral("thirdPartyAllCaughtUp") << QStringList();
        QTest::addRow("failed") << 500 << QByteArray(R"({"success":false})") << QStringLiteral("failed")
                                << QStringLiteral("panelFailedView") << QStringList();
        // A 200 reply whose body says success false counts as a failed load just like a 500.
        QTest::addRow("refused") << 200 << QByteArray(R"({"success":false})") << QStringLiteral("failed")
                                 << QStringLiteral("panelFailedView") << QStringList();
    }
    void thirdPartyPanelFollowsItsLoad()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, state);
        QFETCH(QString, page);
        QFETCH(QStringList, titles);
        m_app->backend().on("POST", DashboardService::kThirdPartyPath, CannedReply::json(status, body));
        auto *thirdParty = new ThirdPartyInspectionWidget;
        const auto done = qScopeGuard([thirdParty] {
            AppFixture::closeOverlays();
            delete thirdParty;
        });
        thirdParty->resize(600, 420);
        thirdParty->show();
        QVERIFY(QTest::qWaitForWindowExposed(thirdParty));
        const QStringList pages{QStringLiteral("thirdPartyLoading"), QStringLiteral("thirdPartyAllCaughtUp"),
                                QStringLiteral("panelFailedView"), QStringLiteral("thirdPartyCards")};
        // True only if all four pages exist and the named one alone is visible. A page that cannot
        // be found makes it false, so a renamed widget cannot pass as hidden.
        auto onlyShown = [thirdParty, &pages](const QString &shown) {
            for (const QString &name : pages) {
                auto *widget = thirdParty->findChild<QWidget *>(name);
                if (!widget || widget->isVisible() != (name == shown))
                    return false;
            }
            return true;
        };

        auto &load = controller().thirdPartyInspections;
        auto *refresh = thirdParty->findChild<QPushButton *>(QStringLiteral("thirdPartyRefresh"));
        refresh->click();
        // Seen straight after the click, before the event loop can bring the reply.
        QVERIFY(load.isBusy());
        QCOMPARE(thirdParty->panel()->state(), QStringLiteral("loading"));
        QVERIFY(onlyShown(QStringLiteral("thirdPartyLoading")));
        QTRY_VERIFY(!load.isBusy());

        QCOMPARE(thirdParty->panel()->state(), state);
        QVERIFY(onlyShown(page));
        QCOMPARE(thirdParty->panel()->height(), 300);
        // For the cases without requests both lists are empty, which also shows that the model has
        // no rows left.
        QCOMPARE(titlesOf(thirdParty), titles);
        QCOMPARE(thirdParty->findChild<QLabel *>(QStringLiteral("panelFailure"))->isVisible(), state == "failed");

        // Again, with the back end answering two requests: the panel shows
        // them and no failure.
        m_app->backend().on("POST", DashboardService::kThirdPartyPath, CannedReply::json(200, kTwoRequests));
        // The reply registered just above takes the place of the row's first one for the same
        // path. This second round starts from whichever page the row ended on: cards, empty or
        // failed.
        refresh->click();
        QCOMPARE(thirdParty->panel()->state(), QStringLiteral("loading"));
        QTRY_VERIFY(!load.isBusy());
        QCOMPARE(thirdParty->panel()->state(), QStringLiteral("cards"));
        QVERIFY(onlyShown(QStringLiteral("thirdPartyCards")));
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(titlesOf(thirdParty), (QStringList{QStringLiteral("Bureau Nord"), QStringLiteral("Unknown")}));
        QVERIFY(!thirdParty->findChild<QLabel *>(QStringLiteral("panelFailure"))->isVisible());
        QCOMPARE(thirdParty->findChild<QLabel *>(QStringLiteral("thirdPartyCount"))->text(),
                 QStringLiteral("2 inspections"));
    }

    // A request's card opens on a tap on its tile and shows its equipment;
    // a tap on a pending row opens that equipment's inspection, a tap on a
    // done row does nothing; the cards come closed when the requests load
    // again.
    void thirdPartyCardsOpenAndTapThrough()
    {
        m_app->backend().on("POST", DashboardService::kThirdPartyPath, CannedReply::json(200, kTwoRequests));
        auto *thirdParty = new ThirdPartyInspectionWidget;
        const auto done = qScopeGuard([thirdParty] {
            AppFixture::closeOverlays();
            delete thirdParty;
        });
        thirdParty->resize(600, 420);
        thirdParty->show();
        QVERIFY(QTest::qWaitForWindowExposed(thirdParty));
        auto &load = controller().thirdPartyInspections;
        auto *refresh = thirdParty->findChild<QPushButton *>(QStringLiteral("thirdPartyRefresh"));
        refresh->click();
        QTRY_VERIFY(!load.isBusy());
        QCOMPARE(thirdParty->panel()->state(), QStringLiteral("cards"));
        const auto *view = thirdParty->panel()->view();
        // Kept to show that opening the card makes the row taller and that closing it brings back
        // exactly the same height.
        const int closedHeight = view->visualRect(view->model()->index(0, 0)).height();
        // The equipment part exists in a closed card too and is just hidden, so the lookup must
        // not give null here.
        QVERIFY(!cardPart(thirdParty, 0, QStringLiteral("thirdPartyEquipment"))->isVisible());
        QCOMPARE(labelIn(thirdParty, 0, QStringLiteral("thirdPartyArrow")), QStringLiteral("expand_more"));
        // Of the two pieces of equipment in the first request one is Completed and one Pending, so
        // one is left to do.
        QCOMPARE(labelIn(thirdParty, 0, QStringLiteral("thirdPartyProgress")), QStringLiteral("1 pending"));

        // The tile opens the card; the second stays closed.
        tapCardPart(thirdParty, 0, QStringLiteral("thirdPartyToggle"));
        QVERIFY(thirdParty->isExpanded(0));
        QVERIFY(!thirdParty->isExpanded(1));
        QVERIFY(cardPart(thirdParty, 0, QStringLiteral("thirdPartyEquipment"))->isVisible());
        QCOMPARE(labelIn(thirdParty, 0, QStringLiteral("thirdPartyArrow")), QStringLiteral("expand_less"));
        // The view's row has to grow with the card, or the equipment would be cut off.
        QVERIFY(view->visualRect(view->model()->index(0, 0)).height() > closedHeight);
        QVERIFY(!cardPart(thirdParty, 1, QStringLiteral("thirdPartyEquipment"))->isVisible());

        // The done row (the first) opens nothing; the pending one opens its
        // inspection.
        tapCardPart(thirdParty, 0, QStringLiteral("thirdPartyEquipmentRow"), 0);
        // Checked before the pending row is tapped, so that a dialog wrongly opened by the done
        // row is not mistaken for the right one.
        QVERIFY(OverlayManager::instance().openDialogs().isEmpty());
        tapCardPart(thirdParty, 0, QStringLiteral("thirdPartyEquipmentRow"), 1);
        QCOMPARE(OverlayManager::instance().openDialogs().size(), 1);
        QWidget *dialog = nullptr;
        // The dialog is not a child of the panel, so the search goes through the application's
        // top-level widgets. The assignment inside the condition is meant: it keeps the first
        // match and ends the loop.
        for (QWidget *top : QApplication::topLevelWidgets())
            if ((dialog = top->findChild<QWidget *>(QStringLiteral("completeThirdPartyDialog"))))
                break;
        QVERIFY(dialog);
        // MSCU2 is the pending one, which proves that the tap reached the second equipment row and
        // not just any row of the card.
        QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("thirdPartyCheckValue"))->text(),
                 QStringLiteral("MSCU2"));
        AppFixture::closeOverlays();

        // The tile closes the card again.
        tapCardPart(thirdParty, 0, QStringLiteral("thirdPartyToggle"));
        QVERIFY(!thirdParty->isExpanded(0));
        QVERIFY(!cardPart(thirdParty, 0, QStringLiteral("thirdPartyEquipment"))->isVisible());
        QCOMPARE(view->visualRect(view->model()->index(0, 0)).height(), closedHeight);

        // Open, then loaded again: closed.
        tapCardPart(thirdParty, 1, QStringLiteral("thirdPartyToggle"));
        QVERIFY(thirdParty->isExpanded(1));
        QVERIFY(cardPart(thirdParty, 1, QStringLiteral("thirdPartyEquipment"))->isVisible());
        // The back end still gives the same reply, so the card closes because of the load itself
        // and not because the requests changed.
        refresh->click();
        QTRY_VERIFY(!load.isBusy());
        QVERIFY(!thirdParty->isExpanded(1));
        QVERIFY(!cardPart(thirdParty, 1, QStringLiteral("thirdPartyEquipment"))->isVisible());
    }

    // A refresh the operator starts from a panel and that fails tells the
    // panel's refreshFailed the load's failure (the screen shows it).
    void refreshThatFailsTellsItsFailure_data()
    {
        // Stands for the panel: 0 schedule, 1 pending instructions, 2 third party. The two
        // selections in the test, of the widget and of its load state, must keep to the same
        // numbers.
        QTest::addColumn<int>("panel");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QString>("button");
        QTest::addRow("schedule") << 0 << QByteArray("POST") << QByteArray(DashboardService::kSchedulePath)
                                  << QStringLiteral("scheduleRefresh");
        QTest::addRow("pending instructions") << 1 << QByteArray("GET")
                                              << QByteArray(DashboardService::kCalledNotAssignedPath)
                                              << QStringLiteral("pendingRefresh");
        QTest::addRow("third party") << 2 << QByteArray("POST") << QByteArray(DashboardService::kThirdPartyPath)
                                     << QStringLiteral("thirdPartyRefresh");
    }
    void refreshThatFailsTellsItsFailure()
    {
        QFETCH(int, panel);
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, path);
        QFETCH(QString, button);
        m_app->backend().on(method, path, CannedReply::json(500, QByteArray(R"({"success":false})")));
        // The three panels have different types, so each pointer is cast to QWidget to give the
        // conditional expression one common type.
        QWidget *widget = panel == 0   ? static_cast<QWidget *>(new ScheduleEquipmentWidget)
                          : panel == 1 ? static_cast<QWidget *>(new CalledNotAssignedWidget)
                                       : static_cast<QWidget *>(new ThirdPartyInspectionWidget);
        // The signal is named by text because the variable is a plain QWidget, which has no
        // refreshFailed to point at. The name is looked up at run time, so a changed signature
        // shows up as a failing test and not as a build error.
        QSignalSpy failed(widget, SIGNAL(refreshFailed(QString)));
        widget->show();
        auto *refresh = widget->findChild<QPushButton *>(button);
        QVERIFY(refresh);
        refresh->click();
        QTRY_COMPARE(failed.count(), 1);
        const LoadState &load = panel == 0   ? static_cast<const LoadState &>(controller().scheduleEquipment)
                                : panel == 1 ? static_cast<const LoadState &>(controller().calledNotAssigned)
                                             : static_cast<const LoadState &>(controller().thirdPartyInspections);
        // Checked first, because two empty texts would also compare as equal below.
        QVERIFY(!load.failure().isEmpty());
        QCOMPARE(failed.first().first().toString(), load.failure());
        AppFixture::closeOverlays();
        delete widget;
    }

    // The greeting follows the clock while the screen stays open.
    void greetingFollowsTheClock_data()
    {
        QTest::addColumn<QDateTime>("before");
        QTest::addColumn<QDateTime>("after");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("then");
        const QDate day(2026, 12, 15);
        // The first time is 50 ms before the hour and the second 10 ms after it, so a screen that
        // waits for the change by the clock it was given has only a moment to wait.
        QTest::newRow("noon") << QDateTime(day, QTime(11, 59, 59, 950)) << QDateTime(day, QTime(12, 0, 0, 10))
                              << QStringLiteral("Good Morning") << QStringLiteral("Good Afternoon");
        QTest::newRow("five") << QDateTime(day, QTime(16, 59, 59, 950)) << QDateTime(day, QTime(17, 0, 0, 10))
                              << QStringLiteral("Good Afternoon") << QStringLiteral("Good Evening");
        // The date changes along with the hour here, and hour 0 already counts as morning.
        QTest::newRow("midnight") << QDateTime(day, QTime(23, 59, 59, 950))
                                  << QDateTime(day.addDays(1), QTime(0, 0, 0, 10)) << QStringLiteral("Good Evening")
                                  << QStringLiteral("Good Morning");
    }
    void greetingFollowsTheClock()
    {
        QFETCH(QDateTime, before);
        QFETCH(QDateTime, after);
        QFETCH(QString, first);
        QFETCH(QString, then);
        QDateTime now = before;
        // The clock reads `now` by reference, so assigning to it later moves the time the screen
        // sees.
        DashboardScreen::clock = [&now] { return now; };
        // The order of the locals matters. They are destroyed in reverse: the screen goes first
        // while its clock still works, then the real clock is put back, and only then does `now`
        // end. The clock is shared by all screens, so without this later ones would read a
        // variable that is gone.
        const auto restore = qScopeGuard([] { DashboardScreen::clock = [] { return QDateTime::currentDateTime(); }; });
        DashboardScreen screen;
        QCOMPARE(screen.greetingText(), first);
        // Nothing tells the screen that the time has moved. It has to read the clock again by
        // itself while QTRY_COMPARE keeps the event loop running.
        now = after;
        QTRY_COMPARE(screen.greetingText(), then);
    }

    // Only a pull refreshes the dashboard: the wheel scrolling on past the
    // top does not.
    void wheelPastTheTopDoesNotRefresh()
    {
        DashboardScreen screen;
        screen.resize(1280, 800);
        // Scroll areas take wheel events on their viewport, so the events are sent there.
        QWidget *viewport = screen.list()->viewport();
        const QPoint at(viewport->width() / 2, 20);
        // Each event is one upward notch of 120 on a list that starts at its top, so all twenty
        // push past the end. NoScrollPhase marks them as a mouse wheel and not as a touchpad
        // gesture.
        for (int i = 0; i < 20; ++i) {
            QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(viewport, &wheel);
        }
        QVERIFY(!screen.list()->isRefreshing());
        // No request at all has gone out, so neither the wheel nor building the screen starts a
        // load.
        QCOMPARE(m_app->backend().requests().size(), 0);
    }

    void overridePasswordGatesTheYardPicker_data()
    {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("typed");
        // The error the dialog is to show. An empty one means that the password is accepted and
        // the picker opens.
        QTest::addColumn<QString>("message");
        const QString password = QStringLiteral("QUAYSIDEGATEX");
        const QString notConfigured = QStringLiteral("The yard override is not configured on this device");
        QTest::newRow("empty") << password << QString() << QStringLiteral("Password is required");
        // The comparison is exact: neither a difference in case nor a blank at the end is
        // forgiven.
        QTest::newRow("lower case") << password << QStringLiteral("quaysidegatex") << QStringLiteral("Incorrect password");
        QTest::newRow("trailing blank") << password << QStringLiteral("QUAYSIDEGATEX ")
                                        << QStringLiteral("Incorrect password");
        QTest::newRow("right") << password << QStringLiteral("QUAYSIDEGATEX") << QString();
        // An empty setting turns the override off and says so.
        QTest::newRow("not configured") << QString() << QStringLiteral("QUAYSIDEGATEX") << notConfigured;
        QTest::newRow("not configured, any text") << QString() << QStringLiteral("anything") << notConfigured;
        // An empty entry is reported before the missing setting, so this row reads "Password is
        // required" and not the message of the two rows above.
        QTest::newRow("not configured, nothing typed") << QString() << QString() << QStringLiteral("Password is required");
    }
    void overridePasswordGatesTheYardPicker()
    {
        QFETCH(QString, setting);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        // Replaces the password init has set. cleanup removes the variable again, so the change
        // ends with this row.
        qputenv("YARD_OVERRIDE_PASSWORD", setting.toUtf8());
        Settings::reload();
        // The bar of the change stays 3 s where the others stay 5 s.
        OverlayManager::instance().setSnackbarDurationMs(5000);
        // Started before the first change of yard, so a bar shown by that change would be in the
        // log as well.
        SnackbarLog snackbars;
        // Start from another yard than the one picked below, so that picking BAYSIDE is a real
        // change.
        LocationController::to().changeSelectedLocation(QStringLiteral("EASTPIER"));
        VersionInfoWidget bar;
        bar._showLocationPasswordDialog();
        QWidget *dialog = openCard(QStringLiteral("yardPasswordDialog"));
        QVERIFY(dialog);
        auto *field = dialog->findChild<QLineEdit *>(QStringLiteral("yardPasswordField"));
        // What is typed must not be readable on the screen.
        QCOMPARE(field->echoMode(), QLineEdit::Password);
        field->setText(typed);
        dialog->findChild<QPushButton *>(QStringLiteral("yardPasswordVerify"))->click();
        // A refused password leaves the dialog with its error and does not open the picker, so the
        // rest of the test applies to the accepted row alone.
        if (!message.isEmpty()) {
            QCOMPARE(dialog->findChild<QLabel *>(QStringLiteral("yardPasswordError"))->text(), message);
            QVERIFY(!openCard(QStringLiteral("yardPickerDialog")));
            return;
        }
        // Retried because the picker may come up only after the password dialog's click has been
        // handled.
        QTRY_VERIFY(openCard(QStringLiteral("yardPickerDialog")));
        QWidget *picker = openCard(QStringLiteral("yardPickerDialog"));
        QPushButton *bayside = nullptr;
        // The options are told apart by their text alone, so the picker must offer a button that
        // reads exactly BAYSIDE.
        for (auto *option : picker->findChildren<QPushButton *>())
            if (option->text() == QStringLiteral("BAYSIDE"))
                bayside = option;
        QVERIFY(bayside);
        bayside->click();
        QCOMPARE(LocationController::to().currentLocation.value(), QStringLiteral("BAYSIDE"));
        // The whole list is compared: exactly one bar, so the earlier switch to EASTPIER showed
        // none.
        QTRY_COMPARE(snackbars.shown,
                     QStringList{QStringLiteral("Location Changed: Yard location has been updated to BAYSIDE")});
        QTRY_VERIFY(OverlayManager::instance().currentSnackbar());
        // The general duration was set to 5000 above, so 3000 can only come from the bar's own
        // setting.
        QCOMPARE(OverlayManager::instance().currentSnackbar()->presentedMs(), 3000);
    }
};

// Supplies main with an application object and runs every private slot of the class except init,
// cleanup and the _data functions, which it calls around them. The class is declared in a source
// file, so its moc output has to be included below.
QTEST_MAIN(TestDashboardScreen)
#include "tst_dashboard_screen.moc"

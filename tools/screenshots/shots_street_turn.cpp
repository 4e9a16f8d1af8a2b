// The street-turn requests on the stand-in's sample data: the screen the
// Yard section's "Street Turn" button pushes, and the confirm dialog of an
// empty container with its weights typed.

#include "controller/load_stage.h"
#include "shots.h"
#include "shots_standin.h"

#include "app/calvoro_sidebar.h"
#include "controller/sidebar/sidebar_controller.h"
#include "controller/street_turn/street_turn_controller.h"
#include "utils/json.h"
#include "utils/json_values.h"
#include "view/street_turn/street_turn_request_screen.h"
#include "widgets/overlays/overlay_manager.h"
#include "widgets/sidebar/collapsible_sidebar/collapsible_item_widget.h"
#include "widgets/sidebar/collapsible_sidebar/collapsible_sidebar.h"
#include "widgets/street_turn/confirm_street_turn_dialog.h"
#include "widgets/street_turn/street_turn_card_delegate.h"
#include "widgets/lists/card_grid_view.h"
#include "widgets/lists/list_panel.h"
#include "utils/clock.h"
#include "utils/launch.h"

#include "standin/standin_server.h"
#include "standin/street_turn_data.h"

#include <QLabel>
#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>

#include <memory>

namespace yard::screenshots {

namespace {

constexpr int kStreetTurnYardIndex = 2;

// The stand-in whose data the shots show (never asked over the network).
standin::StandinServer *streetTurnSample()
{
    static std::unique_ptr<standin::StandinServer> server = makeShotsStandin();
    return server.get();
}

// The first page of the unconfirmed requests, counted over all of them.
StreetTurnPage streetTurnShotsFirstPage()
{
    const boost::json::array all = standin::unconfirmedStreetTurnRequests(*streetTurnSample());
    boost::json::array rows;
    for (std::size_t i = 0; i < all.size() && i < std::size_t(StreetTurnController::kPageSize); ++i)
        rows.push_back(all[i]);
    return StreetTurnPage::fromJson(
        boost::json::object{{"success", true}, {"totalCount", std::int64_t(all.size())}, {"data", rows}});
}

void showStreetTurns()
{
    CalvoroSidebar *shell = openShell();
    if (!shell)
        return;
    // As the operator gets there: the Yard section, then its "Street Turn"
    // button.
    tap(shell->sidebar()->entryRow(kStreetTurnYardIndex));
    settle(200);
    closeOverlays();
    QWidget *button = nullptr;
    for (QLabel *label : shell->findChildren<QLabel *>(QStringLiteral("headerButtonLabel")))
        if (label->text() == QLatin1String("Street Turn") && label->isVisible())
            button = label->parentWidget();
    if (button)
        tap(button);
    else
        SidebarController::to().pushScreen([](QWidget *parent) { return new StreetTurnRequestScreen(parent); });
    settle(300); // its own load fails here for want of a server
    closeOverlays();
    StreetTurnController &c = StreetTurnController::to();
    LoadStage::drop(c.requests);
    LoadStage::setModel(c.requests, streetTurnShotsFirstPage());
    settle(300);
}

const RegisterShots YARD_SHOTS_REGISTRATION({
    {QStringLiteral("street_turn_requests"), [] { showStreetTurns(); }},
    {QStringLiteral("street_turn_confirm"),
     [] {
         showStreetTurns();
         const auto &rows = StreetTurnController::to().requests.rows();
         for (const StreetTurnRequest &request : rows) {
             if (StreetTurnController::refusalOf(request) || !request.equipmentId)
                 continue;
             ConfirmStreetTurnDialog *dialog = confirmStreetTurn(request);
             if (!dialog)
                 break;
             dialog->maxGrossWeightField()->setText(QStringLiteral("30480"));
             dialog->tareWeightField()->setText(QStringLiteral("3750.5"));
             break;
         }
         settle(400);
     }},
    {QStringLiteral("street_turn_refused"),
     [] {
         // "Confirm Street Turn" on a loaded container: the card's button in
         // its failed face, once the popup that said why was closed.
         showStreetTurns();
         auto *screen = window().findChild<StreetTurnRequestScreen *>();
         const auto &rows = StreetTurnController::to().requests.rows();
         for (std::size_t i = 0; screen && i < rows.size(); ++i) {
             if (!StreetTurnController::refusalOf(rows[i]))
                 continue;
             CardGridView *view = screen->panel()->view();
             const QRect card = view->visualRect(view->model()->index(int(i), 0));
             const QPoint at = StreetTurnCardDelegate::confirmButtonRect(card).center();
             const QPointF global = view->viewport()->mapToGlobal(QPointF(at));
             QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), global, Qt::LeftButton, Qt::LeftButton, {});
             QApplication::sendEvent(view->viewport(), &press);
             QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), global, Qt::LeftButton, {}, {});
             QApplication::sendEvent(view->viewport(), &release);
             break;
         }
         settle(400);
         closeOverlays();
         settle(400);
     }},
    {QStringLiteral("street_turn_date_picker"),
     [] {
         showStreetTurns();
         launch([]() -> QCoro::Task<void> {
             auto picking = pickStreetTurnDateTime(Clock::now());
             co_await std::move(picking);
         }(), QStringLiteral("street turn date shot"));
         settle(400);
     }},
});

} // namespace

} // namespace yard::screenshots

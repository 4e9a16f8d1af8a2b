// Sign-in, the placeholder home and the application-wide popups.
#include "shots.h"

#include "net/api_error.h"
#include "config/local_storage.h"
#include "view/app/route_decision_view.h"
#include "view/auth/login_failure_alert.h"
#include "widgets/overlays/popups.h"
#include "widgets/navigation/navigator.h"

#include <QLineEdit>
#include <QPushButton>

namespace yard::screenshots {

namespace {

// No request is sent: the request and the 500 reply are filled in by hand, and
// ApiError::fromResponse turns them into the error that the dialog shot shows.
ApiError sampleApiError()
{
    HttpRequest request;
    request.method = "POST";
    request.path = QStringLiteral("/Equipment/GetTaskListInboundEquipment");
    HttpReply reply;
    reply.status = 500;
    reply.body = R"({"errors":["The pallet list could not be read."],"traceId":"0HN7QK2J1B4R9"})";
    return ApiError::fromResponse(request, reply);
}

// Each entry pairs a shot name with the code that sets its scene. The list is built along with the
// program's globals, so the widget work stays inside the lambdas and runs only when a shot is
// asked for.
const RegisterShots YARD_SHOTS_REGISTRATION({
    {"route_decision", [] { Navigator::instance().setHome(new RouteDecisionView()); }},
    {"login", [] { showRoute("/login"); }},
    {"login_filled", [] {
         // The route is shown first because the fields are looked up on the current screen. They
         // are found by object name, so a rename there needs the same change here.
         showRoute("/login");
         auto *screen = Navigator::instance().currentScreen();
         screen->findChild<QLineEdit *>("userNameField")->setText(QStringLiteral("dana.reyes@eastpier.yard"));
         screen->findChild<QLineEdit *>("passwordField")->setText(QStringLiteral("password"));
     }},
    {"login_invalid", [] {
         showRoute("/login");
         // Nothing is typed before the click, so the shot shows how the form answers a bare
         // sign-in.
         Navigator::instance().currentScreen()->findChild<QPushButton *>("signInButton")->click();
     }},
    {"login_failure_alert", [] {
         showRoute("/login");
         // Title, message and steps are all given here, so no sign-in is attempted. The last step
         // goes through fromUtf8 because its cross mark is not ASCII.
         showLoginFailureAlert(QStringLiteral("Login Failed"), QStringLiteral("Invalid login credentials."),
                               {QStringLiteral("[Step 1] Sending request to https://api.eastpier.yard.example/Auth/Login"),
                                QStringLiteral("[Step 2] Normalizing response..."),
                                QString::fromUtf8("[Step 3b] ❌ Backend returned success=false: Invalid login credentials.")});
     }},
    {"forget_password", [] { showRoute("/reset_password"); }},
    {"home_placeholder", [] {
         User user;
         user.firstName = QStringLiteral("Dana");
         user.lastName = QStringLiteral("Reyes");
         // The user is saved and the save awaited before the home route opens, so the name is
         // already stored when that screen is built.
         awaitTask(LocalStorage::saveUserInfo(user));
         showRoute("/home");
     }},
    {"error_popup", [] {
         showRoute("/login");
         showErrorSnackBar(QStringLiteral("Unauthorized! Please login again."));
     }},
    {"snackbar_success", [] {
         showRoute("/login");
         showSuccessSnackbar(QStringLiteral("We hope to see you soon!"));
     }},
    {"snackbar_warning", [] {
         showRoute("/login");
         showWarningSnackBar(QStringLiteral("Select a booking first."));
     }},
    {"snackbar_loading", [] {
         showRoute("/login");
         showLoadingSnackbar();
     }},
    {"api_error_dialog", [] {
         showRoute("/login");
         showApiErrorDialog(sampleApiError());
     }},
});

} // namespace
} // namespace yard::screenshots

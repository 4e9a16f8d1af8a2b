// The main shell after sign-in: the sidebar collapsed and expanded, a
// section, the operator's profile and the sign-out confirmation.
#include "shots.h"

#include "config/local_storage.h"
#include "routes/navigator.h"
#include "view/profile/profile_screen.h"
#include "widgets/sidebar/calvoro_sidebar.h"
#include "widgets/sidebar/collapsible_sidebar/collapsible_item_widget.h"
#include "widgets/sidebar/collapsible_sidebar/collapsible_sidebar.h"

#include <QApplication>
#include <QMouseEvent>

namespace yard::screenshots {

namespace {

constexpr int kProfileIndex = 10;
constexpr int kYardIndex = 2;

User sampleOperator()
{
    User user;
    user.username = QStringLiteral("dana.reyes");
    user.firstName = QStringLiteral("Dana");
    user.lastName = QStringLiteral("Reyes");
    user.email = QStringLiteral("dana.reyes@eastpier.yard.example");
    user.phoneNumber = QStringLiteral("+1 (555) 010-4471");
    user.pid = JsonNumber::whole(10482);
    user.role = QStringLiteral("Supervisor");
    user.jobTitle = QStringLiteral("Yard Supervisor");
    user.department = QStringLiteral("Operations");
    user.company = QStringLiteral("East Pier Terminal");
    user.companyCode = QStringLiteral("EPT");
    user.siteLocation = QStringLiteral("Gate 3, North Yard");
    user.driverCode = QStringLiteral("DR-2201");
    user.portPass = QStringLiteral("PP-4471");
    return user;
}

// The shell on the home route with a stored operator; no animations.
CalvoroSidebar *openShell()
{
    CollapsibleSidebar::animationMs = 0;
    ShellBody::fadeMs = 0;
    awaitTask(LocalStorage::saveUserInfo(sampleOperator()));
    showRoute("/home");
    settle(100);
    return qobject_cast<CalvoroSidebar *>(Navigator::instance().currentScreen());
}

void tap(QWidget *row)
{
    if (row) {
        const QPointF at(20, 20);
        const QPointF global = row->mapToGlobal(at);
        QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(row, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(row, &release);
    }
    settle(100);
}

void expand(CalvoroSidebar *shell)
{
    if (shell && shell->isCollapsed())
        tap(shell->sidebar()->toggleRow());
}

void showProfile(CalvoroSidebar *shell)
{
    if (shell)
        tap(shell->sidebar()->entryRow(kProfileIndex));
}

const RegisterShots registered({
    {"shell_collapsed", [] { openShell(); }},
    {"shell_expanded", [] { expand(openShell()); }},
    {"shell_section_yard", [] {
         CalvoroSidebar *shell = openShell();
         if (shell)
             tap(shell->sidebar()->entryRow(kYardIndex));
     }},
    {"shell_profile", [] { showProfile(openShell()); }},
    {"shell_profile_expanded", [] {
         CalvoroSidebar *shell = openShell();
         showProfile(shell);
         expand(shell);
     }},
    {"shell_sign_out_dialog", [] {
         CalvoroSidebar *shell = openShell();
         showProfile(shell);
         auto *profile = shell ? qobject_cast<ProfileScreen *>(shell->shownScreen()) : nullptr;
         if (profile)
             profile->_showLogoutDialog();
     }},
});

} // namespace
} // namespace yard::screenshots

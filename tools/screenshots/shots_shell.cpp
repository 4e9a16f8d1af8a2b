// The main shell after sign-in: the sidebar collapsed and expanded, a
// section, the operator's profile and the sign-out confirmation.
#include "shots.h"

#include "app/calvoro_sidebar.h"
#include "config/local_storage.h"
#include "view/profile/profile_screen.h"
#include "widgets/navigation/navigator.h"
#include "widgets/sidebar/collapsible_sidebar/collapsible_item_widget.h"
#include "widgets/sidebar/collapsible_sidebar/collapsible_sidebar.h"

#include <QApplication>
#include <QMouseEvent>

namespace yard::screenshots {

namespace {

// Rows of the sidebar as entryRow() counts them, to be kept in step with its order.
constexpr int kProfileIndex = 10;
constexpr int kYardIndex = 2;

// Tests the state first, because the same row toggles both ways and would collapse a sidebar that
// is already open. A null shell is ignored, so openShell() can be passed in directly.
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

const RegisterShots YARD_SHOTS_REGISTRATION({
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
         // The profile is opened while the sidebar is as openShell() left it, and the expansion
         // follows.
         showProfile(shell);
         expand(shell);
     }},
    {"shell_sign_out_dialog", [] {
         CalvoroSidebar *shell = openShell();
         showProfile(shell);
         // The cast gives null when the tap did not bring up the profile, and the dialog is then
         // left out.
         auto *profile = shell ? qobject_cast<ProfileScreen *>(shell->shownScreen()) : nullptr;
         if (profile)
             profile->_showLogoutDialog();
     }},
});

} // namespace
} // namespace yard::screenshots

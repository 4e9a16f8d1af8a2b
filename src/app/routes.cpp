#include "widgets/navigation/routes.h"

#include "app/calvoro_sidebar.h"
#include "view/auth/forget_password.h"
#include "view/auth/login_screen.h"

namespace yard {

std::vector<RoutePage> Routes::appPages()
{
    return {
        {QString::fromLatin1(login), [] { return static_cast<QWidget *>(new LoginScreen()); },
         RouteTransition::HorizontalSlide},
        {QString::fromLatin1(resetPassword), [] { return static_cast<QWidget *>(new ForgetPassword()); },
         RouteTransition::Size},
        {QString::fromLatin1(home), [] { return static_cast<QWidget *>(new CalvoroSidebar()); },
         RouteTransition::HorizontalSlide},
    };
}

} // namespace yard

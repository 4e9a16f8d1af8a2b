/*
 * Pairs each named route with a factory and a transition; no screen is built until its factory
 * runs, and each run returns a new widget without a parent, for the caller to own.
 */
#include "app/routes.h"

#include "app/calvoro_sidebar.h"
#include "view/auth/forget_password.h"
#include "view/auth/login_screen.h"

namespace yard {

std::vector<RoutePage> appRoutePages()
{
    return {
        {QString::fromLatin1(Routes::login), [] { return static_cast<QWidget *>(new LoginScreen()); },
         RouteTransition::HorizontalSlide},
        {QString::fromLatin1(Routes::resetPassword), [] { return static_cast<QWidget *>(new ForgetPassword()); },
         RouteTransition::Size},
        {QString::fromLatin1(Routes::home), [] { return static_cast<QWidget *>(new CalvoroSidebar()); },
         RouteTransition::HorizontalSlide},
    };
}

} // namespace yard

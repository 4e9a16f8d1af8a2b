#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

namespace yard {

enum class RouteTransition { HorizontalSlide, Size };

struct RoutePage
{
    QString name;
    std::function<QWidget *()> build;
    RouteTransition transition = RouteTransition::HorizontalSlide;
};

// The names of the routes. Sign-in and home are the only named navigation;
// inside the shell everything goes through the sidebar's stack. The pages
// behind the names are the application's to give (Navigator::setPages).
struct Routes
{
    static constexpr auto login = "/login";
    static constexpr auto resetPassword = "/reset_password";
    static constexpr auto home = "/home";
};

} // namespace yard

#pragma once

#include "controller/registry.h"
#include "model/profile/user.h"

#include <QProperty>

namespace yard {

// The signed-in user, for the screens that show who is signed in.
class UserController : public Controller
{
    Q_OBJECT
public:
    YARD_CONTROLLER_LOOKUP(UserController)

    QProperty<User> user;

    // Reads the stored user (the empty user when none, or when the stored
    // text is unreadable) and hands it to crash reporting.
    void getUserInfo();

    void onInit() override { getUserInfo(); }
    void resetForSignOut() override { user = User{}; }
};

} // namespace yard

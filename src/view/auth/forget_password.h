#pragma once

#include "view/auth/sign_in_backdrop.h"

namespace yard {

// Help for a forgotten password: whom to contact. Reached only by its route.
class ForgetPassword : public SignInBackdrop
{
    Q_OBJECT
public:
    explicit ForgetPassword(QWidget *parent = nullptr);
};

} // namespace yard

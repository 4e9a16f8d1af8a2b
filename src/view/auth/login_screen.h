#pragma once

#include "view/auth/sign_in_backdrop.h"

#include <QPropertyNotifier>

#include <qcoro/qcorotask.h>

class QLabel;
class QLineEdit;
class QAction;

namespace yard {

class AnimatedButton;

// The sign-in screen: the user-name and password form on a card over the
// yard picture.
class LoginScreen : public SignInBackdrop
{
    Q_OBJECT
public:
    explicit LoginScreen(QWidget *parent = nullptr);

protected:
    // The keys go to the first empty field (the password when both are
    // filled), so the operator types at once.
    void showEvent(QShowEvent *event) override;

private:
    // Shows the messages under the fields; true when both rules hold.
    bool validate();
    QCoro::Task<bool> signIn();

    QLineEdit *m_userName = nullptr;
    QLineEdit *m_password = nullptr;
    QLabel *m_userNameError = nullptr;
    QLabel *m_passwordError = nullptr;
    QAction *m_eye = nullptr;
    AnimatedButton *m_signIn = nullptr;
    QPropertyNotifier m_userNameNotifier;
    QPropertyNotifier m_passwordNotifier;
};

} // namespace yard

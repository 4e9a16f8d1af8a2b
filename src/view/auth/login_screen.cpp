/*
 * Collects a user name and password, checks them and hands over to AuthController to sign in. The
 * controller's two field properties hold the text: typing writes to them through textEdited, and
 * notifiers copy a change made elsewhere back into the line edits. Pressing the button, or Enter
 * in the password field, runs signIn(), which goes through validate(), an optional delay and then
 * login(). The constructor lays the form out in the card that SignInBackdrop provides.
 */
#include "view/auth/login_screen.h"

#include "controller/auth/auth_controller.h"
#include "widgets/buttons/animated_button.h"
#include "widgets/overlays/overlay_manager.h"
#include "widgets/overlays/popups.h"
#include "widgets/overlays/snackbar.h"
#include "widgets/theme.h"
#include "utils/timings.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QToolButton>
#include <QAction>
#include <QVBoxLayout>

#include <qcoro/qcorotimer.h>

namespace yard {


namespace {

QLabel *fieldLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QStringLiteral("fieldLabel"));
    return label;
}

QLabel *errorLabel(const QString &name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    label->setProperty("role", QStringLiteral("fieldError"));
    label->setTextFormat(Qt::PlainText);
    // The line is kept free while there is nothing to say, so the fields
    // below do not move when a message appears.
    label->ensurePolished();
    // One line of the styled font: ensurePolished() has applied the style by now, otherwise the
    // height could come from another font. With the size policy below, the space stays taken while
    // the label is hidden.
    label->setMinimumHeight(label->fontMetrics().lineSpacing());
    QSizePolicy policy = label->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    label->setSizePolicy(policy);
    label->hide();
    return label;
}

// An icon of the icon font, in the secondary text colour.
QIcon glyphIcon(const QString &ligature)
{
    QPixmap pm(48, 48);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(theme::textSecondary);
    p.setFont(theme::iconFont(32));
    p.drawText(pm.rect(), Qt::AlignCenter, ligature);
    return QIcon(pm);
}

// A button inside `field`, at its start or its end, with a touch target of
// 32 px (the line edit's own action icons are 16 px). The field's text
// keeps clear of it.
QToolButton *fieldButton(QLineEdit *field, bool trailing, QAction *action)
{
    constexpr int kTarget = 32;
    // The field itself carries the row, so a second button for the same field finds the layout
    // made for the first. The stretch between them holds one at the start and the other at the
    // end.
    auto *row = qobject_cast<QHBoxLayout *>(field->layout());
    if (!row) {
        row = new QHBoxLayout(field);
        row->setContentsMargins(4, 0, 4, 0);
        row->setSpacing(0);
        row->addStretch(1);
    }
    auto *button = new QToolButton(field);
    button->setDefaultAction(action);
    button->setAutoRaise(true);
    button->setFixedSize(kTarget, kTarget);
    button->setIconSize(QSize(20, 20));
    button->setCursor(Qt::ArrowCursor);
    // Tab passes the button by, and a tap on the eye leaves the keyboard focus in the password.
    button->setFocusPolicy(Qt::NoFocus);
    button->setObjectName(QStringLiteral("fieldActionButton"));
    // Only the side of the new button changes. The password field, with a button at both ends,
    // gets 34 px on the left and 36 px on the right.
    QMargins margins = field->textMargins();
    if (trailing) {
        row->addWidget(button, 0, Qt::AlignVCenter);
        margins.setRight(kTarget + 4);
    } else {
        row->insertWidget(0, button, 0, Qt::AlignVCenter);
        margins.setLeft(kTarget + 2);
    }
    field->setTextMargins(margins);
    return button;
}

} // namespace

LoginScreen::LoginScreen(QWidget *parent)
    : SignInBackdrop(parent)
{
    setObjectName(QStringLiteral("loginScreen"));
    auto &auth = AuthController::to();
    QWidget *card = this->card();
    QVBoxLayout *layout = cardLayout();

    auto *divider = new QFrame(card);
    divider->setObjectName(QStringLiteral("divider"));
    divider->setFrameShape(QFrame::HLine);
    layout->addSpacing(6);
    layout->addWidget(divider);
    layout->addSpacing(6);

    auto *hint = new QLabel(QStringLiteral("Enter your email and password to sign in."), card);
    hint->setObjectName(QStringLiteral("loginHint"));
    hint->setAlignment(Qt::AlignCenter);
    layout->addWidget(hint);
    layout->addSpacing(10);

    layout->addWidget(fieldLabel(QStringLiteral("Email or phone number"), card));
    m_userName = new QLineEdit(card);
    m_userName->setObjectName(QStringLiteral("userNameField"));
    m_userName->setPlaceholderText(QStringLiteral("Enter your email or phone"));
    fieldButton(m_userName, false, new QAction(glyphIcon(QStringLiteral("email")), QString(), m_userName))
        ->setObjectName(QStringLiteral("userNameIcon"));
    m_userName->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase);
    // Shows text the controller already holds; setText() does not emit textEdited, so nothing is
    // written back.
    m_userName->setText(auth.userNameField.value());
    layout->addWidget(m_userName);
    m_userNameError = errorLabel(QStringLiteral("userNameError"), card);
    layout->addWidget(m_userNameError);
    layout->addSpacing(8);

    layout->addWidget(fieldLabel(QStringLiteral("Password"), card));
    auto *passwordRow = new QWidget(card);
    auto *passwordLayout = new QHBoxLayout(passwordRow);
    passwordLayout->setContentsMargins(0, 0, 0, 0);
    m_password = new QLineEdit(passwordRow);
    m_password->setObjectName(QStringLiteral("passwordField"));
    m_password->setPlaceholderText(QStringLiteral("Enter your password"));
    m_password->setEchoMode(QLineEdit::Password);
    fieldButton(m_password, false, new QAction(glyphIcon(QStringLiteral("lock")), QString(), m_password))
        ->setObjectName(QStringLiteral("passwordIcon"));
    m_password->setText(auth.passwordField.value());
    m_eye = new QAction(glyphIcon(QStringLiteral("visibility")), QStringLiteral("Show password"), m_password);
    m_eye->setObjectName(QStringLiteral("passwordEye"));
    // Checkable, so that toggled carries the state: checked means the password is readable.
    m_eye->setCheckable(true);
    m_eye->setToolTip(QStringLiteral("Show password"));
    fieldButton(m_password, true, m_eye)->setObjectName(QStringLiteral("passwordEyeButton"));
    passwordLayout->addWidget(m_password);
    layout->addWidget(passwordRow);
    m_passwordError = errorLabel(QStringLiteral("passwordError"), card);
    layout->addWidget(m_passwordError);
    layout->addStretch(1);

    m_signIn = new AnimatedButton(QStringLiteral("Sign In"), card);
    m_signIn->setObjectName(QStringLiteral("signInButton"));
    m_signIn->setFixedHeight(50);
    layout->addWidget(m_signIn);

    connect(m_eye, &QAction::toggled, this, [this](bool shown) {
        m_password->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
        m_eye->setToolTip(shown ? QStringLiteral("Hide password") : QStringLiteral("Show password"));
        m_eye->setIcon(glyphIcon(shown ? QStringLiteral("visibility_off") : QStringLiteral("visibility")));
    });

    // The fields live in the controller, so they survive a rebuilt screen.
    connect(m_userName, &QLineEdit::textEdited, this, [&auth](const QString &t) { auth.userNameField = t; });
    connect(m_password, &QLineEdit::textEdited, this, [&auth](const QString &t) { auth.passwordField = t; });
    // The notifier also runs for typing in this very field, where the text is already equal;
    // without the comparison setText() would move the cursor to the end in the middle of an edit.
    // It is kept in a member because its destruction ends the registration, so it is not called
    // for a screen that is gone.
    m_userNameNotifier = auth.userNameField.addNotifier([this, &auth] {
        const QString t = auth.userNameField.value();
        if (m_userName->text() != t)
            m_userName->setText(t);
    });
    m_passwordNotifier = auth.passwordField.addNotifier([this, &auth] {
        const QString t = auth.passwordField.value();
        if (m_password->text() != t)
            m_password->setText(t);
    });
    // Going through click() makes Enter run the same action as a press, and do nothing while the
    // button is disabled.
    connect(m_password, &QLineEdit::returnPressed, m_signIn, &QPushButton::click);
    connect(m_userName, &QLineEdit::returnPressed, m_password, qOverload<>(&QWidget::setFocus));

    m_signIn->setAction([this] { return signIn(); });

    // Signing out ends here: its "Please wait" note has nothing left to wait
    // for once this screen shows.
    auto &overlays = OverlayManager::instance();
    // Other kinds stay, so an error message, for one, can still be read here.
    if (QPointer<Snackbar> note = overlays.currentSnackbar(); note && note->kind() == Snackbar::Kind::Loading)
        overlays.closeSnackbar(note);
}

void LoginScreen::showEvent(QShowEvent *event)
{
    SignInBackdrop::showEvent(event);
    QLineEdit *first = m_userName->text().isEmpty() ? m_userName : m_password;
    first->setFocus(Qt::OtherFocusReason);
}

// Both fields are checked before anything is shown, so one press can report two problems: an empty
// user name with the password "abc" sets both messages. Both labels are rewritten on each call,
// which clears a message whose cause is gone.
bool LoginScreen::validate()
{
    const QString user = m_userName->text();
    const QString password = m_password->text();
    QString userError;
    QString passwordError;
    if (user.isEmpty())
        userError = QStringLiteral("Please enter your email or phone .");
    if (password.isEmpty())
        passwordError = QStringLiteral("Please enter your password.");
    else if (password.size() < 6)
        passwordError = QStringLiteral("Password must be at least 6 characters long.");
    m_userNameError->setText(userError);
    m_userNameError->setVisible(!userError.isEmpty());
    m_passwordError->setText(passwordError);
    m_passwordError->setVisible(!passwordError.isEmpty());
    return userError.isEmpty() && passwordError.isEmpty();
}

// A failed check ends the attempt with false and a snackbar before the controller is asked. The
// guard is taken at the start because the screen can be destroyed during the delay; if it is null
// afterwards, login() is not started.
QCoro::Task<bool> LoginScreen::signIn()
{
    QPointer<LoginScreen> self(this);
    if (!validate()) {
        showErrorSnackBar(QStringLiteral("Please enter valid email and password."));
        co_return false;
    }
    if (Timings::current().signInDelayMs > 0) {
        // The timer lives in the coroutine's frame, so it lasts through the wait while the event
        // loop keeps running. A delay of 0 skips the block.
        QTimer timer;
        timer.setSingleShot(true);
        timer.start(Timings::current().signInDelayMs);
        co_await timer;
    }
    if (!self)
        co_return false;
    // The controller outlives this screen; the result is read by the button.
    auto signingIn = AuthController::to().login();
    // No member is touched from here on, so the screen may go while the sign-in runs.
    co_return co_await std::move(signingIn);
}

} // namespace yard

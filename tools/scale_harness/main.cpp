// Opens the scale reader from a small window: a container, its equipment id
// and tares, and the weight field the reader writes into. Tickets and scaled
// tares are uploaded as the operator signed in here: the demo operator at
// once when STANDIN_DEMO_USER and STANDIN_DEMO_PASSWORD are set (./run sets
// them when it starts the stand-in), otherwise whoever signs in with the
// window's own sign-in row (a second ./run, or a real back end). The window
// always says who is signed in, or that nobody is.

#include "app/global_init.h"
#include "app/ui_hooks.h"
#include "config/local_storage.h"
#include "model/transload/outbound_equipment_model.h"
#include "platform/process_setup.h"
#include "services/auth/auth_service.h"
#include "utils/launch.h"
#include "widgets/overlays/overlay_manager.h"
#include "widgets/scale/scale_entry_points.h"
#include "widgets/theme.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

using namespace yard;

namespace {

// Holds the window's fields and labels, and is the one state the coroutines below share through a
// raw pointer. It lives in main() beside the window and outlasts each await because app.exec()
// returns only when the program ends. A button press reads the fields, awaits a reader or login
// call, then writes the outcome to a label. The widgets belong to the window once laid out, so
// nothing here deletes them.
struct Form
{
    QLineEdit *container = nullptr;
    QLineEdit *equipmentId = nullptr;
    QLineEdit *status = nullptr;
    QLineEdit *tare = nullptr;
    QLineEdit *scaledTare = nullptr;
    QLineEdit *weight = nullptr;
    QLabel *result = nullptr;
    QLineEdit *user = nullptr;
    QLineEdit *password = nullptr;
    QPushButton *signIn = nullptr;
    QLabel *session = nullptr;
    // Remembered between transaction weighings: set from a result, emptied by a removal, left
    // alone when the reader closes without a result.
    QString scaleName;
};

// Judges by the stored access token, where a missing and an empty one both count as not signed in.
// The name shown is whatever the user field holds at that moment.
void showSession(Form *form)
{
    const auto token = LocalStorage::getAccessToken();
    const bool signedIn = token && !token->isEmpty();
    form->session->setText(signedIn ? QStringLiteral("Signed in as ") + form->user->text().trimmed()
                                    : QStringLiteral("Not signed in: tickets and scaled tares cannot be uploaded. "
                                                     "Sign in above (./run prints the demo sign-in)."));
}

QCoro::Task<void> signIn(Form *form)
{
    // Disabled until the login answers, so a second click cannot start an overlapping one.
    form->signIn->setEnabled(false);
    auto call = AuthService::login(form->user->text().trimmed(), form->password->text());
    const bool signedIn = co_await std::move(call);
    form->signIn->setEnabled(true);
    if (!signedIn)
        form->session->setText(QStringLiteral("Sign-in failed: tickets and scaled tares cannot be uploaded"));
    else
        showSession(form);
}

// Blank input becomes nullopt rather than an empty string, so a field holding only spaces counts
// as not given.
std::optional<QString> textOf(QLineEdit *field)
{
    const QString t = field->text().trimmed();
    return t.isEmpty() ? std::nullopt : std::optional<QString>(t);
}

// The whole trimmed text must parse in the C locale, whatever the default locale: "2150" gives
// 2150.0, while "", "2,150" and "2150 kg" give nullopt.
std::optional<double> numberOf(QLineEdit *field)
{
    bool ok = false;
    const double n = field->text().trimmed().toDouble(&ok);
    return ok ? std::optional<double>(n) : std::nullopt;
}

// The order of the tests matters: a removal is reported before any value is looked at, and a
// scaled tare before the scale's name. A result without a shortcode reads as BS0.
QString describe(const std::optional<ScalePickerResult> &r)
{
    if (!r)
        return QStringLiteral("Closed without a result");
    if (r->cleared)
        return QStringLiteral("Removed");
    if (r->scaledTareKg)
        return QStringLiteral("Scaled tare saved: %1 kg").arg(*r->scaledTareKg);
    return QStringLiteral("Weighed on %1 (BS%2)").arg(r->name).arg(r->shortcode.value_or(0));
}

QCoro::Task<void> weighTransaction(Form *form)
{
    OutboundEquipementDatum row;
    row.equipmentNumber = textOf(form->container);
    row.equipmentId = textOf(form->equipmentId);
    row.equipmentStatus = textOf(form->status);
    // A tare that is blank or not a number leaves the row's member untouched instead of sending a
    // zero.
    if (const auto t = numberOf(form->tare))
        row.tareWeight = JsonNumber::real(*t);
    if (const auto t = numberOf(form->scaledTare))
        row.scaledTare = JsonNumber::real(*t);
    // The row is a local of this coroutine, so it stays alive in its frame while the call is
    // awaited. A scale name goes along only after an earlier weighing left one.
    auto call = weighTransactionContainer(row, form->weight,
                                          form->scaleName.isEmpty() ? std::nullopt
                                                                    : std::optional<QString>(form->scaleName),
                                          QVariant());
    const std::optional<ScalePickerResult> result = co_await std::move(call);
    if (result && !result->cleared)
        form->scaleName = result->name;
    // After a removal the next press passes nullopt again, as on the first one.
    if (result && result->cleared)
        form->scaleName.clear();
    form->result->setText(describe(result));
}

// Takes the same five inputs as weighTransaction() but as separate values, and neither passes the
// weight field nor touches the remembered scale name.
QCoro::Task<void> weighYard(Form *form)
{
    auto call = weighYardContainer(textOf(form->container), textOf(form->equipmentId), textOf(form->status),
                                   numberOf(form->tare), numberOf(form->scaledTare));
    const std::optional<ScalePickerResult> result = co_await std::move(call);
    form->result->setText(describe(result));
    // Written back into the form, so the next press of either button passes the new scaled tare
    // along.
    if (result && result->scaledTareKg)
        form->scaledTare->setText(QString::number(*result->scaledTareKg));
}

QCoro::Task<void> start(QWidget *window, Form *form)
{
    // The configuration is awaited first, so the window appears and a sign-in can begin only once
    // that has finished.
    co_await GlobalInit::initMainConfig();
    const QString user = qEnvironmentVariable("STANDIN_DEMO_USER");
    const QString password = qEnvironmentVariable("STANDIN_DEMO_PASSWORD");
    form->user->setText(user);
    form->password->setText(password);
    window->show();
    // Both values are needed for the automatic sign-in. With only one set, it is still filled in
    // and the label reports the stored session.
    if (!user.isEmpty() && !password.isEmpty()) {
        auto signing = signIn(form);
        co_await std::move(signing);
    } else {
        showSession(form);
    }
}

} // namespace

int main(int argc, char *argv[])
{
    // Runs before QApplication is constructed, so whatever it sets for the process is in place
    // when Qt starts up.
    prepareProcess();
    QApplication app(argc, argv);
    // Qt derives default settings and per-application paths from these two names, so they are set
    // before start() loads the configuration.
    QApplication::setOrganizationName(QStringLiteral("Rivodave"));
    QApplication::setApplicationName(QStringLiteral("Calvoro"));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    theme::apply(app);
    installUiHooks();

    QWidget window;
    window.setWindowTitle(QStringLiteral("Scale reader harness"));
    window.resize(1100, 760);
    OverlayManager::instance().setHost(&window);
    Form form;
    auto *column = new QVBoxLayout(&window);
    auto *fields = new QFormLayout;
    form.container = new QLineEdit(QStringLiteral("TGHU7654321"));
    form.equipmentId = new QLineEdit(QStringLiteral("EQ-HARNESS-1"));
    form.status = new QLineEdit(QStringLiteral("EMPTY"));
    form.tare = new QLineEdit(QStringLiteral("2150"));
    // Starts empty, so the first weighing passes no scaled tare, while the tare above goes along
    // as 2150.
    form.scaledTare = new QLineEdit;
    form.weight = new QLineEdit;
    // Blocks typing only; code can still set the text.
    form.weight->setReadOnly(true);
    fields->addRow(QStringLiteral("Container number"), form.container);
    fields->addRow(QStringLiteral("Equipment id"), form.equipmentId);
    fields->addRow(QStringLiteral("Status"), form.status);
    fields->addRow(QStringLiteral("Tare weight (kg)"), form.tare);
    fields->addRow(QStringLiteral("Scaled tare (kg)"), form.scaledTare);
    fields->addRow(QStringLiteral("Scale weight"), form.weight);
    // Adding the layout to the window's own layout makes the window the parent of the fields in
    // it.
    column->addLayout(fields);
    auto *signInRow = new QHBoxLayout;
    form.user = new QLineEdit;
    form.user->setPlaceholderText(QStringLiteral("Email or phone number"));
    form.password = new QLineEdit;
    form.password->setPlaceholderText(QStringLiteral("Password"));
    form.password->setEchoMode(QLineEdit::Password);
    form.signIn = new QPushButton(QStringLiteral("Sign in"));
    signInRow->addWidget(form.user, 1);
    signInRow->addWidget(form.password, 1);
    signInRow->addWidget(form.signIn);
    column->addLayout(signInRow);
    form.session = new QLabel;
    column->addWidget(form.session);
    QObject::connect(form.signIn, &QPushButton::clicked, &window,
                     [&form] { launch(signIn(&form), QStringLiteral("harness sign-in")); });
    auto *transaction = new QPushButton(QStringLiteral("Weigh into the transaction"));
    auto *yard = new QPushButton(QStringLiteral("Weigh for a scaled tare"));
    QObject::connect(transaction, &QPushButton::clicked, &window,
                     [&form] { launch(weighTransaction(&form), QStringLiteral("harness transaction")); });
    QObject::connect(yard, &QPushButton::clicked, &window,
                     [&form] { launch(weighYard(&form), QStringLiteral("harness yard")); });
    column->addWidget(transaction);
    column->addWidget(yard);
    form.result = new QLabel;
    column->addWidget(form.result);
    column->addStretch();

    // Waits for the event loop to run, since the awaited calls in start() need it to finish. Until
    // start() shows the window, nothing is on screen.
    QTimer::singleShot(0, &app, [&window, &form] { launch(start(&window, &form), QStringLiteral("harness start")); });
    return app.exec();
}

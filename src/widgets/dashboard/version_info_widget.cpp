/*
 * Draws a row of gradient pills with the app version, the user's name and the current yard, and
 * leads a tap on the yard pill through two dialogs. rebuild() throws the pills away and makes new
 * ones when the user or the yard changes. The yard pill opens the password dialog, whose check
 * opens the yard picker once the typed text matches the setting. The picker hands the chosen name
 * to LocationController, closes and announces the change in a snackbar. The handlers hold
 * QPointers to the dialog, since it can be gone before they run.
 */
#include "widgets/dashboard/version_info_widget.h"

#include "config/settings.h"
#include "controller/current_yard.h"
#include "controller/location/location_controller.h"
#include "controller/profile/user_controller.h"
#include "widgets/dashboard/dashboard_parts.h"
#include "widgets/overlays/overlay_manager.h"
#include "widgets/overlays/snackbar.h"
#include "widgets/theme.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace yard {

namespace {

// One labelled pill on a gradient.
class InfoPill : public QWidget
{
public:
    // An editable pill differs only by its small edit glyph; whether it can be tapped depends on
    // onTap alone. Without a handler the cursor stays as it is and a release does nothing.
    InfoPill(const QString &icon, const QString &label, const QString &value, QList<QColor> gradient, bool editable,
             std::function<void()> onTap = {})
        : m_gradient(std::move(gradient))
        , m_onTap(std::move(onTap))
    {
        setFixedHeight(40);
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(14, 0, 14, 0);
        layout->setSpacing(6);
        layout->addWidget(dashboard_parts::glyph(icon, Qt::white, 18));
        layout->addWidget(theme::textLabel(label + QLatin1Char(':'), theme::TextStyle::detailStrong, QColor(255, 255, 255, 178)));
        QLabel *valueLabel = theme::textLabel(value, theme::TextStyle::detailStrong, Qt::white);
        valueLabel->setObjectName(QStringLiteral("infoPillValue"));
        layout->addWidget(valueLabel);
        if (editable) {
            QLabel *badge = dashboard_parts::glyph(QStringLiteral("edit"), Qt::white, 12);
            layout->addWidget(badge);
        }
        if (m_onTap)
            setCursor(Qt::PointingHandCursor);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient gradient(rect().topLeft(), rect().bottomRight());
        // Spreads the colours evenly from corner to corner: three of them stand at 0, 0.5 and 1. A
        // single colour is put at 0 directly, since size - 1 would then be a division by zero.
        for (int i = 0; i < m_gradient.size(); ++i)
            gradient.setColorAt(m_gradient.size() == 1 ? 0 : qreal(i) / (m_gradient.size() - 1), m_gradient[i]);
        p.setPen(Qt::NoPen);
        p.setBrush(gradient);
        // A radius of half the height makes the ends half circles, 20 at the fixed height of 40.
        p.drawRoundedRect(rect(), height() / 2.0, height() / 2.0);
    }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // The tap counts on release and only inside the pill, so moving off before letting go
        // cancels it.
        if (m_onTap && rect().contains(event->position().toPoint()))
            m_onTap();
    }

private:
    QList<QColor> m_gradient;
    std::function<void()> m_onTap;
};

// Makes the frame shared by both dialogs: a badge and a title in a column. The card comes back
// without a parent and with a QVBoxLayout; the callers cast layout() to that type to add their own
// rows, so a change of layout here has to be made in those casts too.
OverlayCard *dialogCard(const QString &icon, const QColor &circle, const QString &title, int width)
{
    auto *card = new OverlayCard;
    card->setFill(Qt::white);
    card->setRadius(16);
    card->setFixedWidth(width);
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(24, 24, 24, 20);
    layout->setSpacing(12);
    QLabel *badge = dashboard_parts::glyph(icon, Qt::white, 28);
    badge->setFixedSize(56, 56);
    badge->setAlignment(Qt::AlignCenter);
    badge->setAutoFillBackground(true);
    // Autofill paints with the palette's Window role, so the colour is set in a copy of the
    // palette that belongs to this badge alone.
    QPalette palette = badge->palette();
    palette.setColor(QPalette::Window, circle);
    badge->setPalette(palette);
    layout->addWidget(badge, 0, Qt::AlignHCenter);
    QLabel *heading = theme::textLabel(title, theme::TextStyle::heading, theme::textNearBlack);
    heading->setObjectName(QStringLiteral("dialogTitle"));
    layout->addWidget(heading, 0, Qt::AlignHCenter);
    return card;
}

} // namespace

VersionInfoWidget::VersionInfoWidget(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("versionInfoWidget"));
    setProperty(kKeepClearOfSnackbars, true);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    // addNotifier() reports later changes but not the present value, hence the rebuild() at the
    // end. The notifier stops when m_userNotifier is destroyed, so it has to be a member; as a
    // local it would end with the constructor.
    m_userNotifier = UserController::to().user.addNotifier([this] { rebuild(CurrentYard::value()); });
    CurrentYard::follow(this, [this](const QString &yard) { rebuild(yard); });
    rebuild(CurrentYard::value());
}

// Replaces the whole row. The yard comes in as an argument while the user is read from
// UserController on each call, so a change of either one gives a complete row.
void VersionInfoWidget::rebuild(const QString &yard)
{
    auto *layout = static_cast<QHBoxLayout *>(this->layout());
    // takeAt() gives up the layout item but leaves its widget alive, so both have to be disposed
    // of. The widget goes by deleteLater(), which lets a pill's event handler that is still
    // running finish first; the stretch has no widget.
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (item->widget())
            item->widget()->deleteLater();
        delete item;
    }
    const QString version = QStringLiteral(YARD_APP_VERSION);
    // Without a version the row holds just this message, and so there is no yard pill to open the
    // dialogs from.
    if (version.isEmpty()) {
        layout->addWidget(theme::textLabel(QStringLiteral("Version info unavailable"), theme::TextStyle::detail, theme::slate500));
        return;
    }
    const User user = UserController::to().user.value();
    // With only a first name, "Ann " becomes "Ann"; with neither name the pill's value is empty.
    const QString name =
        (user.firstName.value_or(QString()) + QLatin1Char(' ') + user.lastName.value_or(QString())).trimmed();
    layout->addStretch();
    m_version = new InfoPill(QStringLiteral("sell"), QStringLiteral("Version"),
                             version + QStringLiteral(" • ") + QStringLiteral(YARD_BUILD_NUMBER),
                             {theme::blue400, theme::blue600, theme::indigo600}, false);
    m_version->setObjectName(QStringLiteral("versionPill"));
    m_user = new InfoPill(QStringLiteral("person_outline"), QStringLiteral("User"), name,
                          {theme::amber400, theme::amber600, theme::amber600}, false);
    m_user->setObjectName(QStringLiteral("userPill"));
    m_yard = new InfoPill(QStringLiteral("location_on"), QStringLiteral("Yard"),
                          yard.isEmpty() ? QStringLiteral("—") : yard,
                          {theme::red400, theme::red600, theme::red800}, true,
                          [this] { _showLocationPasswordDialog(); });
    m_yard->setObjectName(QStringLiteral("yardPill"));
    layout->addWidget(m_version);
    layout->addWidget(m_user);
    layout->addWidget(m_yard);
}

// Opens the password dialog. A failed check writes its reason under the field and returns with the
// dialog still open, so the user can try again; a match closes it and goes on to the picker.
void VersionInfoWidget::_showLocationPasswordDialog()
{
    OverlayCard *card = dialogCard(QStringLiteral("lock"), theme::blue600, QStringLiteral("Yard Location Change"), 380);
    card->setObjectName(QStringLiteral("yardPasswordDialog"));
    auto *layout = static_cast<QVBoxLayout *>(card->layout());
    layout->addWidget(theme::textLabel(QStringLiteral("Enter password to change yard location"), theme::TextStyle::detail,
                                             theme::slate500),
                      0, Qt::AlignHCenter);
    // The typed text stays in this field only: it is obscured on screen and
    // never logged.
    auto *field = new QLineEdit;
    field->setObjectName(QStringLiteral("yardPasswordField"));
    field->setEchoMode(QLineEdit::Password);
    field->setPlaceholderText(QStringLiteral("Password"));
    field->setFont(theme::font(theme::TextStyle::body));
    field->setMinimumHeight(40);
    layout->addWidget(field);
    QLabel *validation = theme::textLabel(QString(), theme::TextStyle::small, theme::red600);
    validation->setObjectName(QStringLiteral("yardPasswordError"));
    validation->hide();
    layout->addWidget(validation);
    auto *buttons = new QHBoxLayout;
    auto *cancel = new QPushButton(QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("yardPasswordCancel"));
    auto *verify = new QPushButton(QStringLiteral("Verify"));
    verify->setObjectName(QStringLiteral("yardPasswordVerify"));
    for (QPushButton *b : {cancel, verify}) {
        b->setMinimumHeight(40);
        b->setFont(theme::font(theme::TextStyle::bodyStrong));
        buttons->addWidget(b);
    }
    layout->addLayout(buttons);

    QPointer<OverlayDialog> dialog = OverlayManager::instance().openDialog(card, true);
    if (dialog)
        dialog->setPopIn(0.9, 220);
    // Focus is asked for once the card has been put in its dialog, so typing can begin without a
    // click.
    field->setFocus();
    // This widget may be destroyed while the dialog is open, so the handler reaches it through a
    // QPointer.
    QPointer<VersionInfoWidget> self(this);
    QObject::connect(cancel, &QPushButton::clicked, card, [dialog] { OverlayManager::instance().closeDialog(dialog); });
    auto check = [self, dialog, field, validation] {
        const QString typed = field->text();
        if (typed.isEmpty()) {
            validation->setText(QStringLiteral("Password is required"));
            validation->show();
            return;
        }
        // Exact and case-sensitive, against the installation's setting; an
        // empty setting turns the override off.
        const QString password = Settings::instance().overridePassword;
        if (password.isEmpty()) {
            validation->setText(QStringLiteral("The yard override is not configured on this device"));
            validation->show();
            return;
        }
        if (typed != password) {
            validation->setText(QStringLiteral("Incorrect password"));
            validation->show();
            return;
        }
        // The password dialog is closed before the picker opens, so that the two do not lie on top
        // of each other.
        OverlayManager::instance().closeDialog(dialog);
        if (self)
            self->_showLocationSelectionDialog();
    };
    QObject::connect(verify, &QPushButton::clicked, card, check);
    QObject::connect(field, &QLineEdit::returnPressed, card, check);
}

// Lists the yards of LocationController with kAway as the last choice, and marks the current one.
// With no locations in the list, kAway is still offered.
void VersionInfoWidget::_showLocationSelectionDialog()
{
    OverlayCard *card =
        dialogCard(QStringLiteral("location_on"), theme::green600, QStringLiteral("Select Yard Location"), 420);
    card->setObjectName(QStringLiteral("yardPickerDialog"));
    card->setMaximumHeight(600);
    auto *layout = static_cast<QVBoxLayout *>(card->layout());
    auto *options = new QWidget;
    auto *optionsLayout = new QVBoxLayout(options);
    optionsLayout->setContentsMargins(0, 0, 0, 0);
    optionsLayout->setSpacing(8);
    QStringList names;
    for (const auto &site : LocationController::to().yardLocations)
        names << site.code;
    names << QString::fromLatin1(LocationController::kAway);
    const QString current = CurrentYard::value();
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(options);
    layout->addWidget(scroll);

    QPointer<OverlayDialog> dialog;
    // The option buttons are connected before the dialog exists. They share this holder, which is
    // filled after openDialog(); a copy of `dialog` taken in the loop would stay null. Cancel is
    // connected afterwards and can copy the handle itself.
    auto dialogHandle = std::make_shared<QPointer<OverlayDialog>>();
    for (const QString &name : names) {
        const bool selected = name == current;
        auto *option = new QPushButton(name);
        option->setObjectName(selected ? QStringLiteral("yardOptionSelected") : QStringLiteral("yardOption"));
        option->setMinimumHeight(44);
        option->setFont(theme::font(selected ? theme::TextStyle::bodyStrong : theme::TextStyle::bodyMedium));
        if (selected) {
            // The tick goes into the button's text only. The click handler captures the plain
            // name, which is what changeSelectedLocation() has to get.
            option->setText(name + QStringLiteral("   ✓"));
            QPalette palette = option->palette();
            palette.setColor(QPalette::ButtonText, theme::green900);
            palette.setColor(QPalette::Button, theme::green50);
            option->setPalette(palette);
        }
        QObject::connect(option, &QPushButton::clicked, card, [name, dialogHandle] {
            LocationController::to().changeSelectedLocation(name);
            OverlayManager::instance().closeDialog(*dialogHandle);
            auto *changed = new Snackbar(Snackbar::Kind::Success, QStringLiteral("Location Changed"),
                                         QStringLiteral("Yard location has been updated to ") + name);
            changed->setStayMs(3000);
            OverlayManager::instance().enqueueSnackbar(changed);
        });
        optionsLayout->addWidget(option);
    }
    // 52 is a button's 44 plus the spacing of 8. Six names ask for 312; seven would ask for 364
    // and are held to 360, and the scroll area takes up the rest.
    scroll->setMinimumHeight(std::min(int(names.size()) * 52, 360));
    auto *cancel = new QPushButton(QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("yardPickerCancel"));
    cancel->setMinimumHeight(40);
    layout->addWidget(cancel);
    dialog = OverlayManager::instance().openDialog(card, true);
    *dialogHandle = dialog;
    if (dialog)
        dialog->setPopIn(0.9, 220);
    QObject::connect(cancel, &QPushButton::clicked, card, [dialog] { OverlayManager::instance().closeDialog(dialog); });
}

} // namespace yard

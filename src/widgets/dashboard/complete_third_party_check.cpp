/*
 * Builds and runs the dialog that completes an outside certifier's inspection of one equipment.
 * The free function at the end puts a CompleteThirdPartyCheck into an OverlayCard, opens it and
 * hands the dialog pointer back to the content, where the close cross and a successful save use
 * it. The constructor lays out the rows once; after that toggleConfirmed and setDate change a
 * member and call redraw, which carries m_date and m_confirmed over to the widgets. save checks
 * the input and awaits DashboardController, while m_saving keeps a second run from starting during
 * the first.
 */
#include "widgets/dashboard/complete_third_party_check.h"

#include "controller/dashboard/dashboard_controller.h"
#include "controller/equipment_check/check_controller.h"
#include "utils/clock.h"
#include "utils/date_time_utils.h"
#include "widgets/buttons/animated_button.h"
#include "widgets/chrome/tappable_box.h"
#include "widgets/dashboard/dashboard_parts.h"
#include "widgets/equipment_check/check_dialog_parts.h"
#include "widgets/fields/check_widgets.h"
#include "widgets/overlays/overlay_manager.h"
#include "widgets/overlays/popups.h"
#include "widgets/theme.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace yard {

namespace {

// Only a missing value becomes N/A; a present but empty string is returned as it is and shows as a
// blank.
QString orNA(const std::optional<QString> &text)
{
    return text ? *text : QStringLiteral("N/A");
}

QFrame *divider()
{
    auto *line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setObjectName(QStringLiteral("thirdPartyCheckDivider"));
    return line;
}

} // namespace

// The clock is read once, here, so the time shown and sent is that of the opening, not of the
// save, unless setDate replaces it.
CompleteThirdPartyCheck::CompleteThirdPartyCheck(InspectionEquipment equipment, ThirdPartyInspectionData request,
                                                 QWidget *parent)
    : QWidget(parent)
    , m_equipment(std::move(equipment))
    , m_request(std::move(request))
    , m_date(Clock::now())
{
    setObjectName(QStringLiteral("completeThirdPartyCheck"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 18);
    layout->setSpacing(12);

    layout->addLayout(buildHeader());
    layout->addWidget(divider());
    layout->addWidget(buildEquipmentCard());
    layout->addWidget(buildCertifierCard());

    layout->addWidget(theme::textLabel(QStringLiteral("Inspected By"), theme::TextStyle::bodyStrong, theme::textNearBlack));
    // The name starts from the controller's field, and the connection below writes each edit back
    // there, so it outlives this widget and the next dialog opens with it, even when this one is
    // closed without saving.
    m_inspector = new QLineEdit(InspectionController::to().inspectorNameField.text());
    m_inspector->setObjectName(QStringLiteral("thirdPartyCheckInspector"));
    m_inspector->setPlaceholderText(QStringLiteral("Enter inspector name"));
    m_inspector->setMinimumHeight(40);
    connect(m_inspector, &QLineEdit::textChanged, this,
            [](const QString &text) { InspectionController::to().inspectorNameField.setText(text); });
    layout->addWidget(m_inspector);
    layout->addWidget(divider());

    layout->addWidget(buildConfirmRow());

    layout->addWidget(theme::textLabel(QStringLiteral("Comments (Optional)"), theme::TextStyle::bodyStrong, theme::textNearBlack));
    m_comment = new QTextEdit;
    m_comment->setObjectName(QStringLiteral("thirdPartyCheckComment"));
    m_comment->setPlaceholderText(QStringLiteral("Enter your comments here..."));
    m_comment->setFixedHeight(76);
    layout->addWidget(m_comment);

    m_button = new AnimatedButton(QStringLiteral("Complete Inspection"));
    m_button->setObjectName(QStringLiteral("thirdPartyCheckSave"));
    m_button->setMinimumHeight(48);
    m_button->setGradient(theme::amber600);
    m_button->setBorderRadius(10);
    m_button->setTextColor(Qt::white);
    // The lambda is a plain function that passes on the task of save(). Were it a coroutine
    // itself, it would read its captured this from a lambda object that may be gone after a
    // suspension.
    m_button->setAction([this]() -> QCoro::Task<bool> { return save(); });
    layout->addWidget(m_button);
    // Has to come last: redraw uses m_dateValue and the confirm row's widgets, which are null
    // until buildEquipmentCard and buildConfirmRow have run. It also hides the badge, as
    // m_confirmed starts false.
    redraw();
}

// The header: the shield on its amber tile, the title and the close cross.
QLayout *CompleteThirdPartyCheck::buildHeader()
{
    auto *header = new QHBoxLayout;
    header->setSpacing(12);
    auto *tile = new TappableBox;
    tile->setFill(theme::amber50);
    tile->setRadius(10);
    tile->setFixedSize(44, 44);
    auto *tileLayout = new QHBoxLayout(tile);
    tileLayout->setContentsMargins(0, 0, 0, 0);
    tileLayout->addWidget(dashboard_parts::glyph(QStringLiteral("shield"), theme::orange600, 26), 0, Qt::AlignCenter);
    header->addWidget(tile);
    header->addWidget(theme::textLabel(QStringLiteral("Complete Third Party Inspection"), theme::TextStyle::heading,
                                             theme::textNearBlack),
                      1);
    auto *close = new QPushButton;
    close->setObjectName(QStringLiteral("thirdPartyCheckClose"));
    close->setFlat(true);
    close->setCursor(Qt::PointingHandCursor);
    close->setToolTip(QStringLiteral("Close"));
    close->setFixedSize(36, 36);
    auto *closeLayout = new QHBoxLayout(close);
    closeLayout->setContentsMargins(0, 0, 0, 0);
    QLabel *cross = dashboard_parts::glyph(QStringLiteral("close"), theme::red600, 24);
    // The glyph covers the middle of the button, so mouse events are let through it and the button
    // handles them over its whole 36 by 36 area.
    cross->setAttribute(Qt::WA_TransparentForMouseEvents);
    closeLayout->addWidget(cross, 0, Qt::AlignCenter);
    header->addWidget(close);
    // m_dialog is read at the click, not now: it is still null while the constructor runs, because
    // setDialog can only be called once the widget exists.
    connect(close, &QPushButton::clicked, this, [this] { OverlayManager::instance().closeDialog(m_dialog); });
    return header;
}

// The equipment's number, commodity and customer, and the date, which a tap changes.
QWidget *CompleteThirdPartyCheck::buildEquipmentCard()
{
    auto *equipmentCard = new TappableBox;
    equipmentCard->setObjectName(QStringLiteral("thirdPartyCheckEquipmentCard"));
    equipmentCard->setFill(theme::white);
    equipmentCard->setOutline(theme::slate200, 1);
    equipmentCard->setRadius(12);
    auto *cardColumn = new QVBoxLayout(equipmentCard);
    cardColumn->setContentsMargins(14, 12, 14, 14);
    cardColumn->setSpacing(10);
    auto *cardTitle = new QHBoxLayout;
    cardTitle->setSpacing(8);
    cardTitle->addWidget(dashboard_parts::glyph(QStringLiteral("local_shipping"), theme::orange600, 20));
    QLabel *heading = theme::textLabel(QStringLiteral("Equipment Details"), theme::TextStyle::leadStrong, theme::textNearBlack);
    heading->setObjectName(QStringLiteral("thirdPartyCheckEquipmentHeading"));
    cardTitle->addWidget(heading, 1);
    cardColumn->addLayout(cardTitle);
    auto *values = new QHBoxLayout;
    values->setSpacing(16);
    const QList<QPair<QString, QString>> texts{
        {QStringLiteral("Equipment No."), orNA(m_equipment.equipmentNumber)},
        {QStringLiteral("Commodity"), orNA(m_equipment.commodity)},
        {QStringLiteral("Customer"), orNA(m_equipment.customer)},
    };
    for (const auto &[name, value] : texts) {
        // The lookup below relies on the column holding a QLabel named infoCardValue, so that name
        // has to stay in step with inspectionInfoCardColumn. The label is then renamed, which
        // gives the three values one common name of this dialog.
        QWidget *column = inspectionInfoCardColumn(name, value, theme::amber600);
        column->findChild<QLabel *>(QStringLiteral("infoCardValue"))
            ->setObjectName(QStringLiteral("thirdPartyCheckValue"));
        values->addWidget(column);
    }
    QWidget *dateColumn = inspectionInfoCardColumn(QStringLiteral("Date & Time"), dateFormatAMPM().format(m_date),
                                                   theme::amber600);
    // Kept in a member so that redraw can rewrite the text. The search goes by the old name and
    // therefore has to come before the rename.
    m_dateValue = dateColumn->findChild<QLabel *>(QStringLiteral("infoCardValue"));
    m_dateValue->setObjectName(QStringLiteral("thirdPartyCheckDate"));
    // The chip that takes the tap is the direct parent of the value label. The cast gives null if
    // inspectionInfoCardColumn ever puts another kind of widget between the label and its
    // TappableBox.
    auto *dateChip = qobject_cast<TappableBox *>(m_dateValue->parentWidget());
    dateChip->setObjectName(QStringLiteral("thirdPartyCheckDateChip"));
    dateChip->setCursor(Qt::PointingHandCursor);
    dateChip->setToolTip(QStringLiteral("Change the date and time"));
    dateChip->setOnTap([this] { pickDate(); });
    values->addWidget(dateColumn);
    // Takes up the spare width, so the columns stay together on the left instead of spreading over
    // the card.
    values->addStretch(1);
    cardColumn->addLayout(values);
    return equipmentCard;
}

// Who certifies.
QWidget *CompleteThirdPartyCheck::buildCertifierCard()
{
    auto *certifierCard = new TappableBox;
    certifierCard->setObjectName(QStringLiteral("thirdPartyCheckCertifierCard"));
    certifierCard->setFill(theme::blue50);
    certifierCard->setRadius(12);
    auto *certifierRow = new QHBoxLayout(certifierCard);
    certifierRow->setContentsMargins(14, 10, 14, 10);
    certifierRow->setSpacing(12);
    certifierRow->addWidget(dashboard_parts::glyph(QStringLiteral("account_circle"), theme::blue600, 36));
    auto *certifierTexts = new QVBoxLayout;
    certifierTexts->setSpacing(2);
    certifierTexts->addWidget(theme::textLabel(QStringLiteral("Certifier Entity"), theme::TextStyle::small, theme::slate500));
    // A missing certifier reads "Unknown" on screen only; save sends an empty string in that case.
    QLabel *certifier =
        theme::textLabel(m_request.certifierEntity.value_or(QStringLiteral("Unknown")), theme::TextStyle::leadStrong, theme::blue800);
    certifier->setObjectName(QStringLiteral("thirdPartyCheckCertifier"));
    certifierTexts->addWidget(certifier);
    certifierRow->addLayout(certifierTexts, 1);
    return certifierCard;
}

// The on-site confirmation: a bordered row that toggles on a tap.
QWidget *CompleteThirdPartyCheck::buildConfirmRow()
{
    m_confirm = new TappableBox;
    m_confirm->setObjectName(QStringLiteral("thirdPartyCheckConfirm"));
    m_confirm->setRadius(10);
    m_confirm->setCursor(Qt::PointingHandCursor);
    m_confirm->setMinimumHeight(48);
    auto *confirmRow = new QHBoxLayout(m_confirm);
    confirmRow->setContentsMargins(14, 8, 14, 8);
    confirmRow->setSpacing(10);
    m_confirmBox = new QCheckBox;
    m_confirmBox->setObjectName(QStringLiteral("thirdPartyCheckConfirmBox"));
    // Without focus the box cannot be toggled from the keyboard, which would change its tick while
    // m_confirmed stayed as it was.
    m_confirmBox->setFocusPolicy(Qt::NoFocus);
    // The row answers the tap; the box only shows the state.
    m_confirmBox->setAttribute(Qt::WA_TransparentForMouseEvents);
    confirmRow->addWidget(m_confirmBox);
    m_confirmText = theme::textLabel(QStringLiteral("I confirm that the inspector is on site"), theme::TextStyle::bodyStrong,
                                           theme::grey700);
    m_confirmText->setObjectName(QStringLiteral("thirdPartyCheckConfirmText"));
    confirmRow->addWidget(m_confirmText, 1);
    m_confirmedBadge = theme::textLabel(QStringLiteral("Confirmed"), theme::TextStyle::smallStrong, Qt::white);
    m_confirmedBadge->setObjectName(QStringLiteral("thirdPartyCheckConfirmed"));
    // A label does not fill its own background by default. With this on, it fills itself with the
    // palette's Window colour, which is set to green below.
    m_confirmedBadge->setAutoFillBackground(true);
    m_confirmedBadge->setContentsMargins(10, 3, 10, 3);
    {
        QPalette palette = m_confirmedBadge->palette();
        palette.setColor(QPalette::Window, theme::green600);
        m_confirmedBadge->setPalette(palette);
    }
    confirmRow->addWidget(m_confirmedBadge);
    m_confirm->setOnTap([this] { toggleConfirmed(); });
    return m_confirm;
}

// m_confirmed holds the state and the check box only mirrors it, so the member is flipped first
// and redraw then brings the row into line.
void CompleteThirdPartyCheck::toggleConfirmed()
{
    m_confirmed = !m_confirmed;
    redraw();
}

void CompleteThirdPartyCheck::pickDate()
{
    // The picker may answer after this widget has been destroyed. The QPointer is null by then, so
    // a late pick is dropped instead of reaching a dead object.
    QPointer<CompleteThirdPartyCheck> self(this);
    pickInspectionDateTime([self](const QDateTime &picked) {
        if (self)
            self->setDate(picked);
    });
}

void CompleteThirdPartyCheck::setDate(const QDateTime &date)
{
    m_date = date;
    redraw();
}

// Works out everything that changes from m_date and m_confirmed alone, so an extra call does no
// harm. A new member that affects the look belongs here, and its setter has to call this.
void CompleteThirdPartyCheck::redraw()
{
    m_dateValue->setText(dateFormatAMPM().format(m_date));
    m_confirmBox->setChecked(m_confirmed);
    m_confirm->setFill(m_confirmed ? theme::green50 : theme::slate50);
    m_confirm->setOutline(m_confirmed ? theme::green600 : theme::grey500, 1.5);
    // Starts from the label's present palette so that only the text colour changes and its other
    // colours are kept.
    QPalette palette = m_confirmText->palette();
    palette.setColor(QPalette::WindowText, m_confirmed ? theme::green600 : theme::grey700);
    m_confirmText->setPalette(palette);
    m_confirmedBadge->setVisible(m_confirmed);
}

QCoro::Task<bool> CompleteThirdPartyCheck::save()
{
    // Tested before anything else, so a second tap during a save sends nothing and raises no
    // message; the false it returns says nothing about the save still running.
    if (m_saving.isBusy())
        co_return false;
    if (!m_confirmed) {
        showErrorSnackBar(QStringLiteral("Please confirm that the inspector is on site"));
        co_return false;
    }
    // Blanks count as a name and are sent as typed.
    const QString inspector = m_inspector->text();
    if (inspector.isEmpty()) {
        showErrorSnackBar(QStringLiteral("Please enter the inspector's name"));
        co_return false;
    }
    // Begun only after the checks have passed, so a refused attempt does not count as a save in
    // progress and the operator can correct the input and try again.
    auto saving = m_saving.begin();
    // The closing callback captures this copy rather than this, so it touches no member of the
    // widget, whenever the controller runs it.
    const QPointer<OverlayDialog> dialog = m_dialog;
    // A missing equipment id or certifier goes out as an empty string, not as the "N/A" or
    // "Unknown" shown on the cards. The comment is sent as plain text and may be empty.
    auto call = DashboardController::to().completeThirdPartyInspection(
        m_equipment.equipmentId.value_or(QString()), m_comment->toPlainText(), inspector, m_date,
        m_request.certifierEntity.value_or(QString()), [dialog] { OverlayManager::instance().closeDialog(dialog); });
    // The dialog may have been closed, and this widget destroyed with it, by the time the
    // coroutine resumes. The lines below therefore use locals and free functions only; keep
    // members out of them.
    const bool saved = co_await std::move(call);
    // saved() is reported on success only and before end(), which runs on both outcomes.
    if (saved)
        saving.saved();
    saving.end();
    if (!saved)
        co_return false;
    showSuccessSnackbar(QStringLiteral("Third party inspection completed successfully"));
    co_return true;
}

// The content keeps its own copies of equipment and request, so the caller's objects need to live
// only for the length of this call.
void completeThirdPartyInspectionFromDashboard(const InspectionEquipment &equipment,
                                               const ThirdPartyInspectionData &request, int windowWidth)
{
    auto *card = new OverlayCard;
    card->setObjectName(QStringLiteral("completeThirdPartyDialog"));
    card->setFill(Qt::white);
    card->setRadius(16);
    // Takes 60 percent of the window but at least 360: a window of 1000 gives 600, while one of
    // 500 would give 300 and so gets 360.
    card->setFixedWidth(std::max(360, int(windowWidth * 0.6)));
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *content = new CompleteThirdPartyCheck(equipment, request);
    layout->addWidget(content);
    // The pointer exists only once openDialog has returned, so it is handed over afterwards.
    // Without this call m_dialog would stay null, and neither the cross nor a successful save
    // would have this dialog to close.
    content->setDialog(OverlayManager::instance().openDialog(card, true));
}

} // namespace yard

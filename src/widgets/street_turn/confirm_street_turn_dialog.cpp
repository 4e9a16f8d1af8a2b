/*
 * Shows the card in which a street turn's time and weights are confirmed, and submits them.
 * confirmStreetTurn() asks the controller first and then builds and opens the dialog. The date box
 * runs a picker coroutine that asks for a day and then a time, and setChosen() stores the answer
 * and shows it. Submit passes the request, the chosen time and both weight texts to the
 * controller, whose isSubmitting value drives which controls are enabled. Closing goes through
 * m_handle, which open() sets, so the button handlers read it only when they run.
 */
#include "widgets/street_turn/confirm_street_turn_dialog.h"

#include "controller/street_turn/street_turn_controller.h"
#include "controller/text_controller.h"
#include "utils/clock.h"
#include "utils/date_time_utils.h"
#include "utils/launch.h"
#include "widgets/buttons/animated_button.h"
#include "widgets/buttons/closing_save.h"
#include "widgets/chrome/tappable_box.h"
#include "widgets/chrome/glyph_label.h"
#include "widgets/chrome/screen_fragments.h"
#include "widgets/fields/month_calendar.h"
#include "widgets/theme.h"
#include "widgets/overlays/ask_in_card.h"

#include <QCalendarWidget>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <qcoro/qcorosignal.h>

#include <memory>

namespace yard {

namespace {

// A caption over a value, for the equipment and the line.
QWidget *captioned(const QString &caption, const QString &value, const char *valueName, QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(theme::textLabel(caption, theme::TextStyle::small, theme::textSecondary, "streetTurnCaption", box));
    QLabel *shown = theme::textLabel(value, theme::TextStyle::leadStrong, theme::textNearBlack, valueName, box);
    shown->setWordWrap(true);
    column->addWidget(shown);
    return box;
}

// A weight field: keeps the leading digits-and-one-point part of each edit.
QLineEdit *weightField(const QString &caption, TextController *text, const char *name, QWidget *holderParent,
                       QWidget **holder)
{
    *holder = singleInputField(caption, text);
    (*holder)->setParent(holderParent);
    // The inner edit is found by the name singleInputField() gives it, so the lookup must come
    // before the rename, and a change of that name there would break it here.
    auto *edit = (*holder)->findChild<QLineEdit *>(QStringLiteral("singleInput"));
    edit->setObjectName(QString::fromLatin1(name));
    edit->setPlaceholderText(QStringLiteral("0"));
    // Setting the text again from its own change signal ends after one round, because a kept
    // prefix is equal to its own prefix.
    QObject::connect(text, &TextController::textChanged, text, [text](const QString &changed) {
        const QString kept = ConfirmStreetTurnDialog::weightPrefix(changed);
        if (kept != changed)
            text->setText(kept);
    });
    return edit;
}

} // namespace

QDate ConfirmStreetTurnDialog::firstDate()
{
    return QDate(2025, 1, 1);
}

// "12.5.3" becomes "12.5", "12a4" becomes "12", and "-5" becomes empty. Each part of the pattern
// is optional, so it matches any text, if only with nothing; a lone "." is kept, which lets a user
// type ".5".
QString ConfirmStreetTurnDialog::weightPrefix(const QString &text)
{
    static const QRegularExpression leading(QStringLiteral("^\\d*\\.?\\d*"));
    return leading.match(text).captured(0);
}

// Asks for the day, then the time, and gives no value when either card is cancelled. The initial
// value is taken by copy because the coroutine is suspended while the cards are open.
QCoro::Task<std::optional<QDateTime>> pickStreetTurnDateTime(QDateTime initial)
{
    auto *calendar = monthCalendar();
    calendar->setObjectName(QStringLiteral("streetTurnCalendar"));
    // Days from firstDate() to today can be picked, so a street turn cannot be dated on a later
    // day.
    calendar->setMinimumDate(ConfirmStreetTurnDialog::firstDate());
    calendar->setMaximumDate(Clock::today());
    calendar->setSelectedDate(initial.date());
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // The card holds the calendar while the coroutine waits, so the calendar may be gone by the
    // time the answer comes; the pointer then reads null and the choice counts as cancelled.
    const QPointer<QCalendarWidget> dateSource(calendar);
    auto pickingDate = askInCard(calendar, "streetTurnDatePicker", "streetTurnDateOk", "streetTurnPickerCancel");
    const bool datePicked = co_await std::move(pickingDate);
    if (!datePicked || !dateSource)
        co_return std::nullopt;
    const QDate date = dateSource->selectedDate();

    // Any hour of the picked day, a later one of today too.
    auto *time = new QTimeEdit(QTime(initial.time().hour(), initial.time().minute()));
    time->setObjectName(QStringLiteral("streetTurnTime"));
    time->setDisplayFormat(QStringLiteral("hh:mm AP"));
    time->setFont(theme::font(theme::TextStyle::display));
    time->setAlignment(Qt::AlignCenter);
    time->setMinimumHeight(64);
    const QPointer<QTimeEdit> timeSource(time);
    auto pickingTime = askInCard(time, "streetTurnTimePicker", "streetTurnTimeOk", "streetTurnPickerCancel");
    const bool timePicked = co_await std::move(pickingTime);
    if (!timePicked || !timeSource)
        co_return std::nullopt;
    // Seconds are set to zero, so 03:07 PM gives 15:07:00 local time on the picked day.
    const QTime picked = timeSource->time();
    co_return QDateTime(date, QTime(picked.hour(), picked.minute(), 0), Qt::LocalTime);
}

// Builds the card with the current time as the first choice. The controller is watched only once
// all the controls exist, since redrawSubmitting() touches them.
ConfirmStreetTurnDialog::ConfirmStreetTurnDialog(StreetTurnRequest request, QWidget *parent)
    : OverlayCard(parent)
    , m_request(std::move(request))
    , m_chosen(Clock::now())
    , m_picker(&pickStreetTurnDateTime)
{
    setObjectName(QStringLiteral("confirmStreetTurnDialog"));
    setFill(theme::white);
    setRadius(16);
    setShadow(theme::softShadow, 8, 24);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(28, 28, 28, 28);
    column->setSpacing(14);

    auto *header = new QHBoxLayout;
    header->addWidget(theme::textLabel(QStringLiteral("Confirm Street Turn"), theme::TextStyle::title, theme::navy, "confirmStreetTurnTitle", this),
                      1);
    m_close = new QToolButton(this);
    m_close->setObjectName(QStringLiteral("confirmStreetTurnClose"));
    m_close->setIcon(glyphIcon(QStringLiteral("close"), theme::closeGrey, 22));
    m_close->setToolTip(QStringLiteral("Close"));
    m_close->setAutoRaise(true);
    connect(m_close, &QToolButton::clicked, this, [this] { OverlayManager::instance().closeDialog(m_handle); });
    header->addWidget(m_close, 0, Qt::AlignTop);
    column->addLayout(header);
    auto *line = new QFrame(this);
    line->setObjectName(QStringLiteral("confirmStreetTurnDivider"));
    line->setFrameShape(QFrame::HLine);
    line->setFixedHeight(1);
    column->addWidget(line);

    auto *facts = new QHBoxLayout;
    facts->setSpacing(16);
    // The dashes stand in for a value that is absent; one that is present but empty is shown
    // empty.
    facts->addWidget(captioned(QStringLiteral("Equipment #"), m_request.equipmentNumber.value_or(QStringLiteral("--")),
                               "confirmStreetTurnEquipment", this),
                     1);
    facts->addWidget(captioned(QStringLiteral("Shipping Line"), m_request.shippingLine.value_or(QStringLiteral("--")),
                               "confirmStreetTurnLine", this),
                     1);
    column->addLayout(facts);

    column->addWidget(
        theme::textLabel(QStringLiteral("Street Turn Date and Time"), theme::TextStyle::bodyStrong, theme::navy, "confirmStreetTurnDateHeading", this));
    m_dateBox = new TappableBox(this);
    m_dateBox->setObjectName(QStringLiteral("confirmStreetTurnDateBox"));
    m_dateBox->setFill(theme::pageBackground);
    m_dateBox->setOutline(theme::divider, 1);
    m_dateBox->setRadius(10);
    m_dateBox->setMinimumHeight(48);
    auto *dateRow = new QHBoxLayout(m_dateBox);
    dateRow->setContentsMargins(14, 8, 14, 8);
    dateRow->setSpacing(10);
    dateRow->addWidget(new GlyphLabel(QStringLiteral("calendar_month"), theme::navy, 20, m_dateBox));
    // Left empty here and filled by setChosen() at the end of the constructor.
    m_dateText = theme::textLabel(QString(), theme::TextStyle::leadStrong, theme::textNearBlack, "confirmStreetTurnDate", m_dateBox);
    dateRow->addWidget(m_dateText, 1);
    m_dateBox->setOnTap([this] { launch(pickDateTime(), QStringLiteral("street turn date choice")); });
    column->addWidget(m_dateBox);

    column->addWidget(theme::textLabel(QStringLiteral("Weights"), theme::TextStyle::bodyStrong, theme::navy, "confirmStreetTurnWeightsHeading", this));
    auto *weights = new QHBoxLayout;
    weights->setContentsMargins(-6, 0, -6, 0); // the fields' own margins line them up with the rest
    weights->setSpacing(6);
    // Submit reads the weights from these two controllers, which hold the trimmed text, and not
    // from the line edits.
    m_maxGrossText = new TextController(this);
    m_tareText = new TextController(this);
    QWidget *grossHolder = nullptr;
    QWidget *tareHolder = nullptr;
    m_maxGross = weightField(QStringLiteral("Max Gross Weight"), m_maxGrossText, "confirmStreetTurnMaxGross", this,
                             &grossHolder);
    m_tare = weightField(QStringLiteral("Tare Weight"), m_tareText, "confirmStreetTurnTare", this, &tareHolder);
    weights->addWidget(grossHolder, 1);
    weights->addWidget(tareHolder, 1);
    column->addLayout(weights);
    column->addSpacing(4);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setObjectName(QStringLiteral("confirmStreetTurnCancel"));
    m_cancel->setProperty("variant", QStringLiteral("secondary"));
    m_cancel->setFixedHeight(46);
    connect(m_cancel, &QPushButton::clicked, this, [this] { OverlayManager::instance().closeDialog(m_handle); });
    m_submit = new AnimatedButton(QStringLiteral("Submit"), this);
    m_submit->setObjectName(QStringLiteral("confirmStreetTurnSubmit"));
    m_submit->setGradient(QBrush(theme::buttonSuccess));
    m_submit->setTextColor(theme::white);
    m_submit->setFixedHeight(46);
    m_submit->setAction([this]() {
        // Everything the controller needs goes by value: the dialog may
        // close while the request runs.
        return closeWhenTaken(m_handle, StreetTurnController::to().submitConfirm(m_request, m_chosen,
                                                                                 m_maxGrossText->text(),
                                                                                 m_tareText->text()));
    });
    buttons->addWidget(m_cancel, 1);
    buttons->addWidget(m_submit, 1);
    column->addLayout(buttons);

    m_submittingWatch = StreetTurnController::to().isSubmitting.addNotifier([this] { redrawSubmitting(); });
    // Drawn once by hand, because a confirmation may already be running when the dialog is built
    // and the watch reports later changes.
    redrawSubmitting();
    setChosen(m_chosen);
}

// Sizes the card to two fifths of the host's width, but no less than 400: a host 1280 wide gives
// 512, one 900 wide gives 400 instead of 360. Without a host, 1280 is assumed.
QPointer<OverlayDialog> ConfirmStreetTurnDialog::open()
{
    const QWidget *host = OverlayManager::instance().host();
    const int hostWidth = host ? host->width() : 1280;
    setFixedWidth(qMax(400, hostWidth * 2 / 5));
    // A tap outside does not close the dialog, so typed weights are not lost by accident. The
    // handle is kept for Close, Cancel and Submit.
    m_handle = OverlayManager::instance().openDialog(this, /*barrierDismissible=*/false);
    return m_handle;
}

// Changes the stored time and its label together, so the time submitted is the one on screen.
void ConfirmStreetTurnDialog::setChosen(const QDateTime &chosen)
{
    m_chosen = chosen;
    m_dateText->setText(dateFormatAMPM().format(m_chosen));
}

// Locks Cancel and the date box while any confirmation runs. The close button is left alone, so
// the dialog can still be closed meanwhile.
void ConfirmStreetTurnDialog::redrawSubmitting()
{
    const bool submitting = StreetTurnController::to().isSubmitting.value();
    m_cancel->setEnabled(!submitting);
    m_dateBox->setEnabled(!submitting);
    // Submit spins while its own confirmation runs; a confirmation sent from
    // a dialog closed meanwhile holds it as well.
    m_submit->setEnabled(!submitting || m_submit->state() == AnimatedButton::State::Loading);
}

// Opens the picker at the current choice and keeps that choice when the picker is cancelled.
QCoro::Task<void> ConfirmStreetTurnDialog::pickDateTime()
{
    QPointer<ConfirmStreetTurnDialog> self(this);
    auto picking = m_picker(m_chosen);
    const std::optional<QDateTime> picked = co_await std::move(picking);
    // The dialog may be closed and destroyed while the picker is open, so the pointer is tested
    // before any member is used.
    if (!self || !picked)
        co_return;
    setChosen(*picked);
}

// Returns null, with nothing opened, when the controller turns the request down; otherwise returns
// the dialog, already open.
ConfirmStreetTurnDialog *confirmStreetTurn(const StreetTurnRequest &request)
{
    if (!StreetTurnController::to().onConfirmPressed(request))
        return nullptr;
    auto *dialog = new ConfirmStreetTurnDialog(request);
    dialog->open();
    return dialog;
}

} // namespace yard

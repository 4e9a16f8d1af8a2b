/*
 * Offers to record the release of an inbound unit that has just been emptied, and carries the
 * release out if the user agrees. The saved model and the current selections decide whether the
 * card opens at all; the card then works on its own copy of the selected record. A tap on the date
 * tile runs a picker, whose result replaces the chosen time, and a "yes" sends the record and that
 * time to releaseInbound. The state of m_releasing decides whether the buttons or the busy row
 * show. open() has to run before a button can close the card, because it fills m_handle.
 */
#include "widgets/transaction/release_offer_dialog.h"

#include "controller/loading_instruction/loading_instruction_controller.h"
#include "controller/transload/transaction_follow_ups.h"
#include "controller/location/location_controller.h"
#include "controller/task_list/task_list_controller.h"
#include "utils/clock.h"
#include "utils/date_time_utils.h"
#include "utils/launch.h"
#include "widgets/chrome/tappable_box.h"
#include "widgets/chrome/circular_progress.h"
#include "widgets/chrome/glyph_label.h"
#include "widgets/fields/month_calendar.h"
#include "widgets/theme.h"
#include "widgets/overlays/ask_in_card.h"
#include "widgets/overlays/popups.h"

#include <QCalendarWidget>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <qcoro/qcorosignal.h>

#include <memory>

namespace yard {

namespace {

QFrame *divider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setObjectName(QStringLiteral("releaseDivider"));
    line->setFrameShape(QFrame::HLine);
    line->setFixedHeight(1);
    return line;
}

} // namespace

// Chains two cards and asks for the time once a date has been accepted. `initial` is taken by
// value because its time part is read after the first wait, when a caller's reference might no
// longer hold.
QCoro::Task<std::optional<QDateTime>> pickReleaseDateTime(QDateTime initial, QDate first)
{
    auto *calendar = monthCalendar();
    calendar->setObjectName(QStringLiteral("releaseCalendar"));
    calendar->setMinimumDate(first);
    // With the range set before the selection, an initial date outside it moves to the nearer
    // bound: 10 December 2023 becomes 1 January 2024 with the default `first`.
    calendar->setMaximumDate(Clock::today());
    calendar->setSelectedDate(initial.date());
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    // The calendar is read after the card has been answered and may be deleted by then. The
    // QPointer turns null in that case, and the function gives no date instead of reading a dead
    // widget.
    const QPointer<QCalendarWidget> dateSource(calendar);
    auto pickingDate = askInCard(calendar, "releaseDatePicker", "datePickerOk", "datePickerCancel");
    const bool datePicked = co_await std::move(pickingDate);
    if (!datePicked || !dateSource)
        co_return std::nullopt;
    const QDate date = dateSource->selectedDate();

    // Any hour of the picked day, a later one of today too.
    auto *time = new QTimeEdit(QTime(initial.time().hour(), initial.time().minute()));
    time->setObjectName(QStringLiteral("releaseTime"));
    time->setDisplayFormat(QStringLiteral("hh:mm AP"));
    time->setFont(theme::font(theme::TextStyle::display));
    time->setAlignment(Qt::AlignCenter);
    time->setMinimumHeight(64);
    // Same guard as for the calendar, since the time is read after the wait too.
    const QPointer<QTimeEdit> timeSource(time);
    auto pickingTime = askInCard(time, "releaseTimePicker", "timePickerOk", "datePickerCancel");
    const bool timePicked = co_await std::move(pickingTime);
    if (!timePicked || !timeSource)
        co_return std::nullopt;
    const QTime picked = timeSource->time();
    // Rebuilt from hour and minute, so 5 March with 02:30 PM gives 5 March 14:30:00 in local time,
    // whatever seconds the editor held.
    co_return QDateTime(date, QTime(picked.hour(), picked.minute(), 0), Qt::LocalTime);
}

// Reads the selections from the controllers at the moment of the call, so it has to run before
// they move on to another unit. The tests go from the flow to the model to the record, and the
// first one that fails ends the offer.
bool releaseOfferApplies(const AddTransactionModel &model)
{
    if (LoadingInstructionController::to().selectionType.value()
        != LoadingInstructionController::InsSelectionType::inbound)
        return false;
    // An unset flag counts as not empty: the model has to say outright that the unit was emptied.
    if (!model.isInboundEquipmentEmpty.value_or(false))
        return false;
    const InboundDatum inbound = TaskListController::to().selectedInboundDatum.value();
    if (inbound.releaseDate)
        return false;
    // An unset field and an empty one are refused alike. A record with an id but no equipment
    // number gets no offer; the number is also what the card and the success message show.
    return !inbound.id.value_or(QString()).isEmpty() && !inbound.equipmentNumber.value_or(QString()).isEmpty();
}

// The selected record is copied into the dialog, so a later change of selection leaves an open
// offer on the unit it was made for.
void showReleaseDialogIfNeededForTransLoad(AddTransactionModel model)
{
    if (!releaseOfferApplies(model))
        return;
    (new ReleaseOfferDialog(TaskListController::to().selectedInboundDatum.value()))->open();
}

// The default picker takes its lower bound from the default argument of pickReleaseDateTime, not
// from here, so the two dates have to be changed together.
QDate ReleaseOfferDialog::firstDate()
{
    return QDate(2024, 1, 1);
}

// m_inbound is declared before m_number and so is initialised first. The number is read from the
// member because `inbound` has already been moved from at that point. The offered time starts as
// the moment the dialog is built.
ReleaseOfferDialog::ReleaseOfferDialog(InboundDatum inbound, QWidget *parent)
    : OverlayCard(parent)
    , m_inbound(std::move(inbound))
    , m_number(m_inbound.equipmentNumber.value_or(QString()))
    , m_chosen(Clock::now())
    , m_picker([](QDateTime initial) { return pickReleaseDateTime(std::move(initial)); })
{
    setObjectName(QStringLiteral("releaseOfferDialog"));
    setFill(theme::white);
    setRadius(16);
    setShadow(theme::softShadow, 8, 24);
    setFixedWidth(450);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 22);
    column->setSpacing(14);

    auto *header = new QHBoxLayout;
    header->setSpacing(12);
    header->addWidget(new GlyphLabel(QStringLiteral("lock_open"), theme::releaseAccent, 30, this), 0, Qt::AlignTop);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(theme::textLabel(QStringLiteral("Release Equipment"), theme::TextStyle::title, theme::navy, "releaseTitle", this));
    titles->addWidget(
        theme::textLabel(QStringLiteral("Inbound equipment is now empty"), theme::TextStyle::body, theme::textSecondary, "releaseSubtitle", this));
    header->addLayout(titles, 1);
    auto *close = new QToolButton(this);
    close->setObjectName(QStringLiteral("releaseClose"));
    close->setIcon(glyphIcon(QStringLiteral("close"), theme::closeGrey, 22));
    close->setAutoRaise(true);
    // m_handle is read when the click comes, not when the lambda is made: it is still null here
    // and gets its value in open().
    connect(close, &QToolButton::clicked, this, [this] { OverlayManager::instance().closeDialog(m_handle); });
    header->addWidget(close, 0, Qt::AlignTop);
    column->addLayout(header);
    column->addWidget(divider(this));

    auto *summary = new QFrame(this);
    summary->setObjectName(QStringLiteral("releaseSummaryBox"));
    auto *summaryColumn = new QVBoxLayout(summary);
    summaryColumn->setContentsMargins(14, 12, 14, 12);
    summaryColumn->setSpacing(6);
    summaryColumn->addWidget(
        theme::textLabel(QStringLiteral("Release Summary"), theme::TextStyle::detailStrong, theme::textSecondary, "releaseSummaryTitle", summary));
    QLabel *line = theme::textLabel(m_number + QStringLiteral(" will be RELEASED"), theme::TextStyle::subtitleStrong,
                         theme::textNearBlack, "releaseSummaryLine", summary);
    // The equipment number is data; as plain text, characters that look like markup are shown as
    // they are.
    line->setTextFormat(Qt::PlainText);
    summaryColumn->addWidget(line);
    column->addWidget(summary);

    column->addWidget(theme::textLabel(QStringLiteral("Date & Time"), theme::TextStyle::bodyStrong, theme::textNearBlack, "releaseDateLabel", this));
    auto *tile = new TappableBox(this);
    tile->setObjectName(QStringLiteral("releaseDateTile"));
    tile->setFill(theme::pageBackground);
    tile->setOutline(theme::divider, 1);
    tile->setRadius(10);
    tile->setMinimumHeight(48);
    auto *tileRow = new QHBoxLayout(tile);
    tileRow->setContentsMargins(14, 8, 14, 8);
    tileRow->addWidget(new GlyphLabel(QStringLiteral("event"), theme::navy, 20, tile));
    m_dateText = theme::textLabel(QString(), theme::TextStyle::leadStrong, theme::textNearBlack, "releaseDateText", tile);
    tileRow->addWidget(m_dateText, 1);
    tileRow->addWidget(new GlyphLabel(QStringLiteral("edit"), theme::textSecondary, 18, tile));
    // A tap handler is an ordinary callback and cannot await, so the coroutine is handed to
    // launch.
    tile->setOnTap([this] { launch(pickDateTime(), QStringLiteral("release date choice")); });
    column->addWidget(tile);
    column->addSpacing(4);

    // The button row and the busy row below take turns in the same place. Both are 46 high, so the
    // card keeps its height when they swap.
    m_buttons = new QWidget(this);
    auto *buttonRow = new QHBoxLayout(m_buttons);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    buttonRow->setSpacing(12);
    auto *skip = new QPushButton(QStringLiteral("No, Skip"), m_buttons);
    skip->setObjectName(QStringLiteral("releaseSkip"));
    skip->setProperty("variant", QStringLiteral("secondary"));
    skip->setFixedHeight(46);
    connect(skip, &QPushButton::clicked, this, [this] { OverlayManager::instance().closeDialog(m_handle); });
    auto *yes = new QPushButton(QStringLiteral("Yes, Release"), m_buttons);
    yes->setObjectName(QStringLiteral("releaseYes"));
    yes->setProperty("variant", QStringLiteral("accent"));
    yes->setFixedHeight(46);
    connect(yes, &QPushButton::clicked, this, [this] { launch(release(), QStringLiteral("equipment release")); });
    buttonRow->addWidget(skip, 1);
    buttonRow->addWidget(yes, 1);
    column->addWidget(m_buttons);

    m_busy = new QWidget(this);
    m_busy->setObjectName(QStringLiteral("releaseBusy"));
    auto *busyRow = new QHBoxLayout(m_busy);
    busyRow->setContentsMargins(0, 0, 0, 0);
    busyRow->addStretch(1);
    busyRow->addWidget(new CircularProgress(m_busy, 24));
    busyRow->addWidget(theme::textLabel(QStringLiteral("Releasing..."), theme::TextStyle::leadStrong, theme::navy, "releaseBusyText", m_busy));
    busyRow->addStretch(1);
    m_busy->setFixedHeight(46);
    // Hidden by hand, because the notifier below reports changes and none has happened yet.
    m_busy->hide();
    column->addWidget(m_busy);
    // The returned object holds the subscription, which ends when it is destroyed. It is declared
    // after m_releasing and so goes first.
    m_releasingWatch = m_releasing.addNotifier([this] { showReleasing(m_releasing.isBusy()); });

    // Comes last because it writes to m_dateText, which was created empty above.
    setChosen(m_chosen);
}

// Keeps the handle that the close, skip and release paths pass to closeDialog, and gives the
// caller the same one. It turns null by itself once the dialog is destroyed.
QPointer<OverlayDialog> ReleaseOfferDialog::open()
{
    m_handle = OverlayManager::instance().openDialog(this, /*barrierDismissible=*/false);
    return m_handle;
}

// After construction m_chosen changes here alone, which keeps the label in step with the time that
// release() sends.
void ReleaseOfferDialog::setChosen(const QDateTime &chosen)
{
    m_chosen = chosen;
    m_dateText->setText(dateFormatAMPM().format(m_chosen));
}

void ReleaseOfferDialog::showReleasing(bool releasing)
{
    m_buttons->setVisible(!releasing);
    m_busy->setVisible(releasing);
}

// The dialog may be destroyed while the picker is open, so `self` is tested before a member is
// touched again.
QCoro::Task<void> ReleaseOfferDialog::pickDateTime()
{
    QPointer<ReleaseOfferDialog> self(this);
    auto picking = m_picker(m_chosen);
    const std::optional<QDateTime> picked = co_await std::move(picking);
    if (!self || !picked)
        co_return;
    setChosen(*picked);
}

// A second call while one is running returns at once. When releaseInbound gives false, the method
// ends without saved() and without closing, so the dialog stays open with its chosen time.
QCoro::Task<void> ReleaseOfferDialog::release()
{
    if (m_releasing.isBusy())
        co_return;
    QPointer<ReleaseOfferDialog> self(this);
    auto releasing = m_releasing.begin();
    // Copied to a local because the success message is built after closeDialog, when the dialog
    // and its members may be gone.
    const QString number = m_number;
    auto call = transaction_follow_ups::releaseInbound(m_inbound, m_chosen);
    const bool released = co_await std::move(call);
    // If the dialog was destroyed during the call, nothing more is done and no message appears,
    // whatever the result.
    if (!self)
        co_return;
    if (!released)
        co_return;
    // Marked as saved while the dialog still exists; after the close below no member is read.
    releasing.saved();
    OverlayManager::instance().closeDialog(m_handle);
    showSuccessSnackbar(number + QStringLiteral(" released successfully"));
}

} // namespace yard

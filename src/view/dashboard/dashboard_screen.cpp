/*
 * Lays out the dashboard and connects its widgets to the shared DashboardController, which does
 * the fetching. The constructor builds the header, the welcome card and empty holders; the
 * schedule table and side panels fill those holders in later event-loop turns. The first show
 * starts a load that is silent on success, a pull on the list starts one that reports it, and
 * picking a day fetches just the schedule. The greeting and date redraw from a one-shot timer that
 * each redraw sets again, and from changes to the selected date. Fetches can outlive the screen,
 * so code after an await checks a QPointer before showing anything.
 */
#include "view/dashboard/dashboard_screen.h"

#include "config/session.h"
#include "controller/dashboard/dashboard_controller.h"
#include "controller/sidebar/sidebar_controller.h"
#include "utils/clock.h"
#include "utils/date_time_utils.h"
#include "utils/launch.h"
#include "utils/turn_queue.h"
#include "view/print/print_task_grids.h"
#include "widgets/chrome/customized_app_bar.h"
#include "widgets/dashboard/called_not_assigned_widget.h"
#include "widgets/dashboard/dashboard_parts.h"
#include "widgets/dashboard/dashboard_rules.h"
#include "widgets/dashboard/print_shortcuts.h"
#include "widgets/dashboard/report.h"
#include "widgets/dashboard/schedule_details_dialog.h"
#include "widgets/dashboard/schedule_eq.h"
#include "widgets/dashboard/third_party_check_widget.h"
#include "widgets/dashboard/version_info_widget.h"
#include "widgets/fields/month_calendar.h"
#include "widgets/lists/refreshable_list.h"
#include "widgets/overlays/overlay_manager.h"
#include "widgets/overlays/popups.h"
#include "widgets/theme.h"

#include <QBoxLayout>
#include <QCalendarWidget>
#include <QLabel>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

namespace yard {

namespace {

// A label that runs `onTap` when clicked.
class TapLabel : public QLabel
{
public:
    TapLabel(std::function<void()> onTap, QWidget *parent)
        : QLabel(parent)
        , m_onTap(std::move(onTap))
    {
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (rect().contains(event->position().toPoint()))
            m_onTap();
    }

private:
    std::function<void()> m_onTap;
};

} // namespace

// Read afresh at each redraw. After a replacement, the running timer keeps the wait computed from
// the old clock until the next redraw.
std::function<QDateTime()> DashboardScreen::clock = [] { return Clock::now(); };

DashboardScreen::DashboardScreen(QWidget *parent)
    : QWidget(parent)
    , m_controller(DashboardController::to())
{
    setObjectName(QStringLiteral("dashboardScreen"));
    // Every widget is made under the parent it stays in, from the outside
    // in: the application's style sheet then styles each once, where a
    // subtree built on its own and added later is styled again at each step
    // up.
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *container = new RightSideContainer(this);
    outer->addWidget(container);
    QWidget *content = container->body();
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(16, 12, 16, 0);
    layout->setSpacing(12);

    auto *header = new QHBoxLayout;
    header->addWidget(dashboard_parts::glyph(QStringLiteral("dashboard"), theme::textNearBlack, 26, content));
    header->addWidget(
        theme::textLabel(QStringLiteral("Dashboard"), theme::TextStyle::titleLarge, theme::textNearBlack, content));
    header->addStretch();
    m_info = new VersionInfoWidget(content);
    header->addWidget(m_info);
    layout->addLayout(header);

    m_list = new RefreshableList(content);
    m_list->setObjectName(QStringLiteral("dashboardList"));
    m_list->setHasMore(false);
    m_list->footer()->hide();
    layout->addWidget(m_list, 1);

    // Welcome card; the list's items then go beside it.
    auto *welcome = new dashboard_parts::Card(m_list->widget());
    welcome->setObjectName(QStringLiteral("welcomeCard"));
    m_list->setItems({welcome});
    QWidget *items = welcome->parentWidget();
    auto *welcomeLayout = new QHBoxLayout(welcome);
    welcomeLayout->setContentsMargins(20, 16, 20, 16);
    m_greetingIcon = dashboard_parts::glyph(QString(), theme::amber600, 36, welcome);
    welcomeLayout->addWidget(m_greetingIcon);
    auto *texts = new QVBoxLayout;
    m_greeting = theme::textLabel(QString(), theme::TextStyle::title, theme::textNearBlack, welcome);
    m_greeting->setObjectName(QStringLiteral("greeting"));
    texts->addWidget(m_greeting);
    texts->addWidget(
        theme::textLabel(QStringLiteral("Welcome to Rivodave App"), theme::TextStyle::body, theme::slate500, welcome));
    welcomeLayout->addLayout(texts, 1);
    m_dateChip = new TapLabel([this] { _selectScheduleDate(); }, welcome);
    m_dateChip->setObjectName(QStringLiteral("scheduleDateChip"));
    m_dateChip->setFont(theme::font(theme::TextStyle::detailStrong));
    m_dateChip->setTextFormat(Qt::PlainText);
    // A label paints the palette's Window colour only when it fills its own background.
    m_dateChip->setAutoFillBackground(true);
    m_dateChip->setContentsMargins(12, 8, 12, 8);
    {
        QPalette palette = m_dateChip->palette();
        palette.setColor(QPalette::Window, theme::blue50);
        palette.setColor(QPalette::WindowText, theme::blue800);
        m_dateChip->setPalette(palette);
    }
    welcomeLayout->addWidget(m_dateChip);

    // The schedule, then the two side panels under it, come in the turns
    // after the tap, one a turn, before the shell pictures the screen it
    // changes to: the schedule's table measures each of the day's rows.
    auto *scheduleHolder = new QWidget(items);
    scheduleHolder->setObjectName(QStringLiteral("scheduleHolder"));
    (new QVBoxLayout(scheduleHolder))->setContentsMargins(0, 0, 0, 0);
    auto *panels = new QWidget(items);
    m_panels = new QBoxLayout(QBoxLayout::LeftToRight, panels);
    m_panels->setContentsMargins(0, 0, 0, 0);
    m_panels->setSpacing(12);
    // The holders go in empty and fix the order of the list now, whichever turn fills them.
    m_list->appendItems({scheduleHolder, panels});
    nextTurn(scheduleHolder, [this, scheduleHolder] { buildSchedule(scheduleHolder); });
    nextTurn(panels, [this, panels] {
        m_thirdParty = new ThirdPartyInspectionWidget(panels);
        m_panels->addWidget(m_thirdParty, 1);
        connect(m_thirdParty, &ThirdPartyInspectionWidget::refreshFailed, this,
                [](const QString &text) { showErrorSnackBar(text); });
    });
    nextTurn(panels, [this, panels] {
        m_called = new CalledNotAssignedWidget(panels);
        m_panels->addWidget(m_called, 1);
        connect(m_called, &CalledNotAssignedWidget::refreshFailed, this,
                [](const QString &text) { showErrorSnackBar(text); });
    });
    // Only a pull refreshes the dashboard: a wheel that scrolls on past the
    // top does not.
    m_list->setWheelRefreshes(false);
    m_list->setOnRefresh([this]() -> QCoro::Task<void> { return _refreshData(true); });

    m_greetingTimer = new QTimer(this);
    m_greetingTimer->setSingleShot(true);
    connect(m_greetingTimer, &QTimer::timeout, this, &DashboardScreen::redrawWelcome);
    // The notifier must be kept: destroying a QPropertyNotifier ends its subscription. It does not
    // fire on registration, hence the direct call below, which needs the timer and the welcome
    // labels to exist.
    m_dateNotifier = m_controller.selectedScheduleDate.addNotifier([this] { redrawWelcome(); });
    redrawWelcome();
}

// Fills a holder that must already have a layout, then routes the table's signals: failures to a
// snackbar, row actions to dialogs, the report request to the sidebar.
void DashboardScreen::buildSchedule(QWidget *holder)
{
    m_schedule = new ScheduleEquipmentWidget(holder);
    holder->layout()->addWidget(m_schedule);
    connect(m_schedule, &ScheduleEquipmentWidget::refreshFailed, this,
            [](const QString &text) { showErrorSnackBar(text); });
    connect(m_schedule, &ScheduleEquipmentWidget::actionRequested, this,
            [this](dashboard_rules::RowAction action, int row) {
                // The dialogs get the item, not the row number, which may stand for another item
                // after a reload.
                const auto item = m_schedule->model()->item(row);
                switch (action) {
                case dashboard_rules::RowAction::Labels:
                    showInboundPrintDialog(item, [] { return new InboundPrintTaskGridCardScreen; }, window()->size());
                    break;
                case dashboard_rules::RowAction::Tags:
                    showBookingSelectionDialog(item, window()->size());
                    break;
                case dashboard_rules::RowAction::Details:
                    showTransloadDetails(item, window()->width(), window()->height());
                    break;
                }
            });
    connect(m_schedule, &ScheduleEquipmentWidget::reportRequested, this,
            [] { SidebarController::to().pushScreen([](QWidget *parent) { return new DashboardReport(parent); }); });
}

QString DashboardScreen::greetingText() const
{
    return m_greeting->text();
}

void DashboardScreen::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    relayout();
    if (m_loadedOnce)
        return;
    // Set before the load is queued, so a hide and show in the same turn cannot queue a second
    // one.
    m_loadedOnce = true;
    // After the first frame.
    QTimer::singleShot(0, this, [this] { launch(_refreshData(false), QStringLiteral("dashboard load")); });
}

QCoro::Task<void> DashboardScreen::_refreshData(bool announce)
{
    // The loads stop with the session: a screen built while a sign-out runs
    // loads nothing, and what ends with the session tells nothing.
    if (!session::signedIn())
        co_return;
    // Signing out and in again during the fetch leaves signedIn() true, so the epoch is compared
    // as well: a load begun at epoch 4 and ending at epoch 5 shows nothing.
    const quint64 epoch = session::epoch();
    QPointer<DashboardScreen> self(this);
    auto fetch = m_controller.fetchDashboardData();
    const QString failure = co_await std::move(fetch);
    // The screen may be destroyed during the await, so self is tested first and this must not be
    // used unless it holds.
    if (!self || epoch != session::epoch() || !session::signedIn())
        co_return;
    if (!failure.isEmpty())
        showErrorSnackBar(failure);
    else if (announce)
        showSuccessSnackbar(QStringLiteral("Dashboard refreshed successfully"));
}

void DashboardScreen::_selectScheduleDate()
{
    auto *card = new OverlayCard;
    card->setObjectName(QStringLiteral("scheduleDatePicker"));
    card->setFill(Qt::white);
    card->setRadius(16);
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(16, 16, 16, 12);
    auto *calendar = monthCalendar();
    const int year = Clock::today().year();
    // The range runs from 1 January of last year to 1 January of next year, both included, so next
    // year offers a single day. It is set before the selection, which the calendar keeps inside
    // it.
    calendar->setMinimumDate(QDate(year - 1, 1, 1));
    calendar->setMaximumDate(QDate(year + 1, 1, 1));
    calendar->setSelectedDate(m_controller.selectedScheduleDate.value().date());
    layout->addWidget(calendar);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *cancel = new QPushButton(QStringLiteral("Cancel"));
    auto *ok = new QPushButton(QStringLiteral("OK"));
    ok->setObjectName(QStringLiteral("scheduleDateOk"));
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    layout->addLayout(buttons);
    QPointer<OverlayDialog> dialog = OverlayManager::instance().openDialog(card, true);
    connect(cancel, &QPushButton::clicked, card, [dialog] { OverlayManager::instance().closeDialog(dialog); });
    QPointer<DashboardScreen> self(this);
    connect(ok, &QPushButton::clicked, card, [self, dialog, calendar] {
        // Read before the dialog closes, since the calendar belongs to the card that closing takes
        // down.
        const QDateTime picked(calendar->selectedDate(), QTime(0, 0));
        OverlayManager::instance().closeDialog(dialog);
        // The screen may have gone while the dialog was open, and picking the value already
        // selected fetches nothing.
        if (!self || picked == self->m_controller.selectedScheduleDate.value())
            return;
        // The coroutine takes its values as parameters, which are copied into its frame. Captures
        // would live in the temporary lambda, which is destroyed when this statement ends, while
        // the fetch may still be running. It also uses DashboardController::to(), not
        // m_controller, because the screen may be gone by then.
        launch([](QPointer<DashboardScreen> self, QDateTime day) -> QCoro::Task<void> {
            auto fetch = DashboardController::to().fetchScheduleEquipment(day);
            const bool loaded = co_await std::move(fetch);
            const QString failure = DashboardController::to().scheduleEquipment.failure();
            if (self && !loaded && !failure.isEmpty())
                showErrorSnackBar(failure);
        }(self, picked), QStringLiteral("schedule day"));
    });
}

// Called once by the constructor, then by the timer and by each change of the selected date.
// Ending in scheduleGreeting keeps the chain going: the one-shot timer would otherwise fire only
// once.
void DashboardScreen::redrawWelcome()
{
    const int hour = clock().time().hour();
    m_greeting->setText(dashboard_rules::greeting(hour));
    // Hours 0 to 11 give the first icon, 12 to 16 the second and 17 to 23 the third, matching the
    // points where scheduleGreeting wakes.
    m_greetingIcon->setText(hour < 12 ? QStringLiteral("wb_sunny") : hour < 17 ? QStringLiteral("light_mode")
                                                                              : QStringLiteral("dark_mode"));
    m_dateChip->setText(DateFormat(QStringLiteral("dddd, MMMM d, yyyy"))
                                                    .format(m_controller.selectedScheduleDate.value()));
    scheduleGreeting();
}

void DashboardScreen::scheduleGreeting()
{
    // Drawn again when the greeting changes next: at noon, at five and at
    // midnight.
    const QDateTime now = clock();
    const int hour = now.time().hour();
    // At 09:20 this gives noon and at 15:30 it gives 17:00; from 17:00 on, the next statement
    // replaces it with the coming midnight.
    QDateTime next(now.date(), QTime(hour < 12 ? 12 : 17, 0));
    if (hour >= 17)
        next = QDateTime(now.date().addDays(1), QTime(0, 0));
    const qint64 wait = now.msecsTo(next);
    // Waits at most an hour and at least a millisecond. At 15:30 the 90 minutes to 17:00 become
    // 60, the redraw at 16:30 waits the remaining 30, and a changed system clock is noticed within
    // about an hour.
    m_greetingTimer->start(int(std::clamp<qint64>(wait, 1, 60 * 60 * 1000)));
}

void DashboardScreen::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    relayout();
}

// Also called on show, because window() is the screen itself until it sits inside a top-level
// window. Margins follow the window's width, while the panels follow the room left in the list.
void DashboardScreen::relayout()
{
    const bool narrow = window()->width() < dashboard_rules::kCompactBelow;
    m_list->widget()->layout()->setContentsMargins(narrow ? 0 : 4, 4, narrow ? 0 : 4, 4);
    const int available = m_list->viewport()->width();
    m_panels->setDirection(available >= 900 ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}

} // namespace yard

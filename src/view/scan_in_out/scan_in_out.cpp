/*
 * Lays out the scan page in one column and keeps it in step with the controllers through property
 * notifiers and load signals. A choice goes from a drop-down through chooseBooking or
 * chooseOutbound into the members here and on to a controller, and then the selection row is built
 * again. Changes from outside take a slower path: requestSelection waits for a held press,
 * rebuildSelectionWhenMenusClose for an open menu, and only then does rebuildSelection run. The
 * text of the chosen outbound number is shared by the banner, the checks in next and the submit
 * dialog, so it must be set before they read it.
 */
#include "view/scan_in_out/scan_in_out.h"

#include "controller/equipment_check/check_controller.h"
#include "controller/transload/inbound_transload_controller.h"
#include "controller/loading_instruction/loading_instruction_controller.h"
#include "controller/scan_in_out/scan_in_out_controller.h"
#include "utils/json_values.h"
#include "widgets/chrome/circular_progress.h"
#include "widgets/chrome/customized_app_bar.h"
#include "widgets/chrome/pointer_hold.h"
#include "widgets/equipment_check/complete_all_pending_check.h"
#include "widgets/fields/custom_dropdown_field.h"
#include "widgets/fields/employee_selection.h"
#include "widgets/overlays/popups.h"
#include "widgets/scan_in_out/hidden_input_widget.h"
#include "widgets/scan_in_out/scanned_data_grid_widget.h"
#include "widgets/scan_in_out/scanner_status_widget.h"
#include "widgets/scan_in_out/submit_dialog_widget.h"
#include "widgets/theme.h"
#include "widgets/transload/available_equipment_dialog.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace yard {

namespace {

// A missing value and an empty one become the same here, so the comparisons and length checks
// below need no separate case for an absent number.
QString text(const std::optional<QString> &value) { return value.value_or(QString()); }

} // namespace

ScanInOut::ScanInOut(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("scanInOut"));
    auto &scan = ScanInOutController::to();
    auto &transload = InboundTransloadController::to();
    // A visit that comes back to pallets still in the list keeps the crew
    // chosen for them; a fresh one starts without a crew.
    auto &inspection = InspectionController::to();
    inspection.chooseCrew(scan.scannedItems.value().isEmpty() ? QStringList() : scan.crew);
    auto &employees = inspection.selectedEmployees;
    // Subscribed after chooseCrew, so that first assignment is not written back to scan.crew by
    // this notifier; later changes of the crew are. The notifier object has to be kept, because
    // destroying it ends the subscription.
    m_notifiers.push_back(employees.addNotifier(
        [&employees] { ScanInOutController::to().crew = employees.value(); }));

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *container = new RightSideContainer(this);
    outer->addWidget(container);
    QWidget *content = container->body();
    content->setObjectName(QStringLiteral("scanInOutContent"));
    m_column = new QVBoxLayout(content);
    m_column->setContentsMargins(16, 12, 16, 12);
    m_column->setSpacing(12);

    m_count = new QLabel;
    m_count->setObjectName(QStringLiteral("scanCountPill"));
    m_count->setFont(theme::font(theme::TextStyle::bodyStrong));
    m_count->setAlignment(Qt::AlignCenter);
    m_count->setFixedHeight(30);
    // Needs m_column and m_count to exist already: it inserts the bar into the one and places the
    // other inside the bar.
    rebuildTitle();

    m_selectionHolder = new QWidget;
    m_selectionLayout = new QHBoxLayout(m_selectionHolder);
    m_selectionLayout->setContentsMargins(0, 0, 0, 0);
    m_selectionLayout->setSpacing(12);
    m_column->addWidget(m_selectionHolder);
    // Called directly rather than through requestSelection, as no drop-down exists yet whose menu
    // could be lost.
    rebuildSelection();

    m_banner = new QWidget;
    m_banner->setObjectName(QStringLiteral("scanInspectionBanner"));
    m_banner->setAttribute(Qt::WA_StyledBackground);
    {
        auto *row = new QHBoxLayout(m_banner);
        row->setContentsMargins(14, 10, 14, 10);
        auto *sign = new QLabel(QStringLiteral("warning"));
        sign->setObjectName(QStringLiteral("scanBannerSign"));
        sign->setFont(theme::iconFont(24));
        row->addWidget(sign);
        auto *message = new QLabel(QStringLiteral("This outbound equipment requires inspection before proceeding."));
        message->setObjectName(QStringLiteral("scanBannerText"));
        message->setFont(theme::font(theme::TextStyle::leadStrong));
        row->addWidget(message, 1);
        auto *complete = new QPushButton(QStringLiteral("Complete Inspection"));
        complete->setObjectName(QStringLiteral("scanCompleteInspection"));
        complete->setCursor(Qt::PointingHandCursor);
        connect(complete, &QPushButton::clicked, this, [this] { completeInspection(); });
        row->addWidget(complete);
    }
    m_column->addWidget(m_banner);

    // The only entry of the column with a stretch factor, so the grid takes the height the other
    // rows leave over.
    m_grid = new ScannedDataGridWidget(scan);
    m_column->addWidget(m_grid, 1);

    auto *floating = new QHBoxLayout;
    floating->setContentsMargins(40, 0, 0, 0);
    m_status = new ScannerStatusWidget(scan);
    floating->addWidget(m_status);
    floating->addStretch();
    auto *close = new QPushButton(QStringLiteral("close"));
    close->setObjectName(QStringLiteral("scanCloseButton"));
    close->setFont(theme::iconFont(28));
    close->setFixedSize(56, 56);
    close->setCursor(Qt::PointingHandCursor);
    connect(close, &QPushButton::clicked, this, [] { ScanInOutController::to().dropScan(); });
    floating->addWidget(close);
    m_add = new QPushButton(QStringLiteral("add"));
    m_add->setObjectName(QStringLiteral("scanAddButton"));
    m_add->setFont(theme::iconFont(28));
    m_add->setFixedSize(56, 56);
    m_add->setCursor(Qt::PointingHandCursor);
    connect(m_add, &QPushButton::clicked, this, [] { openAvailableEquipment(); });
    floating->addSpacing(10);
    floating->addWidget(m_add);
    m_column->addLayout(floating);

    // Placed by hand in the corner of the content and not added to the column, so it takes no room
    // in the layout. It therefore has to be kept on top by raise(), here and again in resizeEvent.
    m_hidden = new HiddenInputWidget(scan, content);
    m_hidden->move(-1, -1);
    m_hidden->raise();
    new ScannerFocusGuard(this, m_hidden);

    // These notifiers run on changes only, not when they are added, which is why the constructor
    // ends with its own refresh calls. The first scanned item also decides whether a booking
    // drop-down is shown, so a change of the list asks for a new selection row besides a new
    // count.
    m_notifiers.push_back(scan.scannedItems.addNotifier([this] {
        refreshCount();
        requestSelection();
    }));
    m_notifiers.push_back(scan.isScanIn.addNotifier([this] {
        rebuildTitle();
        requestSelection();
        refreshBanner();
    }));
    m_notifiers.push_back(LoadingInstructionController::to().selectedBooking.addNotifier([this] { refreshFloating(); }));
    m_notifiers.push_back(transload.selectedOutboundEquipment.addNotifier([this] { refreshBanner(); }));
    // Busy changes matter as well as data changes, because the outbound drop-down gives way to a
    // spinner while its records load.
    connect(&transload.outboundEquipment, &LoadState::busyChanged, this, [this] { requestSelection(); });
    connect(&transload.transloadBookings, &LoadState::changed, this, [this] { requestSelection(); });
    connect(&transload.outboundEquipment, &LoadState::changed, this, [this] { requestSelection(); });
    connect(&scan, &ScanInOutController::scanOutChoicesCleared, this, [this] { clearChoices(); });
    refreshCount();
    refreshBanner();
    refreshFloating();
}

void ScanInOut::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Focus is handed over on the first show only; hiding and showing the same widget again does
    // not repeat it.
    if (m_shown)
        return;
    m_shown = true;
    // The call below may run after this handler has returned, so the input is held by a QPointer
    // and tested again for being alive, visible and enabled.
    QPointer<HiddenInputWidget> hidden = m_hidden;
    // After the first frame, and never from a control being pressed.
    PointerHold::instance().afterPress(this, [hidden] {
        if (hidden && hidden->isVisible() && hidden->isEnabled())
            hidden->setFocus(Qt::OtherFocusReason);
    });
}

void ScanInOut::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_hidden)
        m_hidden->raise();
}

// Builds the whole bar anew for the current mode instead of changing it in place. The count label
// is the one widget carried over from bar to bar; the toggle and the Next button are created each
// time.
void ScanInOut::rebuildTitle()
{
    const bool scanIn = ScanInOutController::to().isScanIn.value();
    auto *toggle = new QWidget;
    toggle->setObjectName(QStringLiteral("scanModeToggle"));
    toggle->setAttribute(Qt::WA_StyledBackground);
    auto *row = new QHBoxLayout(toggle);
    row->setContentsMargins(2, 2, 2, 2);
    row->setSpacing(0);
    for (bool mode : {true, false}) {
        auto *button = new QPushButton(mode ? QStringLiteral("Scan In") : QStringLiteral("Scan Out"));
        button->setObjectName(mode ? QStringLiteral("scanInMode") : QStringLiteral("scanOutMode"));
        button->setCheckable(true);
        button->setChecked(mode == scanIn);
        button->setCursor(Qt::PointingHandCursor);
        connect(button, &QPushButton::clicked, this, [mode] { ScanInOutController::to().onModeChanged(mode); });
        row->addWidget(button);
    }
    auto *nextButton = new QPushButton(QStringLiteral("Next"));
    nextButton->setObjectName(QStringLiteral("scanNextButton"));
    nextButton->setCursor(Qt::PointingHandCursor);
    connect(nextButton, &QPushButton::clicked, this, [this] { next(); });
    // The count label is a descendant of the old bar and would be deleted with it, so it is taken
    // out first. The bar itself goes through deleteLater because a click on one of its own mode
    // buttons can lead here, and that button must outlive its signal. Hiding it keeps two bars
    // from showing until then.
    if (m_titleBar) {
        m_count->setParent(nullptr);
        m_titleBar->hide();
        m_titleBar->deleteLater();
    }
    // The count, the mode toggle and Next, apart from each other.
    auto *actions = new QWidget;
    actions->setObjectName(QStringLiteral("scanTitleActions"));
    auto *actionRow = new QHBoxLayout(actions);
    actionRow->setContentsMargins(0, 0, 0, 0);
    actionRow->setSpacing(10);
    for (QWidget *action : {static_cast<QWidget *>(m_count), toggle, static_cast<QWidget *>(nextButton)})
        actionRow->addWidget(action);
    m_titleBar = new CustomizedAppBar(scanIn ? QStringLiteral("Scan In") : QStringLiteral("Scan Out"), {actions},
                                      false);
    m_titleBar->setObjectName(QStringLiteral("scanTitleBar"));
    // Index 0 puts a rebuilt bar back at the top, above the rows added since the first one.
    m_column->insertWidget(0, m_titleBar);
}

void ScanInOut::requestSelection()
{
    m_selectionWhenPressEnds.request();
}

// Runs once no press is held. With a menu open it leaves the row alone and waits for that menu to
// close; otherwise it rebuilds at once.
void ScanInOut::rebuildSelectionWhenMenusClose()
{
    // One waiting connection is enough: requests that arrive meanwhile are covered by the rebuild
    // that follows the menu's closing, since it reads the latest records.
    if (m_selectionAwaitsMenu)
        return;
    for (DropdownField *field : m_selectionHolder->findChildren<DropdownField *>()) {
        if (!field->isMenuOpen())
            continue;
        m_selectionAwaitsMenu = true;
        // After the menu's own turn: a choice made in it is told first.
        connect(
            field, &DropdownField::menuClosed, this,
            [this] {
                m_selectionAwaitsMenu = false;
                // Starts again from the request instead of rebuilding directly, because by now
                // another press may be held or another menu open.
                requestSelection();
            },
            Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
        return;
    }
    rebuildSelection();
}

void ScanInOut::rebuildSelection()
{
    auto &scan = ScanInOutController::to();
    auto &transload = InboundTransloadController::to();
    // takeAt hands over the layout item, which is deleted here, while its widget is a separate
    // object. The widget is hidden at once so that old and new do not show together, and deleted
    // later in case one of its signals is still being delivered.
    while (QLayoutItem *item = m_selectionLayout->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    auto *crew = new EmployeeSelection(true, false);
    crew->setObjectName(QStringLiteral("scanCrew"));
    m_selectionLayout->addWidget(crew, 1);
    // Scan-in needs only the crew, which then has the row to itself. For scan-out the box is added
    // with stretch 2 against the crew's 1, so it gets about two thirds of the width.
    if (scan.isScanIn.value())
        return;
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("scanChoiceBox"));
    box->setAttribute(Qt::WA_StyledBackground);
    box->setFixedHeight(85);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(12, 6, 12, 6);
    const QList<ScanData> &items = scan.scannedItems.value();
    // The first item speaks for the whole list: an empty list or a first item bound for storage
    // shows no booking drop-down. next() uses the same condition to demand a booking, so the two
    // must change together, or it could ask for one that cannot be chosen.
    if (!items.isEmpty() && !items.first().isIntoStorage()) {
        const auto &bookings = transload.transloadBookings.value().data;
        CustomDropdownField<TransloadBookingDatum>::Options options;
        options.label = QStringLiteral("Select Booking");
        options.hint = QStringLiteral("Choose booking...");
        options.items = QList<TransloadBookingDatum>(bookings.begin(), bookings.end());
        // Gives one or two lines: number "BK7" with customer "North" reads "BK7" above "Customer:
        // North", and without a customer just "BK7".
        options.itemLabel = [](const TransloadBookingDatum &b) {
            QString label = b.bookingNumber.value_or(QStringLiteral("Unnamed Booking"));
            if (b.customer && !b.customer->isEmpty())
                label += QStringLiteral("\nCustomer: ") + *b.customer;
            return label;
        };
        options.selectedItemBuilder = [](const TransloadBookingDatum &b) {
            auto *label = new QLabel(b.bookingNumber.value_or(QStringLiteral("Unnamed Booking")));
            // Plain text keeps QLabel from reading a number that happens to contain markup as rich
            // text.
            label->setTextFormat(Qt::PlainText);
            return static_cast<QWidget *>(label);
        };
        // Records are matched by number, so the chosen one is still found after a reload has
        // produced new objects. Two bookings without a number count as the same.
        options.sameItem = [](const TransloadBookingDatum &a, const TransloadBookingDatum &b) {
            return text(a.bookingNumber) == text(b.bookingNumber);
        };
        if (!text(m_selectedBooking.bookingNumber).isEmpty())
            options.value = m_selectedBooking;
        QPointer<ScanInOut> self(this);
        options.onChanged = [self](const std::optional<TransloadBookingDatum> &b) {
            // chooseBooking rebuilds this row and discards the very drop-down that is calling, so
            // it waits for the next turn of the event loop. The booking is copied into the lambda
            // because the argument is only a reference.
            if (self && b)
                QTimer::singleShot(0, self, [self, booking = *b] {
                    if (self)
                        self->chooseBooking(booking);
                });
        };
        auto *field = new CustomDropdownField<TransloadBookingDatum>(std::move(options));
        field->setObjectName(QStringLiteral("scanBookingDropdown"));
        row->addWidget(field, 1);
    }
    if (transload.outboundEquipment.isBusy()) {
        auto *spinner = new CircularProgress(nullptr, 24);
        spinner->setObjectName(QStringLiteral("scanOutboundLoading"));
        row->addWidget(spinner, 1, Qt::AlignCenter);
    } else {
        const auto &equipment = transload.outboundEquipment.value().data;
        CustomDropdownField<OutboundEquipementDatum>::Options options;
        options.label = QStringLiteral("Select Outbound");
        options.hint = QStringLiteral("Choose equipment...");
        options.items = QList<OutboundEquipementDatum>(equipment.begin(), equipment.end());
        // An outbound "TR100" without a status and with one required action reads "TR100" above
        // "Unknown | Inspection: Pending"; an empty action list gives "No".
        options.itemLabel = [](const OutboundEquipementDatum &e) {
            return text(e.equipmentNumber) + QStringLiteral("\n") + e.equipmentStatus.value_or(QStringLiteral("Unknown"))
                   + QStringLiteral(" | Inspection: ")
                   + (e.actionsRequired.empty() ? QStringLiteral("No") : QStringLiteral("Pending"));
        };
        options.selectedItemBuilder = [](const OutboundEquipementDatum &e) {
            auto *label = new QLabel(text(e.equipmentNumber));
            label->setTextFormat(Qt::PlainText);
            return static_cast<QWidget *>(label);
        };
        options.sameItem = [](const OutboundEquipementDatum &a, const OutboundEquipementDatum &b) {
            return text(a.equipmentNumber) == text(b.equipmentNumber);
        };
        if (!text(m_selectedOutbound.equipmentNumber).isEmpty())
            options.value = m_selectedOutbound;
        QPointer<ScanInOut> self(this);
        options.onChanged = [self](const std::optional<OutboundEquipementDatum> &e) {
            // Deferred and copied for the same reason as the booking: chooseOutbound replaces this
            // drop-down.
            if (self && e)
                QTimer::singleShot(0, self, [self, equipment = *e] {
                    if (self)
                        self->chooseOutbound(equipment);
                });
        };
        auto *field = new CustomDropdownField<OutboundEquipementDatum>(std::move(options));
        field->setObjectName(QStringLiteral("scanOutboundDropdown"));
        row->addWidget(field, 1);
    }
    m_selectionLayout->addWidget(box, 2);
}

void ScanInOut::chooseBooking(const TransloadBookingDatum &booking)
{
    m_bookingNumberText = text(booking.bookingNumber);
    m_selectedBooking = booking;
    // Kept apart from the number, so a chosen booking without a number still satisfies the check
    // in next().
    m_bookingChosen = true;
    ScanInOutController::to().chooseBooking(booking);
    rebuildSelection();
}

void ScanInOut::chooseOutbound(const OutboundEquipementDatum &equipment)
{
    // Set before the controller is told, because a change of selectedOutboundEquipment runs
    // refreshBanner, which reads this text. The refresh at the end covers a choice that causes no
    // such change.
    m_outboundNumberText = text(equipment.equipmentNumber);
    m_selectedOutbound = equipment;
    InboundTransloadController::to().chooseOutboundEquipment(equipment);
    qInfo().noquote() << "Selected Outbound Equipment:" << m_outboundNumberText;
    rebuildSelection();
    refreshBanner();
}

void ScanInOut::completeInspection()
{
    // A copy, not a reference, so the target stays the same even if the selection changes during
    // the call.
    const OutboundEquipementDatum equipment = InboundTransloadController::to().selectedOutboundEquipment.value();
    completeAllPendingInspection(false, PendingInspectionTarget{std::nullopt, equipment});
    // With the text empty the banner hides, and next() stops a scan-out at its first check until
    // chooseOutbound runs again.
    m_outboundNumberText.clear();
    refreshBanner();
}

// Runs on the controller's scanOutChoicesCleared signal and resets only the copies held here;
// nothing is written back to a controller.
void ScanInOut::clearChoices()
{
    m_selectedBooking = TransloadBookingDatum{};
    m_selectedOutbound = OutboundEquipementDatum{};
    m_bookingNumberText.clear();
    m_outboundNumberText.clear();
    m_bookingChosen = false;
    refreshBanner();
}

void ScanInOut::refreshBanner()
{
    const auto &selected = InboundTransloadController::to().selectedOutboundEquipment.value();
    // The text is filled only by a choice made on this screen, so equipment left selected in the
    // controller from elsewhere does not raise the banner by itself.
    m_banner->setVisible(!ScanInOutController::to().isScanIn.value() && m_outboundNumberText.size() >= 10
                         && !selected.actionsRequired.empty());
}

void ScanInOut::refreshCount()
{
    m_count->setText(QStringLiteral("Scanned: ") + QString::number(ScanInOutController::to().scannedItems.value().size()));
}

void ScanInOut::refreshFloating()
{
    // A booking without an id counts as none, so the add button stays hidden for it.
    m_add->setVisible(!LoadingInstructionController::to().selectedBooking.value().id.value_or(QString()).isEmpty());
}

void ScanInOut::next()
{
    auto &scan = ScanInOutController::to();
    const bool scanOut = !scan.isScanIn.value();
    const QList<ScanData> &items = scan.scannedItems.value();
    // The first failing check ends the method, so the order decides which message is shown. The
    // text is empty until an outbound is chosen; eight characters are refused here and nine pass.
    if (scanOut && m_outboundNumberText.size() < 9) {
        showErrorSnackBar(QStringLiteral("Please select an outbound equipment"));
        return;
    }
    // The booking of a scan-out is the one chosen here, never one left
    // selected by another section.
    if (scanOut && !items.isEmpty() && !items.first().isIntoStorage() && !m_bookingChosen) {
        showErrorSnackBar(QStringLiteral("Please select a booking to proceed"));
        return;
    }
    // Applies to both modes, unlike the checks on outbound, booking and inspections.
    if (InspectionController::to().selectedEmployees.value().isEmpty()) {
        showErrorSnackBar(QStringLiteral("Please select at least one employee"));
        return;
    }
    if (scanOut && !InboundTransloadController::to().selectedOutboundEquipment.value().actionsRequired.empty()) {
        showErrorSnackBar(QStringLiteral("Please complete all pending inspections before submitting"));
        return;
    }
    // Comes last, so a scan-out with an empty list is first asked for its outbound and crew. The
    // booking check lets an empty list through, as there is no first item to judge by.
    if (items.isEmpty()) {
        showErrorSnackBar(QStringLiteral("No items scanned"));
        return;
    }
    SubmitDialogWidget::open(m_outboundNumberText);
}

} // namespace yard

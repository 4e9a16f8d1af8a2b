/*
 * Shows the inbound equipment of one booking and transload order as a table, with a count and
 * tracing badges above it. The constructor builds the widgets, connects to the controller's list
 * and only then starts the load; each change or failure leads to _buildContent(), which renews the
 * texts and badges. The rows stay in the controller, where the cells and the copying of a number
 * read them by index. Because that list is shared and not owned here, the destructor empties it
 * for the next opening.
 */
#include "widgets/ocean_booking/inbound_equipment_dialog.h"

#include "controller/ocean_booking/ocean_booking_controller.h"
#include "utils/launch.h"
#include "widgets/chrome/tappable_box.h"
#include "widgets/chrome/glyph_label.h"
#include "widgets/lists/no_data_animation.h"
#include "widgets/lists/shimmer_card.h"
#include "widgets/ocean_booking/planning_format.h"
#include "widgets/ocean_booking/planning_parts.h"
#include "widgets/lists/list_panel.h"
#include "widgets/lists/refreshable_list.h"
#include "widgets/lists/table_model.h"
#include "widgets/lists/table_view.h"
#include "widgets/ocean_booking/planning_table.h"
#include "widgets/overlays/overlay_manager.h"
#include "widgets/theme.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace yard {

namespace {

namespace parts = planning_parts;

namespace tables = planning_tables;

// The positions are tied to the cases of tableCell(), columns 0 to 8, so both have to change
// together. The equipment number is the one link column, which the tap handler relies on.
QList<TableColumn> tableColumns()
{
    return {
        tables::pill(QStringLiteral("#"), 1),
        tables::identifying(tables::link(QStringLiteral("Equipment #"), 2)),
        tables::text(QStringLiteral("Size"), 1),
        tables::text(QStringLiteral("Cargo Type"), 2),
        tables::text(QStringLiteral("Commodity + Grade"), 3),
        tables::text(QStringLiteral("Lot #"), 2),
        tables::badge(QStringLiteral("Status"), 2),
        tables::badge(QStringLiteral("Tracing Status"), 2),
        tables::text(QStringLiteral("Call Date"), 2),
    };
}

// Works out one cell from the controller's current rows. The index is used without a check, so it
// has to be below the row count the model reports; an unknown column gives an empty cell.
TableCell tableCell(int index, int column)
{
    const TransloadBookingInboundDatum &row =
        OceanBookingController::to().inboundEquipment.value().data[std::size_t(index)];
    switch (column) {
    case 0:
        return {QString::number(index + 1), theme::teal600};
    case 1:
        return {planning::orDash(row.equipmentNumber), theme::teal600};
    case 2:
        return {planning::orDash(row.equipmentSize)};
    case 3:
        return {planning::orDash(row.transloadServices)};
    case 4:
        return {planning::commodityText(row)};
    case 5:
        return {planning::orDash(row.lotNumber)};
    case 6: {
        // Put in capitals before the colour is looked up, so the colour is chosen by the same text
        // the badge shows.
        const QString status = planning::inboundRowStatus(row).toUpper();
        return {status, planning::equipmentStatusColor(status)};
    }
    case 7: {
        // Both the tracking record and the status inside it may be absent. The status is read only
        // when both are there; otherwise the badge is a blue-grey "-".
        const bool traced = row.equipmentTracking && row.equipmentTracking->tracingStatus;
        const QString tracing = traced ? *row.equipmentTracking->tracingStatus : QStringLiteral("-");
        return {tracing, traced ? planning::tracingStatusColor(tracing) : theme::blueGrey500};
    }
    case 8:
        // Without a tracking record an empty date is passed on, so a missing record and a missing
        // date are treated alike.
        return {planning::formatDateTime(row.equipmentTracking ? row.equipmentTracking->callDate : std::nullopt)};
    default:
        return {};
    }
}

} // namespace

// The order of the steps matters: _buildContent() writes to the failure label, the count and the
// tracing row without testing them, so these have to exist before the signals are connected and
// the load begins.
InboundEquipmentDialog::InboundEquipmentDialog(QString bookingId, QString transloadOrderId,
                                               QString transloadOrderNumber, QString customer, QWidget *parent)
    : QWidget(parent)
    , m_bookingId(std::move(bookingId))
    , m_transloadOrderId(std::move(transloadOrderId))
    , m_transloadOrderNumber(std::move(transloadOrderNumber))
    , m_customer(std::move(customer))
{
    setObjectName(QStringLiteral("inboundEquipmentDialog"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(20, 16, 20, 16);
    column->setSpacing(12);
    column->addWidget(_buildHeader());

    OceanBookingController &c = OceanBookingController::to();
    // The row count comes from a function because the rows are a list inside the loaded value. It
    // is asked anew each time, so the table follows the list when it is replaced or emptied.
    auto *model = new TableModel(
        &c.inboundEquipment, [&c] { return int(c.inboundEquipment.value().data.size()); },
        tableColumns(), tableCell, TableModel::Placeholders::WhileBusy);
    TableStyle style;
    style.headerPadding = 12;
    style.rowPadding = 14;
    m_table = new TableView(model, style);
    m_table->setObjectName(QStringLiteral("inboundEquipmentTable"));
    // The column is ignored, as only the equipment number is a link.
    connect(m_table, &TableView::linkTapped, this, [this](int row, int) { copyNumber(row); });
    m_panel = new ListPanel(&c.inboundEquipment, m_table, ListPanel::Layout::Scrolling, this);
    m_panel->setObjectName(QStringLiteral("inboundEquipmentContent"));
    m_panel->list()->setObjectName(QStringLiteral("inboundEquipmentScroll"));

    // Shown from the top, as far as the dialog reaches.
    auto *placeholders = new ShimmerColumn(kPlaceholders, 60, 8);
    m_panel->setStateView(QStringLiteral("placeholders"), placeholders, ListPanel::Place::Page);

    auto *emptyPage = new QWidget;
    auto *empty = new QVBoxLayout(emptyPage);
    empty->addStretch(1);
    auto *animation = new LottieView(QString(noDataAnimationPath), emptyPage);
    animation->setFixedSize(200, 200);
    empty->addWidget(animation, 0, Qt::AlignHCenter);
    auto *none = theme::textLabel(QStringLiteral("No inbound equipment found"), theme::TextStyle::lead, theme::grey600,
                              QStringLiteral("inboundEquipmentEmpty"));
    none->setAlignment(Qt::AlignCenter);
    empty->addWidget(none);
    empty->addStretch(1);
    m_panel->setStateView(QStringLiteral("empty"), emptyPage, ListPanel::Place::Page);

    // Made at once, not on demand, so its text can be set before the "failed" page is first shown.
    m_failure = theme::textLabel(QString(), theme::TextStyle::bodyMedium, theme::red600, QStringLiteral("inboundEquipmentFailure"));
    m_failure->setAlignment(Qt::AlignCenter);
    m_failure->setWordWrap(true);
    m_panel->setStateView(QStringLiteral("failed"), m_failure, ListPanel::Place::Page);

    // Also creates m_count and m_tracing, which _buildContent() needs.
    m_panel->setHeader(_buildSummary());
    column->addWidget(m_panel, 1);

    // With the dialog as context the connections end when it is destroyed, although the
    // controller's list lives on.
    connect(&c.inboundEquipment, &LoadState::changed, this, [this] { _buildContent(); });
    connect(&c.inboundEquipment, &LoadState::failed, this, [this] { _buildContent(); });
    // Started after connecting, so that a change made early in the load is heard too.
    _loadInboundData();
    // Fills the count and the badges for the rows held right now, without waiting for a signal.
    _buildContent();
}

// Looks the controller up with find() and tests the result, since it may be gone when the dialog
// is torn down. The labels still exist while this body runs, so a change signal sent by the
// clearing can still be handled by _buildContent().
InboundEquipmentDialog::~InboundEquipmentDialog()
{
    // The next opening starts from an empty list; a load still running is dropped.
    if (auto *c = Registry::instance().find<OceanBookingController>())
        c->clearTransloadBookingInboundEquipment();
}

// Only starts the load and returns without a result; the outcome arrives through the list's
// changed and failed signals. The two ids were stored by the constructor's initialisers, so they
// are set by the time this runs.
void InboundEquipmentDialog::_loadInboundData()
{
    launch(OceanBookingController::to().getInboundEquipmentByBookingNumber(m_bookingId, m_transloadOrderId),
           QStringLiteral("inbound equipment"));
}

// Puts the title above a line with the order number and the customer. The texts are fixed when the
// dialog is made, so the header takes no part in _buildContent().
QWidget *InboundEquipmentDialog::_buildHeader()
{
    auto *header = new QWidget(this);
    header->setObjectName(QStringLiteral("inboundEquipmentHeader"));
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(new GlyphLabel(QStringLiteral("train"), theme::teal600, 30, header));
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(theme::textLabel(QStringLiteral("Inbound Equipment"), theme::TextStyle::title, theme::grey900,
                                   QStringLiteral("inboundEquipmentTitle")));
    auto *order = new QHBoxLayout;
    order->setSpacing(0);
    order->addWidget(theme::textLabel(QStringLiteral("Transload Order: "), theme::TextStyle::body, theme::grey600));
    order->addWidget(theme::textLabel(m_transloadOrderNumber, theme::TextStyle::bodyStrong, theme::grey900,
                                  QStringLiteral("inboundEquipmentOrder")));
    // The separator belongs to the customer's label, so without a customer no lone " | " is left
    // behind.
    if (!m_customer.isEmpty())
        order->addWidget(theme::textLabel(QStringLiteral(" | ") + m_customer, theme::TextStyle::body, theme::grey600,
                                      QStringLiteral("inboundEquipmentCustomer")));
    order->addStretch(1);
    titles->addLayout(order);
    row->addLayout(titles, 1);
    row->addWidget(parts::closeButton(theme::grey600, QStringLiteral("inboundEquipmentClose"), [this] {
        // m_handle is looked up at the tap; it is still null while the header is being built.
        OverlayManager::instance().closeDialog(m_handle);
    }));
    return header;
}

// Lays out the row above the table with the count on the left and an empty holder for the badges
// on the right. The holder's layout is a QHBoxLayout, and _buildContent() casts it back to that
// type, so the two have to agree.
QWidget *InboundEquipmentDialog::_buildSummary()
{
    auto *summary = new QWidget;
    summary->setObjectName(QStringLiteral("inboundEquipmentSummary"));
    auto *bar = new QHBoxLayout(summary);
    bar->setContentsMargins(0, 0, 0, 12);
    m_count = theme::textLabel(QString(), theme::TextStyle::leadStrong, theme::grey900, QStringLiteral("inboundEquipmentCount"));
    bar->addWidget(m_count);
    bar->addStretch(1);
    m_tracing = new QWidget(summary);
    m_tracing->setObjectName(QStringLiteral("inboundEquipmentTracing"));
    auto *badges = new QHBoxLayout(m_tracing);
    badges->setContentsMargins(0, 0, 0, 0);
    badges->setSpacing(6);
    bar->addWidget(m_tracing);
    return summary;
}

QString InboundEquipmentDialog::state() const
{
    const QString state = m_panel->state();
    // "cards" is the panel's own word for its filled state, given here as "list"; other states
    // pass unchanged.
    return state == QLatin1String("cards") ? QStringLiteral("list") : state;
}

// Brings the texts and badges in line with the controller's list. The badges are thrown away and
// made anew each time, so no old count can remain. The failure text is written on each run, though
// its label is the page of the "failed" state alone.
void InboundEquipmentDialog::_buildContent()
{
    const OceanBookingController &c = OceanBookingController::to();
    const auto &rows = c.inboundEquipment.value().data;
    m_failure->setText(QStringLiteral("The inbound equipment could not be loaded: ") + c.inboundEquipment.failure());
    m_count->setText(QString::number(rows.size()) + QStringLiteral(" Inbound Equipment(s)"));
    auto *badges = static_cast<QHBoxLayout *>(m_tracing->layout());
    // Items taken out of a layout belong to the caller, and deleting an item does not delete its
    // widget, so both are deleted. takeAt() gives null once the layout is empty, which ends the
    // loop.
    while (QLayoutItem *item = badges->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // One badge for each pair of status and count: three rows counted under one status give a
    // single badge with "3".
    for (const auto &[status, count] : planning::tracingCounts(rows))
        badges->addWidget(parts::miniStat(QString::number(count), status, planning::tracingStatusColor(status),
                                          QStringLiteral("inboundTracingBadge")));
}

void InboundEquipmentDialog::copyNumber(int row)
{
    const auto &rows = OceanBookingController::to().inboundEquipment.value().data;
    // The list can be emptied or replaced while the dialog is open, so the row is checked against
    // the current one: with three rows, 0 to 2 pass and 3 is turned away.
    if (row < 0 || std::size_t(row) >= rows.size())
        return;
    // A row without a number puts an empty text on the clipboard, and the notice appears all the
    // same.
    QGuiApplication::clipboard()->setText(rows[std::size_t(row)].equipmentNumber.value_or(QString()));
    planning_parts::showDoneNotice(QStringLiteral("Equipment number copied!"), kCopiedNoticeMs);
}

// Opens the dialog in a card and gives it the handle afterwards, as there is none before
// openDialog() returns. The load has been started by then, in the dialog's constructor.
QPointer<OverlayDialog> showInboundEquipmentDialog(QString bookingId, QString transloadOrderId,
                                                   QString transloadOrderNumber, QString customer)
{
    auto *card = new OverlayCard;
    card->setObjectName(QStringLiteral("inboundEquipmentCard"));
    card->setFill(theme::white);
    card->setRadius(16);
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *dialog = new InboundEquipmentDialog(std::move(bookingId), std::move(transloadOrderId),
                                              std::move(transloadOrderNumber), std::move(customer), card);
    layout->addWidget(dialog);
    // 85 % of each side, with fractions cut off: a host of 1200 by 800 gives a card of 1020 by
    // 680. Without a host the layout decides the size.
    if (const QWidget *host = OverlayManager::instance().host())
        card->setFixedSize(int(host->width() * 0.85), int(host->height() * 0.85));
    QPointer<OverlayDialog> handle = OverlayManager::instance().openDialog(card, /*barrierDismissible=*/true);
    dialog->setHandle(handle);
    return handle;
}

} // namespace yard

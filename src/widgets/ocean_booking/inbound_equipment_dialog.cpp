#include "widgets/ocean_booking/inbound_equipment_dialog.h"

#include "controller/ocean_booking/ocean_booking_controller.h"
#include "utils/launch.h"
#include "widgets/buttons/tappable_box.h"
#include "widgets/chrome/glyph_label.h"
#include "widgets/lists/no_data_animation.h"
#include "widgets/lists/shimmer_card.h"
#include "widgets/ocean_booking/planning_format.h"
#include "widgets/ocean_booking/planning_parts.h"
#include "widgets/ocean_booking/planning_table.h"
#include "widgets/ocean_booking/planning_theme.h"
#include "widgets/overlays/overlay_manager.h"
#include "widgets/theme.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace yard {

namespace {

namespace colours = theme::planning;
namespace parts = planning_parts;

QList<QList<PlanningCell>> inboundRows(const std::vector<TransloadBookingInboundDatum> &rows)
{
    QList<QList<PlanningCell>> out;
    int n = 0;
    for (const TransloadBookingInboundDatum &row : rows) {
        const QString status = planning::inboundRowStatus(row).toUpper();
        const bool traced = row.equipmentTracking && row.equipmentTracking->tracingStatus;
        const QString tracing = traced ? *row.equipmentTracking->tracingStatus : QStringLiteral("-");
        out.append({
            PlanningCell::number(++n, colours::teal),
            PlanningCell::link(planning::orDash(row.equipmentNumber), colours::teal),
            PlanningCell::plain(planning::orDash(row.equipmentSize)),
            PlanningCell::plain(planning::orDash(row.transloadServices)),
            PlanningCell::plain(planning::commodityText(row)),
            PlanningCell::plain(planning::orDash(row.lotNumber)),
            PlanningCell::badge(status, planning::equipmentStatusColor(status)),
            PlanningCell::badge(tracing, traced ? planning::tracingStatusColor(tracing) : colours::blueGrey),
            PlanningCell::plain(planning::formatDateTime(row.equipmentTracking ? row.equipmentTracking->callDate
                                                                              : std::nullopt)),
        });
    }
    return out;
}

} // namespace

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

    m_stack = new QStackedWidget(this);
    m_stack->setObjectName(QStringLiteral("inboundEquipmentContent"));

    m_placeholders = new QWidget(m_stack);
    auto *shimmers = new QVBoxLayout(m_placeholders);
    shimmers->setContentsMargins(0, 0, 0, 0);
    shimmers->setSpacing(8);
    for (int i = 0; i < kPlaceholders; ++i)
        shimmers->addWidget(shimmerCard(-1, 60));
    shimmers->addStretch(1);
    m_stack->addWidget(m_placeholders);

    m_empty = new QWidget(m_stack);
    auto *empty = new QVBoxLayout(m_empty);
    empty->addStretch(1);
    auto *animation = new LottieView(QString(noDataAnimationPath), m_empty);
    animation->setFixedSize(200, 200);
    empty->addWidget(animation, 0, Qt::AlignHCenter);
    auto *none = parts::label(QStringLiteral("No inbound equipment found"), 15, 500, colours::labelGrey,
                              QStringLiteral("inboundEquipmentEmpty"));
    none->setAlignment(Qt::AlignCenter);
    empty->addWidget(none);
    empty->addStretch(1);
    m_stack->addWidget(m_empty);

    m_failure = parts::label(QString(), 14, 500, colours::red, QStringLiteral("inboundEquipmentFailure"));
    m_failure->setAlignment(Qt::AlignCenter);
    m_failure->setWordWrap(true);
    m_stack->addWidget(m_failure);

    _buildInboundList();
    column->addWidget(m_stack, 1);

    OceanBookingController &c = OceanBookingController::to();
    connect(&c.inboundEquipment, &LoadState::changed, this, [this] { _buildContent(); });
    connect(&c.inboundEquipment, &LoadState::busyChanged, this, [this] { _buildContent(); });
    connect(&c.inboundEquipment, &LoadState::failed, this, [this] { _buildContent(); });
    _loadInboundData();
    _buildContent();
}

InboundEquipmentDialog::~InboundEquipmentDialog()
{
    // The next opening starts from an empty list; a load still running is dropped.
    if (auto *c = Registry::instance().find<OceanBookingController>())
        c->clearTransloadBookingInboundEquipment();
}

void InboundEquipmentDialog::_loadInboundData()
{
    launch(OceanBookingController::to().getInboundEquipmentByBookingNumber(m_bookingId, m_transloadOrderId),
           QStringLiteral("inbound equipment"));
}

QWidget *InboundEquipmentDialog::_buildHeader()
{
    auto *header = new QWidget(this);
    header->setObjectName(QStringLiteral("inboundEquipmentHeader"));
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(new GlyphLabel(QStringLiteral("train"), colours::teal, 30, header));
    auto *titles = new QVBoxLayout;
    titles->setSpacing(2);
    titles->addWidget(parts::label(QStringLiteral("Inbound Equipment"), 20, 700, colours::valueInk,
                                   QStringLiteral("inboundEquipmentTitle")));
    auto *order = new QHBoxLayout;
    order->setSpacing(0);
    order->addWidget(parts::label(QStringLiteral("Transload Order: "), 14, 400, colours::labelGrey));
    order->addWidget(parts::label(m_transloadOrderNumber, 14, 700, colours::valueInk,
                                  QStringLiteral("inboundEquipmentOrder")));
    if (!m_customer.isEmpty())
        order->addWidget(parts::label(QStringLiteral(" | ") + m_customer, 14, 400, colours::labelGrey,
                                      QStringLiteral("inboundEquipmentCustomer")));
    order->addStretch(1);
    titles->addLayout(order);
    row->addLayout(titles, 1);
    row->addWidget(parts::closeButton(colours::labelGrey, QStringLiteral("inboundEquipmentClose"), [this] {
        OverlayManager::instance().closeDialog(m_handle);
    }));
    return header;
}

void InboundEquipmentDialog::_buildInboundList()
{
    m_list = new QWidget(m_stack);
    m_list->setObjectName(QStringLiteral("inboundEquipmentList"));
    auto *outer = new QVBoxLayout(m_list);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(m_list);
    scroll->setObjectName(QStringLiteral("inboundEquipmentScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto *content = new QWidget(scroll);
    content->setObjectName(QStringLiteral("inboundEquipmentScrollContent"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    auto *summary = new QWidget(content);
    summary->setObjectName(QStringLiteral("inboundEquipmentSummary"));
    auto *bar = new QHBoxLayout(summary);
    bar->setContentsMargins(0, 0, 0, 0);
    m_count = parts::label(QString(), 15, 700, colours::valueInk, QStringLiteral("inboundEquipmentCount"));
    bar->addWidget(m_count);
    bar->addStretch(1);
    m_tracing = new QWidget(summary);
    m_tracing->setObjectName(QStringLiteral("inboundEquipmentTracing"));
    auto *badges = new QHBoxLayout(m_tracing);
    badges->setContentsMargins(0, 0, 0, 0);
    badges->setSpacing(6);
    bar->addWidget(m_tracing);
    column->addWidget(summary);

    auto *model = new PlanningTableModel(
        {QStringLiteral("#"), QStringLiteral("Equipment #"), QStringLiteral("Size"), QStringLiteral("Cargo Type"),
         QStringLiteral("Commodity + Grade"), QStringLiteral("Lot #"), QStringLiteral("Status"),
         QStringLiteral("Tracing Status"), QStringLiteral("Call Date")},
        {1, 2, 1, 2, 3, 2, 2, 2, 2});
    m_table = new PlanningTable(model, 12, 14, content);
    m_table->setObjectName(QStringLiteral("inboundEquipmentTable"));
    connect(m_table, &PlanningTable::linkTapped, this, [this](int row, int) { copyNumber(row); });
    column->addWidget(m_table);
    column->addStretch(1);
    scroll->setWidget(content);
    outer->addWidget(scroll);
    m_stack->addWidget(m_list);
}

void InboundEquipmentDialog::_buildContent()
{
    const OceanBookingController &c = OceanBookingController::to();
    const auto &rows = c.inboundEquipment.value().data;
    if (c.inboundEquipment.isBusy()) {
        m_state = QStringLiteral("placeholders");
        m_stack->setCurrentWidget(m_placeholders);
        return;
    }
    if (!c.inboundEquipment.failure().isEmpty() && rows.empty()) {
        m_state = QStringLiteral("failed");
        m_failure->setText(QStringLiteral("The inbound equipment could not be loaded: ") + c.inboundEquipment.failure());
        m_stack->setCurrentWidget(m_failure);
        return;
    }
    if (rows.empty()) {
        m_state = QStringLiteral("empty");
        m_stack->setCurrentWidget(m_empty);
        return;
    }
    m_state = QStringLiteral("list");
    m_count->setText(QString::number(rows.size()) + QStringLiteral(" Inbound Equipment(s)"));
    auto *badges = static_cast<QHBoxLayout *>(m_tracing->layout());
    while (QLayoutItem *item = badges->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const auto &[status, count] : planning::tracingCounts(rows))
        badges->addWidget(parts::miniStat(QString::number(count), status, planning::tracingStatusColor(status),
                                          QStringLiteral("inboundTracingBadge")));
    m_table->tableModel()->setRows(inboundRows(rows));
    m_stack->setCurrentWidget(m_list);
}

void InboundEquipmentDialog::copyNumber(int row)
{
    const auto &rows = OceanBookingController::to().inboundEquipment.value().data;
    if (row < 0 || std::size_t(row) >= rows.size())
        return;
    QGuiApplication::clipboard()->setText(rows[std::size_t(row)].equipmentNumber.value_or(QString()));
    planning_parts::showDoneNotice(QStringLiteral("Equipment number copied!"), kCopiedNoticeMs);
}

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
    if (const QWidget *host = OverlayManager::instance().host())
        card->setFixedSize(int(host->width() * 0.85), int(host->height() * 0.85));
    QPointer<OverlayDialog> handle = OverlayManager::instance().openDialog(card, /*barrierDismissible=*/true);
    dialog->setHandle(handle);
    return handle;
}

} // namespace yard

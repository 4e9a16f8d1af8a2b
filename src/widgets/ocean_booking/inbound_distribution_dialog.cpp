#include "widgets/ocean_booking/inbound_distribution_dialog.h"

#include "controller/transload/inbound_transload_controller.h"
#include "controller/ocean_booking/ocean_booking_controller.h"
#include "utils/launch.h"
#include "widgets/buttons/tappable_box.h"
#include "widgets/chrome/glyph_label.h"
#include "widgets/lists/refreshable_list.h"
#include "widgets/lists/shimmer_card.h"
#include "widgets/ocean_booking/planning_format.h"
#include "widgets/ocean_booking/planning_parts.h"
#include "widgets/ocean_booking/planning_table.h"
#include "widgets/ocean_booking/planning_theme.h"
#include "widgets/overlays/overlay_manager.h"
#include "widgets/theme.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace yard {

namespace {

namespace colours = theme::planning;
namespace parts = planning_parts;

OceanBookingController &ocean()
{
    return OceanBookingController::to();
}

QList<QList<PlanningCell>> planRows(const std::vector<inbound_distribution_list::Datum> &plans, int first)
{
    QList<QList<PlanningCell>> out;
    int n = first;
    for (std::size_t i = std::size_t(first); i < plans.size(); ++i) {
        const auto &plan = plans[i];
        out.append({
            PlanningCell::number(++n, colours::blue),
            PlanningCell::plain(planning::orDash(plan.releaseNumber), 700, colours::blue),
            PlanningCell::plain(planning::orDash(plan.bookingNumber), 600),
            PlanningCell::plain(planning::orDash(plan.shippingLine)),
            PlanningCell::plain(planning::orDash(plan.canSize), 600),
            PlanningCell::plain(plan.totalOfCansToBePickedUp ? plan.totalOfCansToBePickedUp->toString()
                                                            : QStringLiteral("0")),
            PlanningCell::plain(QString::number(plan.cansList.size()), 600, colours::green),
            PlanningCell::plain(planning::orDash(plan.releaseType)),
            PlanningCell::plain(planning::formatDate(plan.deadlineDate)),
            PlanningCell::plain(planning::orDash(plan.pickUpLocation)),
            PlanningCell::plain(planning::orDash(plan.dropOffYard)),
        });
    }
    return out;
}

// The band at the top of the card: blue with rounded top corners.
class PlansBand : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        const QRectF r = rect();
        constexpr qreal radius = 16;
        path.moveTo(r.left(), r.bottom());
        path.lineTo(r.left(), r.top() + radius);
        path.quadTo(r.topLeft(), QPointF(r.left() + radius, r.top()));
        path.lineTo(r.right() - radius, r.top());
        path.quadTo(r.topRight(), QPointF(r.right(), r.top() + radius));
        path.lineTo(r.right(), r.bottom());
        path.closeSubpath();
        p.fillPath(path, colours::plansHeader);
    }
};

QLineEdit *filterField(const QString &hint, int width, const QString &objectName)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(objectName);
    edit->setPlaceholderText(hint);
    edit->setFixedSize(width, 36);
    edit->setFont(theme::font(13));
    return edit;
}

QComboBox *filterChoice(int width, const QString &objectName)
{
    auto *box = new QComboBox;
    box->setObjectName(objectName);
    box->setFixedSize(width, 36);
    box->setFont(theme::font(13));
    return box;
}

} // namespace

InboundDistributionDialog::InboundDistributionDialog(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("inboundDistributionDialog"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(_buildHeader());

    m_stack = new QStackedWidget(this);

    m_empty = new QWidget(m_stack);
    m_empty->setObjectName(QStringLiteral("distributionPlansEmpty"));
    auto *empty = new QVBoxLayout(m_empty);
    empty->addStretch(1);
    auto *box = new GlyphLabel(QStringLiteral("inventory_2"), colours::grey, 72, m_empty);
    empty->addWidget(box, 0, Qt::AlignHCenter);
    auto *none = parts::label(QStringLiteral("No distribution plans available"), 16, 500, colours::labelGrey,
                              QStringLiteral("distributionPlansEmptyText"));
    none->setAlignment(Qt::AlignCenter);
    empty->addWidget(none);
    empty->addStretch(1);
    m_stack->addWidget(m_empty);

    m_failure = parts::label(QString(), 14, 500, colours::red, QStringLiteral("distributionPlansFailure"));
    m_failure->setAlignment(Qt::AlignCenter);
    m_failure->setWordWrap(true);
    m_stack->addWidget(m_failure);

    m_list = new RefreshableList(m_stack);
    m_list->setObjectName(QStringLiteral("distributionPlansList"));
    m_list->setOnRefresh([this] { return _onRefresh(); });
    m_list->setOnLoadMore([this] { return _onLoading(); });
    m_placeholders = new QWidget;
    auto *shimmers = new QVBoxLayout(m_placeholders);
    shimmers->setContentsMargins(24, 24, 24, 24);
    shimmers->setSpacing(16);
    for (int i = 0; i < kPlaceholders; ++i)
        shimmers->addWidget(shimmerCard(-1, 200));
    auto *model = new PlanningTableModel(
        {QStringLiteral("#"), QStringLiteral("Release #"), QStringLiteral("Booking #"), QStringLiteral("SS Line"),
         QStringLiteral("Size"), QStringLiteral("Total"), QStringLiteral("Ingated"), QStringLiteral("Release Type"),
         QStringLiteral("Deadline"), QStringLiteral("From Location"), QStringLiteral("To Location")},
        {1, 2, 2, 2, 1, 1, 2, 2, 2, 2, 2});
    auto *tableBox = new QWidget;
    auto *tableMargin = new QVBoxLayout(tableBox);
    tableMargin->setContentsMargins(24, 24, 24, 24);
    m_table = new PlanningTable(model, 12, 14, tableBox);
    m_table->setObjectName(QStringLiteral("distributionPlansTable"));
    tableMargin->addWidget(m_table);
    m_list->setItems({m_placeholders, tableBox});
    m_stack->addWidget(m_list);
    column->addWidget(m_stack, 1);

    OceanBookingController &c = ocean();
    auto &plans = c.distributionPlanList;
    m_redraw.setSingleShot(true);
    m_redraw.setInterval(0);
    connect(&m_redraw, &QTimer::timeout, this, &InboundDistributionDialog::redraw);
    const auto later = [this] { m_redraw.start(); };
    connect(&plans, &LoadState::changed, this, [this] {
        m_stale = true;
        m_redraw.start();
    });
    connect(&plans, &LoadState::busyChanged, this, later);
    connect(&plans, &LoadState::failed, this, later);
    connect(&plans, &PagedListCore::rowsAppended, this, &InboundDistributionDialog::rowsAppended);
    m_watches.push_back(c.releaseNumberController.addNotifier([this] {
        if (m_releaseNumber->text() != ocean().releaseNumberController.value())
            m_releaseNumber->setText(ocean().releaseNumberController.value());
    }));
    m_watches.push_back(c.shippingLineController.addNotifier([this] {
        if (m_shippingLine->text() != ocean().shippingLineController.value())
            m_shippingLine->setText(ocean().shippingLineController.value());
    }));
    m_watches.push_back(c.selectedSize.addNotifier([this] { fillSizes(); }));
    m_watches.push_back(c.selectedReleaseType.addNotifier([this] { fillReleaseTypes(); }));
    m_watches.push_back(c.releaseTypes.addNotifier([this] { fillReleaseTypes(); }));
    m_watches.push_back(InboundTransloadController::to().containerSizes.addNotifier([this] { fillSizes(); }));
    fillSizes();
    fillReleaseTypes();

    // The size choices are the configured sizes, read again at each opening.
    launch(InboundTransloadController::to().getContainerSizes(), QStringLiteral("container sizes"));
    redraw();
}

QWidget *InboundDistributionDialog::_buildHeader()
{
    auto *band = new PlansBand(this);
    band->setObjectName(QStringLiteral("distributionPlansHeader"));
    band->setMinimumHeight(64);
    auto *row = new QHBoxLayout(band);
    row->setContentsMargins(20, 12, 16, 12);
    row->setSpacing(10);
    row->addWidget(new GlyphLabel(QStringLiteral("local_shipping"), theme::white, 24, band));
    row->addWidget(parts::label(QStringLiteral("Distribution Plans"), 18, 700, theme::white,
                                QStringLiteral("distributionPlansTitle")));
    auto *pill = new TappableBox(band);
    pill->setObjectName(QStringLiteral("distributionPlansTotalPill"));
    QColor veil = theme::white;
    veil.setAlphaF(0.22f);
    pill->setFill(veil);
    pill->setRadius(12);
    auto *pillRow = new QHBoxLayout(pill);
    pillRow->setContentsMargins(10, 2, 10, 2);
    m_total = parts::label(QStringLiteral("0"), 13, 700, theme::white, QStringLiteral("distributionPlansTotal"));
    pillRow->addWidget(m_total);
    row->addWidget(pill);
    row->addStretch(1);
    row->addWidget(_buildFilters());
    row->addWidget(parts::closeButton(theme::white, QStringLiteral("distributionPlansClose"), [this] {
        OverlayManager::instance().closeDialog(m_handle);
    }));
    return band;
}

QWidget *InboundDistributionDialog::_buildFilters()
{
    auto *filters = new QWidget;
    filters->setObjectName(QStringLiteral("distributionPlanFilters"));
    auto *row = new QHBoxLayout(filters);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    OceanBookingController &c = ocean();

    m_releaseNumber = filterField(QStringLiteral("Release #"), 140, QStringLiteral("planReleaseNumberFilter"));
    m_releaseNumber->setText(c.releaseNumberController.value());
    connect(m_releaseNumber, &QLineEdit::textEdited, this, [](const QString &text) {
        ocean().releaseNumberController = text;
        ocean().onSearchChangedDistributionPlan(text);
    });
    row->addWidget(m_releaseNumber);

    m_shippingLine = filterField(QStringLiteral("SS Line"), 120, QStringLiteral("planShippingLineFilter"));
    m_shippingLine->setText(c.shippingLineController.value());
    connect(m_shippingLine, &QLineEdit::textEdited, this, [](const QString &text) {
        ocean().shippingLineController = text;
        ocean().onSearchChangedDistributionPlan(text);
    });
    row->addWidget(m_shippingLine);

    m_size = filterChoice(100, QStringLiteral("planSizeFilter"));
    connect(m_size, &QComboBox::activated, this, [this](int index) {
        // Choosing the size already chosen reloads as well.
        ocean().chooseSize(m_size->itemText(index));
    });
    row->addWidget(m_size);

    m_releaseType = filterChoice(100, QStringLiteral("planReleaseTypeFilter"));
    connect(m_releaseType, &QComboBox::activated, this, [this](int index) {
        ocean().chooseReleaseType(m_releaseType->itemText(index));
    });
    row->addWidget(m_releaseType);

    auto *clear = parts::button(QStringLiteral("restart_alt"), QString(), theme::white,
                                QStringLiteral("planClearFilters"), [] { ocean().clearDistributionPlanSearch(); });
    clear->setToolTip(QStringLiteral("Clear Filters"));
    row->addWidget(clear);
    return filters;
}

void InboundDistributionDialog::fillSizes()
{
    const QString chosen = ocean().selectedSize.value();
    QStringList items{QString::fromLatin1(OceanBookingController::kAll)};
    items << InboundTransloadController::to().containerSizes.value();
    const QSignalBlocker quiet(m_size);
    m_size->clear();
    m_size->addItems(items);
    // A size no longer offered still filters until it is changed: it shows as chosen.
    if (!items.contains(chosen))
        m_size->addItem(chosen);
    m_size->setCurrentText(chosen);
}

void InboundDistributionDialog::fillReleaseTypes()
{
    const QSignalBlocker quiet(m_releaseType);
    m_releaseType->clear();
    m_releaseType->addItems(ocean().releaseTypes.value());
    m_releaseType->setCurrentText(ocean().selectedReleaseType.value());
}

void InboundDistributionDialog::redraw()
{
    const auto &plans = ocean().distributionPlanList;
    const auto &model = plans.model();
    m_total->setText(model.totalCount ? model.totalCount->toString() : QStringLiteral("0"));
    m_list->setHasMore(!plans.atEnd());
    if (plans.rowCount() == 0 && !plans.isBusy()) {
        if (!plans.failure().isEmpty()) {
            m_state = QStringLiteral("failed");
            m_failure->setText(QStringLiteral("The distribution plans could not be loaded: ") + plans.failure());
            m_stack->setCurrentWidget(m_failure);
        } else {
            m_state = QStringLiteral("empty");
            m_stack->setCurrentWidget(m_empty);
        }
        return;
    }
    m_stack->setCurrentWidget(m_list);
    const bool placeholders = plans.isBusy() && plans.rowCount() == 0;
    m_placeholders->setVisible(placeholders);
    m_table->parentWidget()->setVisible(!placeholders);
    m_state = placeholders ? QStringLiteral("placeholders") : QStringLiteral("table");
    if (!placeholders && (m_stale || m_table->tableModel()->rowCount() != plans.rowCount())) {
        m_table->tableModel()->setRows(planRows(plans.rows(), 0));
        m_stale = false;
    }
}

void InboundDistributionDialog::rowsAppended(int first, int count)
{
    Q_UNUSED(count);
    const auto &plans = ocean().distributionPlanList;
    if (m_table->tableModel()->rowCount() == first)
        m_table->tableModel()->appendRows(planRows(plans.rows(), first));
    m_redraw.start();
}

QCoro::Task<void> InboundDistributionDialog::_onRefresh()
{
    auto load = ocean().refreshDistributionPlan();
    co_await std::move(load);
}

QCoro::Task<void> InboundDistributionDialog::_onLoading()
{
    auto load = ocean().getMoreDistributionPlan();
    co_await std::move(load);
}

QPointer<OverlayDialog> showInboundDistributionDialog()
{
    auto *card = new OverlayCard;
    card->setObjectName(QStringLiteral("inboundDistributionCard"));
    card->setFill(theme::white);
    card->setRadius(16);
    card->setShadow(theme::softShadow, 4, 16);
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *dialog = new InboundDistributionDialog(card);
    layout->addWidget(dialog);
    if (const QWidget *host = OverlayManager::instance().host())
        card->setFixedSize(std::min(int(host->width() * 0.9), host->width() - 80),
                           std::min(int(host->height() * 0.9), host->height() - 80));
    QPointer<OverlayDialog> handle = OverlayManager::instance().openDialog(card, /*barrierDismissible=*/true);
    dialog->setHandle(handle);
    return handle;
}

} // namespace yard

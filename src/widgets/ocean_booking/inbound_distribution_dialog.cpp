/*
 * Shows the controller's distribution plans as a paged table under a band with the total and the
 * filters. The constructor makes only the band and the placeholders; the filters, the table, the
 * panel and its placing follow as a chain of turns, each step queuing the next. Edits in the
 * filters go to the controller, and its properties notify the fields back, so both sides stay
 * alike. Changes of the plans restart a timer that redraws the total and the failure text. The
 * handle has to be set after opening, since the close button works through it.
 */
#include "widgets/ocean_booking/inbound_distribution_dialog.h"

#include "controller/transload/inbound_transload_controller.h"
#include "controller/ocean_booking/ocean_booking_controller.h"
#include "utils/launch.h"
#include "utils/turn_queue.h"
#include "widgets/chrome/tappable_box.h"
#include "widgets/chrome/glyph_label.h"
#include "widgets/lists/refreshable_list.h"
#include "widgets/lists/shimmer_card.h"
#include "widgets/ocean_booking/planning_format.h"
#include "widgets/ocean_booking/planning_parts.h"
#include "widgets/lists/list_panel.h"
#include "widgets/lists/table_model.h"
#include "widgets/lists/table_view.h"
#include "widgets/ocean_booking/planning_table.h"
#include "widgets/overlays/overlay_manager.h"
#include "widgets/theme.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace yard {

namespace {

namespace parts = planning_parts;

OceanBookingController &ocean()
{
    return OceanBookingController::to();
}

namespace tables = planning_tables;

// The order is tied to planCell(), which finds its value by column number: moving or adding a
// column here means changing its cases as well. The eleven entries are columns 0 to 10.
QList<TableColumn> planColumns()
{
    return {
        tables::pill(QStringLiteral("#"), 1),
        tables::identifying(tables::text(QStringLiteral("Release #"), 2, 700, theme::blue600)),
        tables::text(QStringLiteral("Booking #"), 2, 600),
        tables::text(QStringLiteral("SS Line"), 2),
        tables::text(QStringLiteral("Size"), 1, 600),
        tables::text(QStringLiteral("Total"), 1),
        tables::text(QStringLiteral("Ingated"), 2, 600, theme::green600),
        tables::text(QStringLiteral("Release Type"), 2),
        tables::text(QStringLiteral("Deadline"), 2),
        tables::capped(tables::text(QStringLiteral("From Location"), 2), 200),
        tables::capped(tables::text(QStringLiteral("To Location"), 2), 200),
    };
}

// Reads the plan straight from the controller's list at each call, so nothing is copied into the
// table. The row is used as an index without a check and has to be below the number of loaded
// rows; a column past 10 gives an empty cell.
TableCell planCell(int row, int column)
{
    const auto &plan = ocean().distributionPlanList.rows()[std::size_t(row)];
    switch (column) {
    case 0:
        // Counted from one for the reader: row 0 shows "1".
        return {QString::number(row + 1), theme::blue600};
    case 1:
        return {planning::orDash(plan.releaseNumber)};
    case 2:
        return {planning::orDash(plan.bookingNumber)};
    case 3:
        return {planning::orDash(plan.shippingLine)};
    case 4:
        return {planning::orDash(plan.canSize)};
    case 5:
        // An absent total reads as "0", unlike the texts around it, which go through orDash().
        return {plan.totalOfCansToBePickedUp ? plan.totalOfCansToBePickedUp->toString() : QStringLiteral("0")};
    case 6:
        // The ingated number is not a field of its own but the length of the plan's list of cans.
        return {QString::number(plan.cansList.size())};
    case 7:
        return {planning::orDash(plan.releaseType)};
    case 8:
        return {planning::formatDate(plan.deadlineDate)};
    case 9:
        return {planning::orDash(plan.pickUpLocation)};
    case 10:
        return {planning::orDash(plan.dropOffYard)};
    default:
        return {};
    }
}

// The band at the top of the card: blue with rounded top corners.
class PlansBand : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    // Traces the outline from the bottom left corner upwards and round to the bottom right. Each
    // upper corner is a curve pulled towards the true corner point, from 16 pixels below it to 16
    // pixels beside it, so in a band 900 wide the straight top edge runs from x = 16 to x = 884.
    // The lower corners stay square, where the band meets the body.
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
        p.fillPath(path, theme::blue800);
    }
};

// Has the same height of 36 as filterChoice(), so that fields and boxes line up in the band.
QLineEdit *filterField(const QString &hint, int width, const QString &objectName)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(objectName);
    edit->setPlaceholderText(hint);
    edit->setFixedSize(width, 36);
    edit->setFont(theme::font(theme::TextStyle::detail));
    return edit;
}

QComboBox *filterChoice(int width, const QString &objectName)
{
    auto *box = new QComboBox;
    box->setObjectName(objectName);
    box->setFixedSize(width, 36);
    box->setFont(theme::font(theme::TextStyle::detail));
    return box;
}

} // namespace

// Only what the first frame needs is made here. The getters for the fields, the table and the
// panel give null until the later turns have run, so a caller that needs them waits for isBuilt().
InboundDistributionDialog::InboundDistributionDialog(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("inboundDistributionDialog"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(_buildHeader());

    // The plans' place: their placeholders until the table is built.
    m_body = new QWidget(this);
    m_body->setObjectName(QStringLiteral("distributionPlansBody"));
    auto *bodyLayout = new QVBoxLayout(m_body);
    bodyLayout->setContentsMargins(24, 24, 24, 0);
    // Shown from the top, as far as the dialog reaches.
    auto *placeholders = new ShimmerColumn(kPlaceholders, 200, 16);
    // Inside the body's margins, clear of the card's rounded corners.
    placeholders->setGround(theme::white);
    // Kept as a member because _placePanel() later moves this same widget from the body into the
    // panel.
    m_placeholders = placeholders;
    bodyLayout->addWidget(m_placeholders);
    column->addWidget(m_body, 1);

    // The total and the failure follow the plans.
    auto &plans = ocean().distributionPlanList;
    // With a single shot of zero length, signals that arrive close together just restart the
    // timer. A load that emits busyChanged and changed in one go leads to one redraw() in the next
    // turn of the event loop, not two.
    m_redraw.setSingleShot(true);
    m_redraw.setInterval(0);
    connect(&m_redraw, &QTimer::timeout, this, &InboundDistributionDialog::redraw);
    // QTimer::start has several overloads; the empty qOverload picks the one without arguments,
    // which keeps the interval set above.
    connect(&plans, &LoadState::changed, &m_redraw, qOverload<>(&QTimer::start));
    connect(&plans, &LoadState::busyChanged, &m_redraw, qOverload<>(&QTimer::start));
    connect(&plans, &LoadState::failed, &m_redraw, qOverload<>(&QTimer::start));
    // Plans may be loaded from an earlier opening, so the total is filled in without waiting for a
    // signal.
    redraw();

    // The tap that opens the dialog builds only what its first frame shows;
    // the filters, the table, its panel and the panel's place follow, each
    // in a turn of its own.
    // While the dialog still grows into place every frame draws all of it,
    // so they start once it stands still.
    // (Looked at from the next turn: the dialog is in its overlay by then.)
    nextTurn(this, [this] {
        afterPopIn([this] {
            _buildFilters();
            // The table waits one more turn, so the filters can be painted before it is built.
            nextTurn(this, [this] { _buildTable(); });
        });
    });
}

// Looks again every 16 ms, about one frame, for as long as the surrounding overlay dialog is
// popping in, then runs the step in a turn of its own. A widget that sits in no overlay dialog
// goes on directly. The timer is bound to this widget, so closing the dialog during the pop-in
// drops the pending step.
void InboundDistributionDialog::afterPopIn(const std::function<void()> &next)
{
    if (const OverlayDialog *dialog = OverlayDialog::containing(this); dialog && dialog->isPoppingIn()) {
        QTimer::singleShot(16, this, [this, next] { afterPopIn(next); });
        return;
    }
    nextTurn(this, next);
}

void InboundDistributionDialog::_buildTable()
{
    auto &plans = ocean().distributionPlanList;
    TableStyle style;
    style.headerPadding = 12;
    style.rowPadding = 14;
    // The table belongs to the dialog from the start, so it is deleted with it even when the
    // dialog closes before the panel takes the table over.
    m_table = new TableView(new TableModel(&plans, planColumns(), planCell), style, this);
    // It is in no layout yet and would lie over the header if it were shown now.
    m_table->hide();
    m_table->setObjectName(QStringLiteral("distributionPlansTable"));
    nextTurn(this, [this] { _buildPanel(); });
}

// Puts the table into a panel that switches between pages by state name. The "empty" and "failed"
// pages are handed over as builders, not as finished widgets, and the "placeholders" page is added
// later by _placePanel(). The panel stays hidden until then, because the body still shows the
// placeholders through its own layout.
void InboundDistributionDialog::_buildPanel()
{
    auto &plans = ocean().distributionPlanList;
    auto *panel = new ListPanel(&plans, m_table, ListPanel::Layout::Scrolling, m_body);
    panel->hide();
    panel->setObjectName(QStringLiteral("distributionPlansPanel"));
    panel->list()->setObjectName(QStringLiteral("distributionPlansList"));

    panel->setStateViewBuilder(QStringLiteral("empty"), [] {
        auto *emptyPage = new QWidget;
        emptyPage->setObjectName(QStringLiteral("distributionPlansEmpty"));
        auto *empty = new QVBoxLayout(emptyPage);
        empty->addStretch(1);
        auto *box = new GlyphLabel(QStringLiteral("inventory_2"), theme::grey500, 72, emptyPage);
        empty->addWidget(box, 0, Qt::AlignHCenter);
        auto *none = theme::textLabel(QStringLiteral("No distribution plans available"), theme::TextStyle::subtitle, theme::grey600,
                                  QStringLiteral("distributionPlansEmptyText"));
        none->setAlignment(Qt::AlignCenter);
        empty->addWidget(none);
        empty->addStretch(1);
        return emptyPage;
    }, ListPanel::Place::Page);
    panel->setStateViewBuilder(QStringLiteral("failed"), [this] {
        // Until this builder has run m_failure is null, which is why redraw() tests it.
        m_failure = theme::textLabel(QString(), theme::TextStyle::bodyMedium, theme::red600, QStringLiteral("distributionPlansFailure"));
        m_failure->setAlignment(Qt::AlignCenter);
        m_failure->setWordWrap(true);
        // The label starts out empty, and the redraw that followed the failure may have passed
        // before it existed, so its text is filled in here.
        redraw();
        return m_failure;
    }, ListPanel::Place::Page);
    // A search that found nothing says so as an empty list does; a load
    // that runs over no plans shows the placeholders.
    panel->setStateRule([&plans] {
        // The order of the tests matters. Rows come first, so a reload over 20 loaded plans keeps
        // the table in view instead of falling back to placeholders. Without rows a running load
        // comes next, so a failure text still held from an earlier try does not show during the
        // new one.
        if (plans.rowCount() > 0)
            return QStringLiteral("cards");
        if (plans.isBusy())
            return QStringLiteral("placeholders");
        return plans.failure().isEmpty() ? QStringLiteral("empty") : QStringLiteral("failed");
    });
    nextTurn(this, [this, panel] { _placePanel(panel); });
}

// The last step of the chain. The placeholders leave the body's layout before the panel receives
// them, so they are not managed from two places, and the panel then takes their spot.
void InboundDistributionDialog::_placePanel(ListPanel *panel)
{
    // The placeholders shown so far are the panel's from now on.
    m_body->layout()->removeWidget(m_placeholders);
    panel->setStateView(QStringLiteral("placeholders"), m_placeholders, ListPanel::Place::Page);
    m_body->layout()->addWidget(panel);
    panel->show();
    // Set last on purpose: isBuilt(), state() and list() all go by this pointer, so they do not
    // report a panel that is not yet in place.
    m_panel = panel;
}

// Makes the whole band except the filters. For those an empty widget is put in the row already,
// which fixes their position left of the close button until _buildFilters() gives it a layout and
// fields.
QWidget *InboundDistributionDialog::_buildHeader()
{
    auto *band = new PlansBand(this);
    band->setObjectName(QStringLiteral("distributionPlansHeader"));
    band->setMinimumHeight(64);
    auto *row = new QHBoxLayout(band);
    row->setContentsMargins(20, 12, 16, 12);
    row->setSpacing(10);
    row->addWidget(new GlyphLabel(QStringLiteral("local_shipping"), theme::white, 24, band));
    row->addWidget(theme::textLabel(QStringLiteral("Distribution Plans"), theme::TextStyle::heading, theme::white,
                                QStringLiteral("distributionPlansTitle")));
    auto *pill = new TappableBox(band);
    pill->setObjectName(QStringLiteral("distributionPlansTotalPill"));
    QColor veil = theme::white;
    // White at 22 % lets the band's blue shine through behind the number.
    veil.setAlphaF(0.22f);
    pill->setFill(veil);
    pill->setRadius(12);
    auto *pillRow = new QHBoxLayout(pill);
    pillRow->setContentsMargins(10, 2, 10, 2);
    m_total = theme::textLabel(QStringLiteral("0"), theme::TextStyle::detailStrong, theme::white, QStringLiteral("distributionPlansTotal"));
    pillRow->addWidget(m_total);
    row->addWidget(pill);
    row->addStretch(1);
    // The filters come in a turn of their own, before the close button.
    m_filters = new QWidget;
    m_filters->setObjectName(QStringLiteral("distributionPlanFilters"));
    row->addWidget(m_filters);
    row->addWidget(parts::closeButton(theme::white, QStringLiteral("distributionPlansClose"), [this] {
        // The handle is read when the button is tapped, not when it is made: at this point the
        // dialog has not been opened and m_handle is still null.
        OverlayManager::instance().closeDialog(m_handle);
    }));
    return band;
}

// Fills the fields from the controller first, since its filters outlive the dialog, and then ties
// both directions together: user input goes to the controller, and its notifiers come back to the
// fields.
void InboundDistributionDialog::_buildFilters()
{
    auto *row = new QHBoxLayout(m_filters);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    OceanBookingController &c = ocean();

    m_releaseNumber = filterField(QStringLiteral("Release #"), 140, QStringLiteral("planReleaseNumberFilter"));
    m_releaseNumber->setText(c.releaseNumberController.value());
    // textEdited fires for typing but not for setText(), so a text written by the notifier below
    // does not start another search.
    connect(m_releaseNumber, &QLineEdit::textEdited, this, [](const QString &text) {
        // The controller's value is set before the search is announced, so the search can find the
        // new text there.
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
    // activated reports choices made by the user, so refilling the box from code does not reach
    // the controller.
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

    // A notifier stays registered for as long as its object lives. Held in m_watches they end with
    // the dialog; if the returned objects were dropped, the callbacks would end at once.
    m_watches.push_back(c.releaseNumberController.addNotifier([this] {
        // Typing sets the property, which calls back here with the text already in the field.
        // Writing it again would move the cursor to the end, so equal texts are left alone; a real
        // difference comes from elsewhere, such as clearing the filters.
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
    // Registering a notifier does not call it, so the boxes are filled once by hand.
    fillSizes();
    fillReleaseTypes();

    // The size choices are the configured sizes, read again at each opening.
    launch(InboundTransloadController::to().getContainerSizes(), QStringLiteral("container sizes"));
}

// Rebuilds the choices from the kAll entry and the configured sizes, then selects the controller's
// size again. If "45" is chosen and the configured sizes are "20" and "40", the box holds kAll,
// "20", "40" and "45", with "45" selected. It runs for a change of the list as well as of the
// choice, so it does not matter which comes first.
void InboundDistributionDialog::fillSizes()
{
    const QString chosen = ocean().selectedSize.value();
    QStringList items{QString::fromLatin1(OceanBookingController::kAll)};
    items << InboundTransloadController::to().containerSizes.value();
    // Swapping the items changes the current index several times; the box stays silent meanwhile.
    const QSignalBlocker quiet(m_size);
    m_size->clear();
    m_size->addItems(items);
    // A size no longer offered still filters until it is changed: it shows as chosen.
    if (!items.contains(chosen))
        m_size->addItem(chosen);
    m_size->setCurrentText(chosen);
}

// Reads the list and the choice together, as a change of either ends here. setCurrentText()
// selects by matching text, so the items have to be in place first.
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
    // The total count carried by the model, not the number of rows loaded so far: with 20 of 57
    // plans loaded the pill shows 57. Until a count is known it shows "0".
    m_total->setText(model.totalCount ? model.totalCount->toString() : QStringLiteral("0"));
    if (m_failure)
        m_failure->setText(QStringLiteral("The distribution plans could not be loaded: ") + plans.failure());
}

bool InboundDistributionDialog::isBuilt() const
{
    return m_panel != nullptr;
}

QString InboundDistributionDialog::state() const
{
    if (!m_panel)
        return QStringLiteral("placeholders");
    const QString state = m_panel->state();
    // The panel's name for its filled state is "cards"; this dialog shows a table and reports it
    // as such.
    return state == QLatin1String("cards") ? QStringLiteral("table") : state;
}

RefreshableList *InboundDistributionDialog::list() const
{
    return m_panel ? m_panel->list() : nullptr;
}

// Builds the card with the dialog inside, sizes it from the overlay host and opens it. The handle
// is handed to the dialog afterwards, because it exists only once the overlay is open. It is a
// guarded pointer and turns null when the overlay is deleted.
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
    // Takes 90 % of each side but leaves at least 80 pixels free, which counts below 800: a host
    // 1200 wide gives min(1080, 1120) = 1080, one 600 wide gives min(540, 520) = 520. Without a
    // host the card keeps the size its content asks for.
    if (const QWidget *host = OverlayManager::instance().host())
        card->setFixedSize(std::min(int(host->width() * 0.9), host->width() - 80),
                           std::min(int(host->height() * 0.9), host->height() - 80));
    QPointer<OverlayDialog> handle = OverlayManager::instance().openDialog(card, /*barrierDismissible=*/true);
    dialog->setHandle(handle);
    return handle;
}

} // namespace yard

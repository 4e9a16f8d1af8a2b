/*
 * Draws one ocean booking as a throwaway widget tree and opens it in a dialog. The tree is not
 * updated in place: redraw() discards the current one and builds the header, the figures and the
 * equipment groups again from _currentBooking(). A notifier on the controller's selected booking
 * calls redraw(), so replacing the selection is what refreshes the dialog. Each section keeps its
 * own copy of the rows and order id it was built with, while the booking itself is read again when
 * a button is tapped. showOceanBookingDetail() opens the dialog first and then hands its handle to
 * the detail, which closes itself through it.
 */
#include "widgets/ocean_booking/ocean_booking_detail.h"

#include "controller/ocean_booking/ocean_booking_controller.h"
#include "controller/yard/section_jumps.h"
#include "utils/launch.h"
#include "widgets/chrome/tappable_box.h"
#include "widgets/chrome/glyph_label.h"
#include "widgets/ocean_booking/inbound_equipment_dialog.h"
#include "widgets/ocean_booking/planning_format.h"
#include "widgets/ocean_booking/planning_parts.h"
#include "widgets/lists/table_model.h"
#include "widgets/lists/table_view.h"
#include "widgets/ocean_booking/planning_table.h"
#include "widgets/overlays/overlay_manager.h"
#include "widgets/overlays/popups.h"
#include "widgets/theme.h"
#include "widgets/transload/available_equipment_dialog.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

#include <memory>

namespace yard {

namespace {

namespace parts = planning_parts;

// A missing weight shows as "-" with no unit; a weight of zero is still a value and shows as "0
// kg" would, with the unit.
QString numberText(const std::optional<JsonNumber> &number)
{
    return number ? number->toString() + QStringLiteral(" kg") : QStringLiteral("-");
}

namespace tables = planning_tables;

// The order here is a contract with equipmentCell(), whose case numbers are positions in this
// list: "#" is 0 and "Truck #" is 10. Inserting or moving a column means renumbering the cases
// there, or values appear under the wrong titles.
QList<TableColumn> equipmentColumns()
{
    return {
        tables::pill(QStringLiteral("#"), 1),
        tables::identifying(tables::link(QStringLiteral("Equipment #"), 3)),
        tables::text(QStringLiteral("Size"), 1),
        tables::text(QStringLiteral("Yard Location"), 2),
        tables::text(QStringLiteral("Seal #"), 2),
        tables::text(QStringLiteral("Net Weight"), 2),
        tables::badge(QStringLiteral("Status"), 2),
        tables::text(QStringLiteral("Ingate Date"), 2),
        tables::text(QStringLiteral("Outgate Date"), 2),
        tables::text(QStringLiteral("Outgate Carrier"), 2),
        tables::text(QStringLiteral("Truck #"), 2),
    };
}

// Gives the content of one cell, chosen by the column's position in equipmentColumns(). `row`
// counts from zero within the group, so the first container of each group is numbered 1.
TableCell equipmentCell(const ocean_booking::BookingEquipment &e, int row, int column)
{
    switch (column) {
    case 0:
        return {QString::number(row + 1), theme::blue600};
    case 1:
        return {planning::orDash(e.equipmentnumber), theme::blue600};
    case 2:
        return {planning::orDash(e.equipmentSize)};
    case 3:
        return {planning::orDash(e.yardLocation)};
    case 4:
        return {planning::orDash(e.sealNumber)};
    case 5:
        return {numberText(e.netWeight)};
    case 6:
        // Without a status the text is "-" and the colour is looked up for an empty string, which
        // ends at the fallback of equipmentStatusColor().
        return {e.equipmentStatus ? *e.equipmentStatus : QStringLiteral("-"),
                planning::equipmentStatusColor(e.equipmentStatus.value_or(QString()))};
    case 7:
        return {planning::formatDateTime(e.inGateDate)};
    case 8:
        return {planning::formatDateTime(e.outGateDate)};
    case 9:
        return {planning::orDash(e.carrierOut)};
    case 10:
        return {planning::orDash(e.truckNo)};
    default:
        return {};
    }
}

} // namespace

// The notifier reports later changes and not the present value, hence the explicit redraw() at the
// end for the first drawing. The column must exist before that call, since redraw() adds its
// content to it. Keeping the notifier in m_selection ties the callback to this object: it is
// unregistered when the member is destroyed, so it does not run on a deleted detail.
OceanBookingDetail::OceanBookingDetail(ocean_booking::Datum booking, SidebarController::ScreenFactory yardDetails,
                                       QWidget *parent)
    : QWidget(parent)
    , m_tapped(std::move(booking))
    , m_yardDetails(std::move(yardDetails))
{
    setObjectName(QStringLiteral("oceanBookingDetail"));
    m_column = new QVBoxLayout(this);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    m_selection = OceanBookingController::to().selectedOceanBooking.addNotifier([this] { redraw(); });
    redraw();
}

// Any selection wins over the booking given at construction, which is just the fallback while
// nothing is selected. The result is a reference into the controller's property or into m_tapped,
// so don't hold it across a change of the selection or a wait; ask again instead.
const ocean_booking::Datum &OceanBookingDetail::_currentBooking() const
{
    const auto &selected = OceanBookingController::to().selectedOceanBooking.value();
    return selected ? *selected : m_tapped;
}

// The pointers belong to the present content and are good until the next redraw(), so fetch the
// list again after a change of the selection.
QList<TableView *> OceanBookingDetail::tables() const
{
    return m_tables;
}

void OceanBookingDetail::redraw()
{
    // The listed tables live in the content about to be dropped, so the list is emptied first and
    // filled again while the groups are built.
    m_tables.clear();
    if (m_content) {
        // Out of the detail at once; deleted once the events under way are done with it.
        m_content->hide();
        // Losing its parent also takes the old content out of m_column's layout, so the content
        // added below is the column's one item.
        m_content->setParent(nullptr);
        m_content->deleteLater();
    }
    m_content = new QWidget(this);
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(_buildHeader());
    auto *scroll = new QScrollArea(m_content);
    scroll->setObjectName(QStringLiteral("oceanBookingDetailBody"));
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the body grow to the height of the viewport. The stretches in _buildEquipmentTab()
    // depend on it, both to place the empty message and to keep the sections at the top.
    scroll->setWidgetResizable(true);
    scroll->setWidget(_buildEquipmentTab());
    // The scroll area takes all height the header leaves, so the header stays in place while the
    // equipment scrolls.
    column->addWidget(scroll, 1);
    m_column->addWidget(m_content);
}

// Returns a widget without a parent; it gets one when redraw() adds it to the content's column.
// The same holds for the panel from _buildHeaderStats().
QWidget *OceanBookingDetail::_buildHeader()
{
    const ocean_booking::Datum &b = _currentBooking();
    auto *header = new QWidget;
    header->setObjectName(QStringLiteral("oceanBookingDetailHeader"));
    auto *column = new QVBoxLayout(header);
    column->setContentsMargins(24, 18, 20, 12);
    column->setSpacing(12);
    auto *top = new QHBoxLayout;
    top->setSpacing(12);
    auto *names = new QVBoxLayout;
    names->setSpacing(2);
    names->addWidget(theme::textLabel(planning::orDash(b.bookingNumber), theme::TextStyle::titleLarge, theme::grey900,
                                  QStringLiteral("detailBookingNumber")));
    names->addWidget(theme::textLabel(planning::orDash(b.customer), theme::TextStyle::bodyMedium, theme::grey600,
                                  QStringLiteral("detailCustomer")));
    // The stretch gives the names the spare width, which pushes the badge and the close button to
    // the right edge.
    top->addLayout(names, 1);
    top->addWidget(parts::badge(planning::orDash(b.status), planning::bookingStatusColor(b.status),
                                QStringLiteral("detailStatusBadge")),
                   0, Qt::AlignTop);
    // m_handle is read when the button is tapped, not when it is built. That matters because the
    // constructor builds this header before setHandle() has been called.
    top->addWidget(parts::closeButton(theme::grey600, QStringLiteral("detailClose"),
                                      [this] { OverlayManager::instance().closeDialog(m_handle); }),
                   0, Qt::AlignTop);
    column->addLayout(top);
    column->addWidget(_buildHeaderStats());
    return header;
}

// Puts the booking's own quantities beside counts made from its equipment list. The two come from
// different data, and a container with some other status is in none of the last three figures, so
// Loaded, Partial and Empty need not add up to Assigned.
QWidget *OceanBookingDetail::_buildHeaderStats()
{
    const ocean_booking::Datum &b = _currentBooking();
    // A missing quantity counts as 0, so a booking with 10 requested and no assigned quantity
    // shows 10 outstanding.
    const qint64 requested = planning::wholePart(b.totalQuantityRequested);
    const qint64 assigned = planning::wholePart(b.totalQuantityAssigned);
    auto *panel = new TappableBox;
    panel->setObjectName(QStringLiteral("detailStats"));
    panel->setFill(theme::grey100);
    panel->setRadius(10);
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(12, 8, 12, 8);
    row->setSpacing(0);
    // Outstanding is a plain difference without a lower limit: 10 requested and 4 assigned give 6,
    // while 4 requested and 6 assigned give -2. The statuses are written in capitals because
    // countStatus() raises the case of the record's status but not of the one asked for.
    const struct
    {
        const char *label;
        qint64 value;
        QColor color;
        const char *name;
    } stats[] = {
        {"Requested", requested, theme::blue600, "detailRequested"},
        {"Assigned", assigned, theme::green600, "detailAssigned"},
        {"Outstanding", requested - assigned, theme::red600, "detailOutstanding"},
        {"Loaded", planning::countStatus(b.bookingEquipment, QStringLiteral("LOADED")), theme::green600, "detailLoaded"},
        {"Partial", planning::countStatus(b.bookingEquipment, QStringLiteral("PARTIAL")), theme::orange600,
         "detailPartial"},
        {"Empty", planning::countStatus(b.bookingEquipment, QStringLiteral("EMPTY")), theme::grey500, "detailEmpty"},
    };
    // A divider goes before each figure but the first, so six figures get five dividers and none
    // stands at an edge.
    bool first = true;
    for (const auto &stat : stats) {
        if (!first)
            row->addWidget(parts::quantityDivider());
        first = false;
        row->addWidget(parts::statItem(QString::fromLatin1(stat.label), stat.value, stat.color,
                                       QString::fromLatin1(stat.name)),
                       1);
    }
    return panel;
}

// Lays out one section per group from groupEquipment(), under a summary line of totals for the
// whole booking.
QWidget *OceanBookingDetail::_buildEquipmentTab()
{
    const ocean_booking::Datum &b = _currentBooking();
    auto *body = new QWidget;
    body->setObjectName(QStringLiteral("detailEquipment"));
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(24, 8, 24, 24);
    column->setSpacing(14);
    // An order with a number forms a group even when it has no containers, so this is empty just
    // when the booking has neither numbered orders nor equipment.
    const std::vector<planning::EquipmentGroup> groups = planning::groupEquipment(b);
    if (groups.empty()) {
        // One part of stretch above and two below place the message about a third of the way down
        // the free height.
        column->addStretch(1);
        auto *icon = new GlyphLabel(QStringLiteral("inventory_2"), theme::grey500, 56, body);
        column->addWidget(icon, 0, Qt::AlignHCenter);
        auto *none = theme::textLabel(QStringLiteral("No transload orders or equipment assigned yet"), theme::TextStyle::lead,
                                  theme::grey600, QStringLiteral("detailNoEquipment"));
        none->setAlignment(Qt::AlignCenter);
        column->addWidget(none);
        column->addStretch(2);
        return body;
    }
    // The container count covers the booking's whole equipment list. The second number is the
    // count of groups, which includes the one collecting containers that name no transload order.
    auto *summary = new QHBoxLayout;
    summary->addWidget(theme::textLabel(QString::number(b.bookingEquipment.size()) + QStringLiteral(" Container(s) - ")
                                        + QString::number(groups.size()) + QStringLiteral(" Transload Order(s)"), theme::TextStyle::leadStrong, theme::grey900, QStringLiteral("detailSummary")));
    summary->addStretch(1);
    // Containers without a weight add nothing to the total. It is printed with two decimals, while
    // the groups' own weights have one.
    summary->addWidget(theme::textLabel(QStringLiteral("Total Net Weight: ")
                                        + QString::number(planning::netWeight(b.bookingEquipment), 'f', 2)
                                        + QStringLiteral(" kg"), theme::TextStyle::bodyStrong, theme::grey600, QStringLiteral("detailNetWeight")));
    column->addLayout(summary);
    for (const planning::EquipmentGroup &group : groups)
        column->addWidget(_buildGroupedEquipmentSection(group.title, group.transloadOrderId, group.equipment));
    // Takes up the height left over, so that a few sections stay at the top and are not spread
    // out.
    column->addStretch(1);
    return body;
}

// Builds the card of one group: title, status counts and buttons, then either its table or a
// message. The arguments are used by copy in the callbacks, because the caller's list of groups is
// gone by the time the operator taps anything.
QWidget *OceanBookingDetail::_buildGroupedEquipmentSection(const QString &title,
                                                           const std::optional<QString> &transloadOrderId,
                                                           const std::vector<ocean_booking::BookingEquipment> &equipment)
{
    auto *section = new TappableBox;
    section->setObjectName(QStringLiteral("detailGroup"));
    // Every section has the same object name, so the title is also stored as a property by which a
    // section can be told from the others.
    section->setProperty("groupTitle", title);
    section->setFill(theme::white);
    section->setOutline(theme::grey300, 1);
    section->setRadius(12);
    auto *column = new QVBoxLayout(section);
    column->setContentsMargins(14, 10, 14, 12);
    column->setSpacing(10);

    auto *head = new QHBoxLayout;
    head->setSpacing(10);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(4);
    titles->addWidget(theme::textLabel(title, theme::TextStyle::subtitleStrong, theme::grey900, QStringLiteral("detailGroupTitle")));
    auto *badges = new QHBoxLayout;
    badges->setSpacing(6);
    // The total is shown even when it is 0, unlike the counts by status below.
    badges->addWidget(parts::miniStat(QString::number(equipment.size()), QStringLiteral("Total"), theme::blue600,
                                      QStringLiteral("groupTotal")));
    // `status` is in capitals for countStatus(). `label` serves twice: as the text shown and as
    // the end of the object name, so "Loaded" gives "groupLoaded", and changing the wording
    // changes the name too.
    const struct
    {
        const char *status;
        const char *label;
        QColor color;
    } counted[] = {{"LOADED", "Loaded", theme::green600}, {"PARTIAL", "Partial", theme::orange600},
                   {"EMPTY", "Empty", theme::grey500}};
    // Counts of zero are left out: a group with three loaded containers and one empty one shows
    // Loaded 3 and Empty 1, and no Partial.
    for (const auto &c : counted) {
        const int count = planning::countStatus(equipment, QString::fromLatin1(c.status));
        if (count > 0)
            badges->addWidget(parts::miniStat(QString::number(count), QString::fromLatin1(c.label), c.color,
                                              QStringLiteral("group") + QString::fromLatin1(c.label)));
    }
    badges->addWidget(theme::textLabel(QString::number(planning::netWeight(equipment), 'f', 1) + QStringLiteral(" kg"), theme::TextStyle::smallStrong, theme::grey600, QStringLiteral("groupNetWeight")));
    badges->addStretch(1);
    titles->addLayout(badges);
    head->addLayout(titles, 1);

    // The title and the order id are captured by value and stay as they were when the section was
    // built; a new selection replaces the section together with its callbacks.
    head->addWidget(parts::button(QStringLiteral("visibility"), QStringLiteral("VIEW INBOUND"), theme::teal600,
                                  QStringLiteral("viewInboundButton"),
                                  [this, title, transloadOrderId] { viewInbound(title, transloadOrderId); }));
    head->addWidget(parts::button(QStringLiteral("add"), QStringLiteral("ADD CONTAINER"), theme::accentRed,
                                  QStringLiteral("addContainerButton"),
                                  [this, transloadOrderId] { addContainer(transloadOrderId); }));
    auto *arrow = new TappableBox(section);
    arrow->setObjectName(QStringLiteral("groupExpand"));
    arrow->setFixedSize(32, 32);
    arrow->setRadius(16);
    auto *arrowRow = new QHBoxLayout(arrow);
    arrowRow->setContentsMargins(0, 0, 0, 0);
    auto *glyph = new GlyphLabel(QStringLiteral("expand_less"), theme::grey600, 22, arrow);
    glyph->setAlignment(Qt::AlignCenter);
    arrowRow->addWidget(glyph);
    head->addWidget(arrow);
    column->addLayout(head);

    // Holds the message or the table, whichever the group gets, so that the arrow can fold either
    // one with the same callback.
    QWidget *content = nullptr;
    if (equipment.empty()) {
        content = theme::textLabel(QStringLiteral("No equipment assigned to this transload order"), theme::TextStyle::bodyMedium,
                               theme::grey600, QStringLiteral("groupNoEquipment"));
    } else {
        // One shared copy of the rows serves the model's two callbacks and the tap handler. Each
        // holds its own reference, so the rows last as long as the last of them, and being const
        // they keep the row numbers of the table and the handler in step.
        auto rows = std::make_shared<const std::vector<ocean_booking::BookingEquipment>>(equipment);
        auto *model = new TableModel(
            nullptr, [rows] { return int(rows->size()); }, equipmentColumns(),
            [rows](int row, int column) { return equipmentCell((*rows)[std::size_t(row)], row, column); });
        TableStyle style;
        style.headerPadding = 12;
        style.rowPadding = 12;
        auto *table = new TableView(model, style, section);
        table->setObjectName(QStringLiteral("groupEquipmentTable"));
        // The column is ignored because Equipment # is the one column made as a link. The row is
        // checked before it is used as an index, and a container without a number passes on an
        // empty string.
        connect(table, &TableView::linkTapped, this, [this, rows](int row, int) {
            if (row >= 0 && std::size_t(row) < rows->size())
                launch(jumpToYard((*rows)[std::size_t(row)].equipmentnumber.value_or(QString())),
                       QStringLiteral("yard jump"));
        });
        // A group without containers adds no table, so positions in m_tables can differ from the
        // positions of the sections.
        m_tables << table;
        content = table;
    }
    column->addWidget(content);
    // The plain pointers are sound here because the content, the glyph and the arrow all belong to
    // the same section and go away with it.
    arrow->setOnTap([content, glyph] {
        // isVisible() also depends on the parents being shown. That holds while the arrow can be
        // tapped, so the second call gives the new state: folded content shows "expand_more", open
        // content "expand_less".
        content->setVisible(!content->isVisible());
        glyph->setGlyph(content->isVisible() ? QStringLiteral("expand_less") : QStringLiteral("expand_more"));
    });
    return section;
}

// An absent order id and an empty one are treated alike: a notice appears and no dialog opens.
// Past that test the optional is known to hold a value, which the dereference below relies on.
void OceanBookingDetail::viewInbound(const QString &title, const std::optional<QString> &transloadOrderId)
{
    if (transloadOrderId.value_or(QString()).isEmpty()) {
        parts::showWarningNotice(QStringLiteral("Transload Order ID not available"), kNoOrderNoticeMs);
        return;
    }
    const ocean_booking::Datum &b = _currentBooking();
    showInboundEquipmentDialog(b.id.value_or(QString()), *transloadOrderId, title, b.customer.value_or(QString()));
}

// The controller must accept the booking and order before the dialog is opened, as
// openAvailableEquipment() is given neither. When it refuses, the operator gets the notice and the
// dialog stays closed.
void OceanBookingDetail::addContainer(const std::optional<QString> &transloadOrderId)
{
    if (!OceanBookingController::to().selectForAddContainer(_currentBooking(), transloadOrderId)) {
        parts::showWarningNotice(QStringLiteral("Transload Order ID not available"), kNoOrderNoticeMs);
        return;
    }
    openAvailableEquipment();
}

// The number is taken by value so that the coroutine owns it across its waits, whatever becomes of
// the table row it came from. It is copied to the clipboard first: later it is moved into the
// jump, and the copy is there even if the jump does not succeed.
QCoro::Task<void> OceanBookingDetail::jumpToYard(QString equipmentNumber)
{
    QGuiApplication::clipboard()->setText(equipmentNumber);
    // Nothing of this detail is used after the first wait: it may be gone by
    // then. Once the container is selected the detail closes, and the yard
    // record opens over Planning.
    QPointer<OverlayDialog> detail = m_handle;
    // The close callback holds its own QPointer and not `this`, so it can run after the detail is
    // gone; the pointer turns null once the dialog is deleted.
    auto jump = section_jumps::toYardRecord(
        std::move(equipmentNumber), [detail] { OverlayManager::instance().closeDialog(detail); }, m_yardDetails);
    co_await std::move(jump);
}

QPointer<OverlayDialog> showOceanBookingDetail(ocean_booking::Datum booking,
                                               SidebarController::ScreenFactory yardDetails)
{
    auto *card = new OverlayCard;
    card->setObjectName(QStringLiteral("oceanBookingDetailCard"));
    card->setFill(theme::white);
    card->setRadius(16);
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *detail = new OceanBookingDetail(std::move(booking), std::move(yardDetails), card);
    layout->addWidget(detail);
    // Leaves a margin around the card but keeps each side at 320 or more: a host 1000 wide gives
    // 920, while one 360 wide would give 280 and is raised to 320. The size is set once, at
    // opening; without a host the card keeps the size its layout gives it.
    if (const QWidget *host = OverlayManager::instance().host())
        card->setFixedSize(std::max(320, host->width() - 80), std::max(320, host->height() - 40));
    QPointer<OverlayDialog> handle = OverlayManager::instance().openDialog(card, /*barrierDismissible=*/true);
    // The handle exists only after the dialog has been opened, so it cannot be a constructor
    // argument. Until this call the detail has nothing to close.
    detail->setHandle(handle);
    return handle;
}

} // namespace yard

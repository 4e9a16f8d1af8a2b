/*
 * Turns the controller's yard equipment into a grid of cards and acts on taps. Rows pass from the
 * shared list through a paged model, which asks yardCard for their content, and then through a
 * filter that drops records without a number. Card positions can therefore differ from list
 * positions, and a tap has to be mapped back by recordRow before a record is read. The tap then
 * ends in a booking search, a warning or the details screen, depending on the part hit and the
 * equipment type.
 */
#include "widgets/yard/yard_grid.h"

#include "controller/yard/yard_controller.h"
#include "widgets/overlays/popups.h"
#include "utils/date_time_utils.h"
#include "widgets/lists/card_grid_view.h"
#include "widgets/lists/list_panel.h"
#include "widgets/lists/paged_card_model.h"
#include "widgets/theme.h"

#include <QSortFilterProxyModel>
#include <QVBoxLayout>

namespace yard {

namespace {

// Cards only for records with a number; placeholders always.
class NumberedCards : public QSortFilterProxyModel
{
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

protected:
    // Placeholders have to be let through explicitly, since a row with an empty display text is
    // otherwise dropped and the loading state would show no cards.
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override
    {
        const QModelIndex index = sourceModel()->index(sourceRow, 0, sourceParent);
        return index.data(card_roles::Placeholder).toBool() || !index.data(Qt::DisplayRole).toString().isEmpty();
    }
};

// Only an absent value gives way to `none`; a present but empty string is returned as it is. Use
// gridNonBlank where blanks should be replaced too.
QString gridText(const std::optional<QString> &value, const QString &none)
{
    return value ? *value : none;
}

// Empty after trimming counts as absent.
QString gridNonBlank(const std::optional<QString> &value, const QString &none)
{
    // Trimming serves the test alone: " ACME " comes back with its spaces, while "  " gives
    // `none`.
    return value && !value->trimmed().isEmpty() ? *value : none;
}

QString gridDate(const std::optional<QDateTime> &date)
{
    return date ? dateFormatAMPM().format(*date) : QStringLiteral("N/A");
}

// The suffix is added even without a value, so a missing maximum reads "-- (Max)".
QString gridWeight(const std::optional<JsonNumber> &value, const QString &suffix)
{
    return (value ? value->toString() : QStringLiteral("--")) + suffix;
}

// The match is exact and case-sensitive; other text, including the "--" of a missing assignment,
// gets the fallback colour.
QColor gridAssignmentColour(const QString &type)
{
    if (type == QLatin1String("AVAILABLE"))
        return theme::statusAvailable;
    if (type == QLatin1String("INBOUND"))
        return theme::statusInbound;
    if (type == QLatin1String("OUTBOUND"))
        return theme::statusOutbound;
    if (type == QLatin1String("CALLED"))
        return theme::statusCalled;
    return theme::statusOther;
}

QString gridTypeIcon(const QString &type)
{
    if (type == QLatin1String("TRUCK"))
        return QStringLiteral("local_shipping");
    if (type == QLatin1String("CHASSIS"))
        return QStringLiteral("rv_hookup");
    if (type == QLatin1String("RAILCAR"))
        return QStringLiteral("train");
    if (type == QLatin1String("TRAILER"))
        return QStringLiteral("rv_hookup");
    return QStringLiteral("inventory_2");
}

TaskCardLine gridLine(const QString &icon1, const QString &text1, const QString &icon2, const QString &text2)
{
    return {{icon1, text1}, {icon2, text2}};
}

// Decides by exclusion, so a record with no type or an unfamiliar one still opens its details.
bool gridOpensDetails(const YardEqRow &row)
{
    const QString type = row.equipmentType.value_or(QString());
    return type != QLatin1String("TRUCK") && type != QLatin1String("CHASSIS");
}

} // namespace

// Works from the record alone and touches no shared state. Each type branch adds three lines after
// the common first one, so a card has four whatever its type; keep that count when changing a
// branch.
TaskCardContent yardCard(const YardEqRow &record)
{
    TaskCardContent card;
    const QString type = record.equipmentType.value_or(QString());
    card.icon = gridTypeIcon(type);
    card.title = record.equipmentNumber.value_or(QString());
    card.pending = record.pendingInspection;
    const QString assignment = gridText(record.currentAssignmentType, QStringLiteral("--"));
    const QColor colour = gridAssignmentColour(assignment);
    QColor tint = colour;
    // Alpha 38 of 255 is about 15 percent, which leaves a pale chip background behind text in the
    // full colour.
    tint.setAlpha(38);
    card.chips.append({assignment, tint, colour, QString(), QString()});
    if (const QString booking = record.lastBookingNumber.value_or(QString()); !booking.isEmpty()) {
        QColor blueTint = theme::statusCalled;
        blueTint.setAlpha(38);
        // The last value names the part that a tap on this chip reports; _tapped compares against
        // the same constant.
        card.chips.append({booking, blueTint, theme::statusCalled, QStringLiteral("search"),
                           QString::fromLatin1(YardGrid::kBookingPart)});
    }

    const TaskCardLine first = gridLine(QStringLiteral("category"), gridText(record.equipmentType, QStringLiteral("N/A")),
                                    QStringLiteral("directions_boat"), gridText(record.line, QStringLiteral("N/A")));
    const QString max = gridWeight(record.maxWeight, QStringLiteral(" (Max)"));
    const QString tare = gridWeight(record.tare, QStringLiteral(" (Tare)"));
    const TaskCardLine weights = gridLine(QStringLiteral("fitness_center"), max, QStringLiteral("scale"), tare);
    card.lines.append(first);
    if (type == QLatin1String("TRUCK")) {
        const QString company = gridNonBlank(record.currentCompany, QStringLiteral("--"));
        const QString driver = gridNonBlank(record.currentDriver, QStringLiteral("--"));
        const QString movementType = gridNonBlank(record.currentMovementType, QStringLiteral("--"));
        card.lines.append(gridLine(QStringLiteral("business"), company, QStringLiteral("person"), driver));
        card.lines.append(
            gridLine(QStringLiteral("swap_horiz"), movementType, QStringLiteral("event"), gridDate(record.lastDateIn)));
        card.lines.append(weights);
    } else if (type == QLatin1String("CHASSIS")) {
        card.lines.append(gridLine(QStringLiteral("location_on"), gridText(record.lastYardLocation, QStringLiteral("--")),
                               QStringLiteral("event"), gridDate(record.lastDateIn)));
        card.lines.append(gridLine(QStringLiteral("info"), gridText(record.equipmentStatus, QStringLiteral("N/A")),
                               QStringLiteral("schedule"), gridText(record.age, QStringLiteral("--"))));
        card.lines.append(weights);
    } else {
        card.lines.append(gridLine(QStringLiteral("location_on"), gridText(record.lastYardLocation, QStringLiteral("--")),
                               QStringLiteral("straighten"), gridText(record.equipmentSize, QStringLiteral("--"))));
        card.lines.append(weights);
        // An empty status also becomes "N/A" here, unlike in the chassis branch, where only an
        // absent one does.
        const QString status = record.equipmentStatus && !record.equipmentStatus->isEmpty() ? *record.equipmentStatus
                                                                                           : QStringLiteral("N/A");
        card.lines.append(
            gridLine(QStringLiteral("info"), status, QStringLiteral("update"), gridDate(record.lastModifiedDate)));
    }
    return card;
}

YardGrid::YardGrid(SidebarController::ScreenFactory yardDetails, QWidget *parent)
    : QWidget(parent)
    , m_yardDetails(std::move(yardDetails))
{
    setObjectName(QStringLiteral("yardGrid"));
    YardController &c = YardController::to();
    auto &list = c.yardEquipment;
    // Both functions hold a reference to the controller's list and index it without a bounds
    // check, so the list must outlive the model and the row must be a loaded record.
    m_model = new PagedCardModel(
        &list, [&list](int i) { return QVariant::fromValue(yardCard(list.rows()[std::size_t(i)])); },
        [&list](int i) { return list.rows()[std::size_t(i)].equipmentNumber.value_or(QString()); }, kPlaceholders,
        this);
    m_cards = new NumberedCards(this);
    m_cards->setSourceModel(m_model);
    // The panel is given the list itself as well as the filtered model, and its taps carry rows of
    // the filtered one.
    m_panel = new ListPanel(&list, m_cards, ListPanel::Layout::Scrolling, this);
    m_panel->setObjectName(QStringLiteral("yardPanel"));
    m_panel->view()->setObjectName(QStringLiteral("yardCards"));
    m_panel->view()->setCardDelegate(new TaskCardDelegate(m_panel->view()));
    connect(m_panel, &ListPanel::tapped, this, &YardGrid::_tapped);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_panel);
}

// With records A, one without a number, and B, card 1 is B and maps to row 2. A card row that does
// not exist gives an invalid index and so -1.
int YardGrid::recordRow(int cardRow) const
{
    return m_cards->mapToSource(m_cards->index(cardRow, 0)).row();
}

void YardGrid::_tapped(int cardRow, const QString &part)
{
    YardController &c = YardController::to();
    const int row = recordRow(cardRow);
    // Rejects the -1 of a failed mapping and rows beyond the loaded records, before rows() is
    // indexed.
    if (row < 0 || row >= c.yardEquipment.rowCount())
        return;
    const YardEqRow &record = c.yardEquipment.rows()[std::size_t(row)];
    if (part == QLatin1String(kBookingPart)) {
        // Copied out first, because the search acts on the controller that owns the list `record`
        // refers to. This branch comes before the type check, so a truck's booking chip works too.
        const QString booking = record.lastBookingNumber.value_or(QString());
        c.bookingRefController = booking;
        c.onSearchChangedInbound(booking);
        return;
    }
    if (!gridOpensDetails(record)) {
        showWarningSnackBar(QStringLiteral("This equipment type is not interactive"));
        return;
    }
    // The selection is stored before the screen is pushed, so that it is in place when the details
    // are built. Without a factory the record is still selected but no screen opens.
    c.selectedYardEq = record.record();
    if (m_yardDetails)
        SidebarController::to().pushScreen(m_yardDetails);
}

} // namespace yard

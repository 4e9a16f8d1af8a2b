/*
 * Lets the operator pick containers from the equipment list held by InboundTransloadController and
 * assigns the picked rows. The dialog keeps no copy of the rows: the table model asks the
 * controller for them on each count and each cell, and the selection is a list of row positions.
 * Positions lose their meaning when the list changes, so a new load and a live update both clear
 * them. Opening starts the load first, then builds the card, puts it in an overlay and follows
 * live assignment changes until that overlay closes.
 */
#include "widgets/transload/available_equipment_dialog.h"

#include "controller/transload/inbound_transload_controller.h"
#include "controller/loading_instruction/loading_instruction_controller.h"
#include "controller/current_yard.h"
#include "utils/date_time_utils.h"
#include "utils/json.h"
#include "utils/launch.h"
#include "widgets/buttons/animated_button.h"
#include "widgets/buttons/closing_save.h"
#include "widgets/fields/basic_search_field.h"
#include "widgets/lists/list_panel.h"
#include "widgets/lists/table_model.h"
#include "widgets/lists/no_data_animation.h"
#include "widgets/lists/shimmer_card.h"
#include "widgets/overlays/overlay_manager.h"
#include "widgets/overlays/popups.h"
#include "widgets/theme.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace yard {

namespace {

// An empty string counts as missing, so both show as a dash.
QString orDash(const std::optional<QString> &text)
{
    return text && !text->isEmpty() ? *text : QStringLiteral("-");
}

QString orDash(const std::optional<boost::json::value> &value)
{
    if (!value)
        return QStringLiteral("-");
    const QString text = json::displayText(*value);
    return text.isEmpty() ? QStringLiteral("-") : text;
}

// Only an absent number becomes a dash; a zero is a value and goes through toString().
QString numberText(const std::optional<JsonNumber> &number)
{
    return number ? number->toString() : QStringLiteral("-");
}

// One label-and-value chip of the filter row.
QWidget *labelChip(const QString &name, const QString &label, const QString &value)
{
    auto *chip = new QWidget;
    chip->setObjectName(name);
    chip->setProperty("chip", true);
    chip->setAttribute(Qt::WA_StyledBackground);
    auto *row = new QHBoxLayout(chip);
    row->setContentsMargins(12, 6, 12, 6);
    row->setSpacing(6);
    auto *caption = new QLabel(label + QStringLiteral(":"), chip);
    caption->setFont(theme::font(theme::TextStyle::bodyStrong));
    caption->setObjectName(name + QStringLiteral("Label"));
    auto *text = new QLabel(value, chip);
    // The value comes from data, so it is fixed to plain text; by default a QLabel guesses the
    // format and would render markup found in it.
    text->setTextFormat(Qt::PlainText);
    text->setFont(theme::font(theme::TextStyle::body));
    text->setObjectName(name + QStringLiteral("Value"));
    row->addWidget(caption);
    row->addWidget(text);
    return chip;
}

} // namespace

// The case numbers follow the order of the titles in availableEquipmentModel(): column 4 is "Tare"
// there and tareWeight here. Only column 0 uses `position`, and a column outside 0 to 9 gives a
// null string.
QString availableEquipmentCell(const EquipmenetDatum &row, int position, int column)
{
    switch (column) {
    case 0:
        return QString::number(position);
    case 1:
        return orDash(row.equipmentNumber);
    case 2:
        return orDash(row.shippingLine);
    case 3:
        return orDash(row.equipmentSize);
    case 4:
        return numberText(row.tareWeight);
    case 5:
        return numberText(row.maxWeight);
    case 6:
        return orDash(row.lastLocation);
    case 7:
        return orDash(row.referenceNumber);
    case 8:
        // A date that is present but invalid is treated as missing, so the formatter only gets
        // valid ones.
        return row.inGateDate && row.inGateDate->isValid() ? dateFormatAMPM().format(*row.inGateDate)
                                                           : QStringLiteral("-");
    case 9:
        return row.age.value_or(QStringLiteral("-"));
    default:
        return {};
    }
}

QList<QStringList> gridRowsAvailableEquipement(const std::vector<EquipmenetDatum> &rows)
{
    QList<QStringList> cells;
    cells.reserve(qsizetype(rows.size()));
    int position = 0;
    for (const EquipmenetDatum &row : rows) {
        // Counted up before use, so the first row shows 1, as `row + 1` does in the table model.
        ++position;
        QStringList line;
        // Ten matches the cases of availableEquipmentCell() and the titles of the model; adding a
        // column means changing all three places.
        for (int column = 0; column < 10; ++column)
            line << availableEquipmentCell(row, position, column);
        cells.append(line);
    }
    return cells;
}

// `rows` is called again for each count and each cell, so it must return a reference that is still
// valid after the call, and it must stay callable as long as the model lives.
TableModel *availableEquipmentModel(const LoadState *load, std::function<const std::vector<EquipmenetDatum> &()> rows,
                                    QObject *parent)
{
    const QStringList titles{"#", "Container", "SS Line", "Size", "Tare", "Max", "Yard", "Release", "P/U", "Age"};
    // Paired with the titles by index, so both lists need the same length: "Container" has 2 and
    // "P/U" has 3.
    const QList<int> flexes{1, 2, 1, 1, 1, 1, 2, 2, 3, 3};
    QList<TableColumn> columns;
    for (int i = 0; i < titles.size(); ++i) {
        TableColumn column;
        column.title = titles[i];
        column.flex = flexes[i];
        column.align = Qt::AlignLeft | Qt::AlignVCenter;
        columns << column;
    }
    // Index 1 is "Container" in the titles; like index 6 for "Yard" below, it has to move along
    // when the columns are reordered.
    columns[1].identifies = true;
    // The yard: green text inside a green-outlined box.
    columns[6].kind = TableColumn::Kind::Outlined;
    columns[6].ink = theme::success;
    auto count = [rows] { return int(rows().size()); };
    // The model counts rows from 0 and the "#" column from 1, so row 0 is shown as position 1.
    auto cell = [rows](int row, int column) {
        return TableCell{availableEquipmentCell(rows()[std::size_t(row)], row + 1, column)};
    };
    return new TableModel(load, count, columns, cell, TableModel::Placeholders::Never, parent);
}

TableStyle availableEquipmentStyle()
{
    TableStyle style;
    style.rowHeight = 48;
    style.text = theme::TextStyle::body;
    style.header = theme::TextStyle::subtitle;
    style.headerWeight = 600;
    style.headerPadding = 10;
    style.cellPadding = 4;
    style.selectedFill = theme::selectedRowFill;
    style.fitsRows = false;
    return style;
}

// The chips are filled once, from the yard, booking and instruction selected at opening, while the
// grid keeps following the controller. The signal and the notifier are hooked up last because
// their handlers need the finished list area.
AvailableEquipmentDialog::AvailableEquipmentDialog(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("availableEquipmentDialog"));
    setAttribute(Qt::WA_StyledBackground);
    InboundTransloadController &transload = InboundTransloadController::to();
    const LoadingInstructionController &li = LoadingInstructionController::to();

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(12);

    auto *titleRow = new QHBoxLayout;
    auto *title = new QLabel(QStringLiteral("All available equipment"), this);
    title->setObjectName(QStringLiteral("availableEquipmentTitle"));
    title->setFont(theme::font(theme::TextStyle::title));
    titleRow->addWidget(title);
    titleRow->addStretch();
    m_saveButton = new AnimatedButton(QStringLiteral("Save"), this);
    m_saveButton->setObjectName(QStringLiteral("availableEquipmentSave"));
    m_saveButton->setFixedSize(120, 44);
    m_saveButton->setAction([this] { return save(); });
    titleRow->addWidget(m_saveButton);
    column->addLayout(titleRow);

    auto *line = new QWidget(this);
    line->setObjectName(QStringLiteral("availableEquipmentDivider"));
    line->setAttribute(Qt::WA_StyledBackground);
    line->setFixedHeight(1);
    column->addWidget(line);

    auto *filters = new QHBoxLayout;
    filters->setSpacing(20);
    BasicSearchField::Options search;
    search.hintText = QStringLiteral("Search equipment #");
    search.width = 165;
    search.showSearchButton = true;
    // The search button does nothing of its own: each change of the text already starts the search
    // below.
    search.onSearch = [] {};
    // Captures nothing of the dialog and writes the text to the controller before starting the
    // search with it.
    search.onChanged = [](const QString &text) {
        InboundTransloadController &c = InboundTransloadController::to();
        c.availableEquipmentSearchField = text;
        launch(c.onSearchChangedAllAvailableEquipment(text), QStringLiteral("available equipment search"));
    };
    m_search = new BasicSearchField(search, this);
    m_search->setObjectName(QStringLiteral("availableEquipmentSearch"));
    filters->addWidget(m_search);

    // An instruction without the flag counts as one for a booking.
    const bool intoStorage = li.selectedLoadingInstruction.value().isIntoStorage.value_or(false);
    const Bookings booking = li.selectedBooking.value();
    QStringList sizes;
    for (const auto &size : booking.containerSizes)
        sizes << size.code.value_or(QString());
    filters->addWidget(labelChip(QStringLiteral("availableEquipmentYardChip"), QStringLiteral("Yard"),
                                 CurrentYard::value()));
    // For a storage instruction the line is a fixed text and the sizes below are "--", whatever
    // the booking holds. Otherwise the size codes are joined, so codes A and B read "A, B".
    filters->addWidget(labelChip(QStringLiteral("availableEquipmentLineChip"), QStringLiteral("Shipping Line"),
                                 intoStorage ? QStringLiteral("KVL") : booking.shippingLine.value_or(QString())));
    filters->addWidget(labelChip(QStringLiteral("availableEquipmentSizesChip"), QStringLiteral("Equipment Sizes"),
                                 intoStorage || booking.containerSizes.empty() ? QStringLiteral("--")
                                                                               : sizes.join(QStringLiteral(", "))));
    filters->addStretch();
    column->addLayout(filters);

    m_model = availableEquipmentModel(
        &transload.availableEquipment,
        []() -> const std::vector<EquipmenetDatum> & {
            // The reference return type spelled out above is needed: without it the lambda would
            // return a copy, and the std::function would hand out a reference to a temporary.
            return InboundTransloadController::to().availableEquipment.value().data;
        },
        this);
    m_grid = new TableView(m_model, availableEquipmentStyle());
    m_grid->setObjectName(QStringLiteral("availableEquipmentGrid"));
    // In this mode a click toggles one row and leaves the others selected, which is what lets
    // selectionChanged() build up a click order.
    m_grid->setRowSelection(QAbstractItemView::MultiSelection);
    // Tied to the selection model the view has now; giving the view another model would replace it
    // and lose this connection.
    connect(m_grid->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &AvailableEquipmentDialog::selectionChanged);
    m_listArea = new ListPanel(&transload.availableEquipment, m_grid, ListPanel::Layout::Scrolling, this);
    m_listArea->setObjectName(QStringLiteral("availableEquipmentList"));
    // The state names used here, "empty" and "loading", must match the ones the state rule returns
    // below.
    m_listArea->setStateView(QStringLiteral("empty"), noDataAnimation(), ListPanel::Place::Page);

    // Shown from the top, as far as the dialog reaches.
    auto *placeholders = new ShimmerColumn(21, 80, 5);
    placeholders->setObjectName(QStringLiteral("availableEquipmentPlaceholders"));
    m_listArea->setStateView(QStringLiteral("loading"), placeholders, ListPanel::Place::Page);
    // The controller says when the list is empty (also while it reloads).
    m_listArea->setStateRule([] {
        const InboundTransloadController &c = InboundTransloadController::to();
        // Asked before the busy check, so a reload of an empty list keeps the "empty" view and
        // does not switch to the placeholders.
        if (c.isAvailableEquipmentEmpty.value())
            return QStringLiteral("empty");
        return c.availableEquipment.isBusy() ? QStringLiteral("loading") : QStringLiteral("cards");
    });
    column->addWidget(m_listArea, 1);

    connect(&transload.availableEquipment, &LoadState::changed, this, [this] { rebuildGrid(); });
    // The notifier works only as long as the returned object lives, hence the member. The empty
    // flag is a property of its own, so its changes need their own redraw.
    m_emptyNotifier = transload.isAvailableEquipmentEmpty.addNotifier([this] { m_listArea->redraw(); });
    // The selection is still empty here, so this first call just moves the version from 0 to 1.
    rebuildGrid();
}

AvailableEquipmentDialog::~AvailableEquipmentDialog() = default;

void AvailableEquipmentDialog::rebuildGrid()
{
    // A new list: positions taken from the old one no longer stand.
    m_selected.clear();
    ++m_gridVersion;
}

// The selection model does not report click order, so the new state is merged into the old list.
// With m_selected at 4, 1 and row 2 clicked, the result is 4, 1, 2; clicking 4 again leaves 1, 2.
void AvailableEquipmentDialog::selectionChanged()
{
    QList<int> now;
    for (const QModelIndex &index : m_grid->selectionModel()->selectedRows())
        now << index.row();
    // Keep the click order: drop what is no longer selected, add the new rows.
    QList<int> ordered;
    for (int row : std::as_const(m_selected)) {
        if (now.contains(row))
            ordered << row;
    }
    // Rows that become selected together are appended in the order the selection model lists them.
    for (int row : std::as_const(now)) {
        if (!ordered.contains(row))
            ordered << row;
    }
    m_selected = ordered;
}

QCoro::Task<bool> AvailableEquipmentDialog::save()
{
    if (m_selected.isEmpty()) {
        showWarningSnackBar(QStringLiteral("Please select at least one equipment"));
        co_return false;
    }
    // The dialog can be closed and deleted while the assignment is awaited.
    QPointer<AvailableEquipmentDialog> self(this);
    try {
        // Row positions are sent, not container numbers, in click order. They must still fit the
        // list the controller holds, which is why a changed list clears them.
        auto call = closeWhenTaken(m_handle, InboundTransloadController::to().assignContainers(m_selected));
        co_await std::move(call);
    } catch (...) {
        // The controller has told the operator.
        co_return false;
    }
    // Only the guard is read after the wait, since the members may be gone; a dialog deleted
    // meanwhile gives false.
    co_return bool(self);
}

// One call at a time runs the reload loop; a call that arrives during it only leaves its arguments
// behind. If B and C arrive while A is being loaded, C replaces B, and the loop reloads for A and
// then for C.
QCoro::Task<void> AvailableEquipmentDialog::onAssignmentsChanged(QList<std::optional<QString>> serverArgs)
{
    QPointer<AvailableEquipmentDialog> self(this);
    // Noted before the selection is cleared, and kept with "or", because a later change of the
    // same burst finds the selection already empty.
    m_hadSelection = m_hadSelection || !m_selected.isEmpty();
    m_grid->clearSelection();
    m_selected.clear();
    ++m_gridVersion;
    if (m_refreshing) {
        // A burst: the refresh under way is followed by one more for
        // everything that arrived meanwhile.
        m_nextArgs = std::move(serverArgs);
        co_return;
    }
    m_refreshing = true;
    std::optional<QList<std::optional<QString>>> args = std::move(serverArgs);
    while (args) {
        auto refresh = InboundTransloadController::to().refreshAvailableEquipmentForHubEvent(std::move(*args));
        // A failed reload must not leave the loop, or m_refreshing would stay true and later
        // changes would only be stored.
        try {
            co_await std::move(refresh);
        } catch (...) {
            // The load told the operator.
        }
        // The dialog was deleted during the wait, so no member may be touched any more.
        if (!self)
            co_return;
        // Takes the stored arguments and empties the slot in one step, so they are used once and
        // the loop ends when nothing new came in.
        args = std::exchange(m_nextArgs, std::nullopt);
    }
    // There is no wait between the last look at m_nextArgs and this line, so no change handled on
    // this thread can slip in between.
    m_refreshing = false;
    // Reading and resetting the flag together gives one warning for the whole burst.
    if (std::exchange(m_hadSelection, false))
        showWarningSnackBar(QStringLiteral("The equipment list changed. Please re-select the containers you want."));
}

QPointer<OverlayDialog> openAvailableEquipment()
{
    // The box of the new dialog is empty: so is the search of the first
    // load, and a search still pending from an earlier opening is dropped.
    InboundTransloadController &c = InboundTransloadController::to();
    c.availableEquipmentSearch.stop();
    c.availableEquipmentSearchField = QString();
    // A QCoro task starts running when it is called, so the load is under way up to its first wait
    // before the dialog is built.
    launch(c.getAllAvailableEquipment(), QStringLiteral("available equipment"));
    return showAllAvailableEquipement();
}

QPointer<OverlayDialog> showAllAvailableEquipement()
{
    InboundTransloadController::to().availableEquipmentSearchField = QString();
    auto *card = new OverlayCard;
    card->setObjectName(QStringLiteral("availableEquipmentCard"));
    card->setFill(theme::white);
    card->setRadius(20);
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *dialog = new AvailableEquipmentDialog(card);
    layout->addWidget(dialog);
    // With a host of 1000 by 800 the card becomes 800 by 720; without a host it keeps its natural
    // size.
    if (const QWidget *host = OverlayManager::instance().host())
        card->setFixedSize(int(host->width() * 0.8), int(host->height() * 0.9));
    QPointer<OverlayDialog> handle = OverlayManager::instance().openDialog(card, /*barrierDismissible=*/true);
    dialog->setHandle(handle);

    // The live updates of this opening, for the yard current now.
    QPointer<AvailableEquipmentDialog> target(dialog);
    // The callback belongs to the controller and may be called after the dialog is gone, so it
    // holds a guarded pointer. The returned number is what ends this following later.
    const quint64 opening =
        InboundTransloadController::to().followAssignments([target](QList<std::optional<QString>> arguments) {
            if (target)
                launch(target->onAssignmentsChanged(std::move(arguments)), QStringLiteral("live refresh"));
        });
    const auto stop = [opening] { InboundTransloadController::to().stopFollowingAssignments(opening); };
    // Without an overlay no closed signal will ever come, so the following is ended at once. The
    // controller is the context object, which keeps the connection independent of the dialog's own
    // lifetime.
    if (handle)
        QObject::connect(handle, &OverlayDialog::closed, &InboundTransloadController::to(), stop);
    else
        stop();
    return handle;
}

} // namespace yard

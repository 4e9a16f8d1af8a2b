/*
 * Shows the chosen employees as lines of chips and lets the operator change the choice in a
 * dialog. The choice lives in InspectionController::selectedEmployees, not in the widgets: the
 * view on the form and the dialog both watch it and build their chips anew when it changes. A tap
 * in the form's view runs selectEmployee(), which resets the search, starts the crew load and
 * opens the dialog. A tap on a chip there goes through toggle(), which writes the new list to the
 * controller at once, so both places follow.
 */
#include "widgets/fields/employee_selection.h"

#include "controller/equipment_check/check_controller.h"
#include "utils/launch.h"
#include "widgets/buttons/animated_button.h"
#include "widgets/fields/basic_search_field.h"
#include "widgets/chrome/glyph_label.h"
#include "widgets/chrome/layout_utils.h"
#include "widgets/overlays/popups.h"
#include "widgets/theme.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace yard {

namespace {

QFrame *divider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setObjectName(QStringLiteral("employeeDivider"));
    line->setFixedHeight(1);
    return line;
}

// The grey pill shown when nobody is chosen.
TappableBox *emptyPill(const QString &text, bool bold, std::function<void()> onTap)
{
    // Made without a parent; adding it to the view's flow layout gives it one.
    auto *pill = new TappableBox;
    pill->setObjectName(QStringLiteral("noEmployeePill"));
    pill->setFill(theme::emptyPillFill);
    pill->setRadius(18);
    pill->setOnTap(std::move(onTap));
    pill->setCursor(Qt::PointingHandCursor);
    auto *row = new QHBoxLayout(pill);
    row->setContentsMargins(16, 8, 16, 8);
    row->addWidget(theme::textLabel(text, bold ? theme::TextStyle::bodyStrong : theme::TextStyle::body, theme::accentRed, "noEmployeeText", pill));
    pill->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    return pill;
}

// The selection already holds every tap: confirming only closes the dialog.
QCoro::Task<bool> confirmSelection(QPointer<OverlayDialog> handle)
{
    // The handle is a QPointer held by value, so it reads as null if the dialog was destroyed in
    // the meantime.
    OverlayManager::instance().closeDialog(handle);
    co_return true;
}

} // namespace

// --- ChipFlowLayout ---------------------------------------------------------

ChipFlowLayout::ChipFlowLayout(QWidget *parent, int spacing)
    : QLayout(parent)
    , m_spacing(spacing)
{
    setContentsMargins(0, 0, 0, 0);
}

ChipFlowLayout::~ChipFlowLayout()
{
    // The layout owns its items, but not the widgets in them, which belong to their parent widget.
    // takeAt() returns null once the list is empty, and that ends the loop.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void ChipFlowLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
}

int ChipFlowLayout::count() const
{
    return int(m_items.size());
}

QLayoutItem *ChipFlowLayout::itemAt(int index) const
{
    // Null for an index out of range is part of the QLayout contract: Qt walks a layout by
    // counting up until it gets null.
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

QLayoutItem *ChipFlowLayout::takeAt(int index)
{
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

int ChipFlowLayout::heightForWidth(int width) const
{
    // A dry run of the same placement that setGeometry() applies, so the height asked for and the
    // lines drawn cannot disagree.
    return arrange(QRect(0, 0, width, 0), false);
}

QSize ChipFlowLayout::minimumSize() const
{
    QSize size;
    // The widest and the tallest item set the minimum, not their sum: the layout can shrink until
    // each line holds a single chip.
    for (const QLayoutItem *item : m_items)
        size = size.expandedTo(item->minimumSize());
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize ChipFlowLayout::sizeHint() const
{
    int width = 0;
    int height = 0;
    for (const QLayoutItem *item : m_items) {
        // The preferred width is that of one unbroken line, with spacing only between chips:
        // widths 60 and 80 at spacing 10 give 60, then 60 + 80 + 10 = 150. Margins are left out,
        // which matches the zero margins set in the constructor.
        width += item->sizeHint().width() + (width ? m_spacing : 0);
        height = std::max(height, item->sizeHint().height());
    }
    return QSize(width, height);
}

void ChipFlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

// Places the items left to right, starting a new line when the next one does not fit, and returns
// the height used. With width 200, spacing 10 and chips 90, 90 and 50 wide, all 30 high, the
// second ends at 190 and fits; the third would end at 250, so it starts a line at y 40, and the
// result is 70. Geometry is set only when `apply` is true.
int ChipFlowLayout::arrange(const QRect &rect, bool apply) const
{
    const QRect area = rect.marginsRemoved(contentsMargins());
    int x = area.x();
    int y = area.y();
    int lineHeight = 0;
    for (QLayoutItem *item : m_items) {
        const QSize hint = item->sizeHint();
        // The first chip of a line never wraps, however wide, as that would only leave an empty
        // line above it. The + 1 is there because QRect::right() is the last pixel inside, one
        // less than x plus width.
        if (x > area.x() && x + hint.width() > area.right() + 1) {
            x = area.x();
            y += lineHeight + m_spacing;
            lineHeight = 0;
        }
        // A chip wider than the whole area is cut to the area's width; narrower ones keep their
        // hint.
        if (apply)
            item->setGeometry(QRect(QPoint(x, y), QSize(std::min(hint.width(), area.width()), hint.height())));
        x += hint.width() + m_spacing;
        lineHeight = std::max(lineHeight, hint.height());
    }
    // Subtracting rect.y() turns the lower edge into a height, so the result does not depend on
    // where the layout stands.
    return y + lineHeight - rect.y() + contentsMargins().bottom();
}

// --- EmployeeChip -----------------------------------------------------------

EmployeeChip::EmployeeChip(const QString &name, bool selected, QWidget *parent)
    : TappableBox(parent)
    , m_name(name)
    , m_selected(selected)
{
    setObjectName(QStringLiteral("employeeChip"));
    setProperty("selected", selected);
    // The look is settled here, once. A change of selection shows because the owners' rebuild()
    // makes new chips, not because a chip is restyled.
    setFill(selected ? theme::chipSelectedFill : theme::chipFill);
    setOutline(selected ? theme::chipSelectedBorder : theme::chipBorder, 1);
    setRadius(16);
    setCursor(Qt::PointingHandCursor);
    auto *row = new QHBoxLayout(this);
    // A selected chip starts with the check mark, so it gets less padding on the left.
    row->setContentsMargins(selected ? 10 : 14, 6, 14, 6);
    row->setSpacing(6);
    if (selected) {
        auto *check = new GlyphLabel(QStringLiteral("check"), theme::accentRed, 18, this);
        check->setObjectName(QStringLiteral("employeeChipCheck"));
        row->addWidget(check);
    }
    row->addWidget(theme::textLabel(name, selected ? theme::TextStyle::bodyStrong : theme::TextStyle::body, theme::textNearBlack, "employeeChipName", this));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// --- SelectedEmployeesView --------------------------------------------------

SelectedEmployeesView::SelectedEmployeesView(Options options, QWidget *parent)
    : QWidget(parent)
    , m_options(std::move(options))
{
    setObjectName(QStringLiteral("selectedEmployeesView"));
    m_flow = new ChipFlowLayout(this);
    // The callback stays registered only as long as the returned notifier is kept, hence the
    // member. Registering does not call it, so the first fill needs its own rebuild() below.
    m_selection = InspectionController::to().selectedEmployees.addNotifier([this] { rebuild(); });
    rebuild();
}

QList<EmployeeChip *> SelectedEmployeesView::chips() const
{
    QList<EmployeeChip *> out;
    for (int i = 0; i < m_flow->count(); ++i) {
        // The pill for an empty choice also sits in this flow, but it is not an EmployeeChip and
        // is skipped, so the list is empty when nobody is chosen.
        if (auto *chip = qobject_cast<EmployeeChip *>(m_flow->itemAt(i)->widget()))
            out << chip;
    }
    return out;
}

void SelectedEmployeesView::rebuild()
{
    // The flow only appends, so it has to be emptied before the new choice is added.
    clearLayoutLater(m_flow);
    const bool pw = m_options.isPWRequired;
    const bool single = m_options.isSingleSelection;
    // Captures copies of the two flags rather than the view, so a chip's tap holds no pointer back
    // to it.
    auto open = [pw, single] { selectEmployee(pw, single); };
    const QStringList names = InspectionController::to().selectedEmployees.value();
    if (names.isEmpty()) {
        m_flow->addWidget(emptyPill(m_options.emptyText, m_options.boldEmptyText, open));
    } else {
        for (const QString &name : names) {
            // These chips all stand for chosen employees, so each is drawn selected. A tap on one
            // opens the dialog and does not remove the name.
            auto *chip = new EmployeeChip(name, true, this);
            chip->setOnTap(open);
            m_flow->addWidget(chip);
        }
    }
    updateGeometry();
}

// --- EmployeeSelection ------------------------------------------------------

EmployeeSelection::EmployeeSelection(std::optional<bool> isSingleSelection, bool isPWRequired, QWidget *parent)
    : QWidget(parent)
    , m_isSingleSelection(isSingleSelection)
    , m_isPWRequired(isPWRequired)
{
    setObjectName(QStringLiteral("employeeSelection"));
    setMinimumHeight(85);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(14, 10, 14, 10);
    column->setSpacing(6);
    column->addWidget(theme::textLabel(QStringLiteral("Employee"), theme::TextStyle::leadStrong, theme::textNearBlack, "employeeTitle", this));
    SelectedEmployeesView::Options options;
    options.isPWRequired = isPWRequired;
    // The constructor's parameter hides the method of the same name, so `this->` is needed to
    // reach the method. The answer is taken once, here, and the view keeps it.
    options.isSingleSelection = this->isSingleSelection();
    column->addWidget(new SelectedEmployeesView(options, this));
    column->addStretch(1);
}

void EmployeeSelection::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The card is inset to leave room for its shadow, which is the same shape moved down by 2. At
    // a height of 85 the card runs from 1 to 82 and the shadow from 3 to 84, so neither is
    // clipped. The shadow is painted first and the card covers all but its lower rim.
    const QRectF box = QRectF(rect()).adjusted(2, 1, -2, -3);
    QPainterPath shadowPath;
    shadowPath.addRoundedRect(box.translated(0, 2), 12, 12);
    painter.fillPath(shadowPath, theme::softShadow);
    QPainterPath path;
    path.addRoundedRect(box, 12, 12);
    painter.fillPath(path, theme::white);
}

// --- EmployeeSelectionDialog ------------------------------------------------

EmployeeSelectionDialog::EmployeeSelectionDialog(bool isSingleSelection, QWidget *parent)
    : OverlayCard(parent)
    , m_isSingleSelection(isSingleSelection)
{
    setObjectName(QStringLiteral("employeeSelectionDialog"));
    setFill(theme::white);
    setRadius(16);
    InspectionController &controller = InspectionController::to();

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(14);

    auto *header = new QHBoxLayout;
    header->addWidget(theme::textLabel(QStringLiteral("Available Employee"), theme::TextStyle::title, theme::textNearBlack,
                                "employeeDialogTitle", this));
    header->addStretch(1);
    BasicSearchField::Options search;
    search.hintText = QStringLiteral("Search...");
    search.controller = &controller.employeeSearchField;
    search.width = 150;
    search.showSearchButton = true;
    // The search button has nothing left to do, as each change of the text already runs the search
    // through onChanged.
    search.onSearch = [] {};
    search.onChanged = [&controller](const QString &) { controller.onEmployeeSearched(); };
    auto *field = new BasicSearchField(search, this);
    field->setObjectName(QStringLiteral("employeeSearch"));
    header->addWidget(field);
    column->addLayout(header);
    column->addWidget(divider(this));

    m_status = theme::textLabel(QString(), theme::TextStyle::lead, theme::textSecondary, "employeeDialogStatus", this);
    m_status->setAlignment(Qt::AlignCenter);
    m_status->setWordWrap(true);
    column->addWidget(m_status);
    m_chipHolder = new QWidget(this);
    m_chipHolder->setObjectName(QStringLiteral("employeeChips"));
    m_flow = new ChipFlowLayout(m_chipHolder, 10);
    column->addWidget(m_chipHolder);

    auto *confirm = new AnimatedButton(QStringLiteral("CONFIRM SELECTION"), this);
    confirm->setObjectName(QStringLiteral("confirmSelectionButton"));
    confirm->setFixedHeight(48);
    QLinearGradient gradient(0, 0, 1, 0);
    // In object mode the coordinates run from 0 to 1 across the button, so the gradient spans its
    // full width whatever that is.
    gradient.setCoordinateMode(QGradient::ObjectMode);
    gradient.setColorAt(0, theme::accentRed);
    gradient.setColorAt(1, theme::actionRedDark);
    confirm->setGradient(gradient);
    confirm->setBorderRadius(10);
    confirm->setTextColor(theme::white);
    // m_handle is read when the button is tapped, not here: the dialog is opened, and its handle
    // set, only after this constructor has returned.
    confirm->setAction([this] { return confirmSelection(m_handle); });
    column->addWidget(confirm);

    // One redraw serves all four sources. Each rebuild() reads the controller's whole state
    // afresh, so the order in which loading, results and selection change does not matter.
    auto redraw = [this] { rebuild(); };
    connect(&controller.crewList, &LoadState::busyChanged, this, redraw);
    m_notifiers.push_back(controller.noEmployeeFound.addNotifier(redraw));
    m_notifiers.push_back(controller.availableEmployees.addNotifier(redraw));
    m_notifiers.push_back(controller.selectedEmployees.addNotifier(redraw));
    rebuild();
}

QList<EmployeeChip *> EmployeeSelectionDialog::chips() const
{
    QList<EmployeeChip *> out;
    for (int i = 0; i < m_flow->count(); ++i) {
        if (auto *chip = qobject_cast<EmployeeChip *>(m_flow->itemAt(i)->widget()))
            out << chip;
    }
    return out;
}

// Adds or removes one name. With single selection and A chosen, a tap on A empties the choice,
// while a tap on B only shows the warning and A stays; the choice is not swapped. The first test
// must come before the single-selection one, or A could not be taken off again.
void EmployeeSelectionDialog::toggle(const QString &name, bool isSingleSelection)
{
    InspectionController &controller = InspectionController::to();
    // Works on a copy and writes it back in one assignment, so the watchers see only the finished
    // list.
    QStringList selected = controller.selectedEmployees.value();
    if (selected.contains(name)) {
        selected.removeAll(name);
    } else if (isSingleSelection && !selected.isEmpty()) {
        showWarningSnackBar(QString::fromLatin1(kSingleSelectionWarning));
        return;
    } else {
        selected.append(name);
    }
    // Keep this last. The assignment runs the watchers at once, and the dialog's rebuild() then
    // drops the very chip whose tap is being handled and whose callback holds `name`.
    controller.selectedEmployees = selected;
}

void EmployeeSelectionDialog::rebuild()
{
    const InspectionController &controller = InspectionController::to();
    // A tapped chip may still be inside its own callback at this point, reached through toggle(),
    // so the old chips must not be destroyed on the spot.
    clearLayoutLater(m_flow);
    // Loading is tested first, so a "nobody found" left from an earlier result does not show while
    // a new list is on its way.
    if (controller.crewList.isBusy()) {
        m_status->setText(QString::fromLatin1(kLoadingText));
        m_status->show();
    } else if (controller.noEmployeeFound.value()) {
        m_status->setText(QString::fromLatin1(kNoEmployeeText));
        m_status->show();
    } else {
        m_status->clear();
        m_status->hide();
        const QStringList selected = controller.selectedEmployees.value();
        const bool single = m_isSingleSelection;
        // Only available names get a chip. A chosen name that is not among them is not shown here
        // but stays in the selection, since nothing in this method writes to it.
        for (const QString &name : controller.availableEmployees.value()) {
            auto *chip = new EmployeeChip(name, selected.contains(name), m_chipHolder);
            chip->setOnTap([name, single] { toggle(name, single); });
            m_flow->addWidget(chip);
        }
    }
    // Hidden without chips, so that the column gives the empty holder neither height nor spacing
    // under the status text.
    m_chipHolder->setVisible(m_flow->count() > 0);
    // addItem() only appends to the list, so the layout is told here that its sizes are out of
    // date.
    m_flow->invalidate();
    updateGeometry();
}

// --- selectEmployee ---------------------------------------------------------

void selectEmployee(bool isPWRequired, bool isSingleSelection)
{
    // Each opening starts without a search, so the box and the list agree.
    InspectionController &crew = InspectionController::to();
    crew.employeeSearchField.clear();
    crew.onEmployeeSearched();
    // `isPWRequired` affects only this load, and `isSingleSelection` only the dialog. The load is
    // started before the dialog is built: the constructor draws the state reached by then, and its
    // watchers bring in the rest.
    launch(crew.getCrews(isPWRequired), QStringLiteral("crew list"));
    auto *dialog = new EmployeeSelectionDialog(isSingleSelection);
    const QWidget *host = OverlayManager::instance().host();
    // The width is fixed at four fifths of the host's at this moment, rounded down: 1280 gives
    // 1024. Without a host the dialog keeps its natural width.
    if (host)
        dialog->setFixedWidth(int(host->width() * 0.8));
    // The handle exists only once the dialog is open, and the confirm button needs it to close.
    // Leaving by a tap outside keeps the choice too, as toggle() has already stored it.
    dialog->setHandle(OverlayManager::instance().openDialog(dialog, true));
}

} // namespace yard

/*
 * Builds the gate form's screen: a lasting header, scroll area and submit button, with cards
 * inside that are thrown away and built anew when the form changes. Signals from the form and from
 * the loaded lists meet in scheduleRebuild, which folds a burst of them into one request.
 * rebuild() then makes new cards from the form's present state and carries focus, half-typed text,
 * caret and scroll position across. What is typed or chosen goes to the form's controllers and
 * methods, so the cards hold nothing of their own that has to survive, and object names tie an old
 * field to its successor.
 */
#include "widgets/terminal/gate_form_view.h"

#include "controller/current_yard.h"
#include "controller/terminal/terminal_controller.h"
#include "controller/terminal/terminal_form.h"
#include "widgets/buttons/animated_button.h"
#include "widgets/chrome/circular_progress.h"
#include "widgets/chrome/flow_layout.h"
#include "widgets/chrome/glyph_label.h"
#include "widgets/chrome/screen_fragments.h"
#include "widgets/chrome/tappable_box.h"
#include "widgets/fields/basic_search_field.h"
#include "widgets/fields/employee_selection.h"
#include "widgets/fields/seal_number_input.h"
#include "widgets/fields/single_type_ahead_field.h"
#include "widgets/theme.h"

#include <QApplication>

#include <algorithm>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace yard {

namespace {

// The movement type is compared with this text in each place that depends on direction; a value
// other than this one takes the outgoing branch.
constexpr QLatin1String kIngate{"INGATE"};

// The object name is more than a label: rebuild() finds the field that had the focus by it. It
// needs an underscore or the ending "Field", and it must stay the same from one build to the next.
QWidget *textField(const QString &label, TextController *controller, const QString &name, bool enabled = true)
{
    QWidget *field = singleInputField(label, controller, nullptr, enabled);
    field->setObjectName(name);
    return field;
}

// A typed number of equipment, a plate or a reference. The field takes
// the text whole, however long: the checks before a submission refuse one
// longer than the gate takes and name the field, where a cut would send
// another number without a word.
QWidget *identifierField(const QString &label, TextController *controller, const QString &name)
{
    return textField(label, controller, name);
}

// The seal helper works on the line edit itself, so that is looked up inside the finished field. A
// field without one is returned as a plain text field.
QWidget *sealField(const QString &label, TextController *controller, const QString &name)
{
    QWidget *field = textField(label, controller, name);
    if (auto *edit = field->findChild<QLineEdit *>())
        attachSealNumberInput(edit, 7);
    return field;
}

// Gathers what a choice field needs, so that callers set just the parts that differ. The label,
// name, controller, items and itemLabel are given at each use here; the other callbacks may stay
// empty, and choiceField() passes them on or supplies a fallback for the title.
template <typename T>
struct ChoiceField
{
    QString label;
    QString name;
    TextController *controller = nullptr;
    QList<T> items;
    // What choosing the entry writes into the field.
    std::function<QString(const T &)> itemLabel;
    std::function<QString(const T &)> searchText;
    // The suggestion's two lines; the first is the written text unless given.
    std::function<QString(const T &)> title;
    std::function<QString(const T &)> secondLine;
    std::function<void(const T &)> onSelected;
    // Decides two things at once in choiceField(): true shows the full list and also accepts text
    // that is not among the items, false filters by typing and holds the field to the items.
    bool dropDown = false;
    std::function<void()> onCleared;
};

// The row is made without a parent, so whoever receives it takes it over. An empty second text
// adds no label, which keeps a one-line suggestion from carrying a blank line.
QWidget *suggestionRow(const QString &first, const QString &second)
{
    auto *row = new QWidget;
    auto *column = new QVBoxLayout(row);
    column->setContentsMargins(8, 4, 8, 4);
    column->setSpacing(0);
    column->addWidget(theme::textLabel(first, theme::TextStyle::bodyStrong, theme::textNearBlack, "suggestionTitle"));
    if (!second.isEmpty())
        column->addWidget(theme::textLabel(second, theme::TextStyle::small, theme::textSecondary, "suggestionSubtitle"));
    return row;
}

// Translates a ChoiceField into the type-ahead's options. The struct is taken by value because it
// is a short-lived description: whatever the field needs later is copied out of it here.
template <typename T>
QWidget *choiceField(ChoiceField<T> choice)
{
    typename SingleTypeAheadField<T>::Options options;
    options.label = choice.label;
    options.controller = choice.controller;
    options.items = choice.items;
    options.itemLabel = choice.itemLabel;
    options.searchText = choice.searchText;
    // Without a title or a second line no builder is set, and the type-ahead shows its items in
    // its own way.
    if (choice.secondLine || choice.title) {
        // The builder outlives this call, so it captures copies of the two functions and not a
        // reference to choice. A missing title falls back to itemLabel, and a missing second line
        // gives a one-line row.
        options.itemBuilder = [title = choice.title ? choice.title : choice.itemLabel,
                               second = choice.secondLine](const T &item) {
            return suggestionRow(title(item), second ? second(item) : QString());
        };
    }
    options.onSelected = choice.onSelected;
    options.showAll = choice.dropDown;
    options.restrictToItems = !choice.dropDown;
    options.onCleared = choice.onCleared;
    auto *field = new SingleTypeAheadField<T>(std::move(options));
    field->setObjectName(choice.name);
    return field;
}

QString orEmpty(const std::optional<QString> &text)
{
    return text.value_or(QString());
}

// Returns the box with its title already placed. serviceCard() and driverCard() cast the box's
// layout to QVBoxLayout to add to it, so the layout made here has to remain of that type.
QWidget *card(const QString &title, const char *name)
{
    auto *box = new TappableBox;
    box->setObjectName(QString::fromLatin1(name));
    box->setFill(theme::white);
    box->setOutline(theme::divider, 1);
    box->setRadius(10);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(14, 12, 14, 14);
    column->setSpacing(8);
    column->addWidget(theme::textLabel(title, theme::TextStyle::subtitleStrong, theme::navy, "cardTitle"));
    return box;
}

QLabel *caption(const QString &text)
{
    return theme::textLabel(text, theme::TextStyle::bodyStrong, theme::textNearBlack, "sectionCaption");
}

// A row of fields that wraps under the narrowest width at two columns.
QGridLayout *fieldGrid(QWidget *parent, int columns = 3)
{
    auto *grid = new QGridLayout(parent);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(4);
    // Equal stretch gives the columns equal shares, and an unfilled column keeps its own: a lone
    // Truck # takes a third of a three-column row, not the full width.
    for (int c = 0; c < columns; ++c)
        grid->setColumnStretch(c, 1);
    return grid;
}

// Fills the grid row by row. With 3 columns the field at index 4 lands in row 1, column 1. The
// count must be above zero and match the one given to fieldGrid, or the fields reach columns that
// have no stretch.
void placeAll(QGridLayout *grid, const QList<QWidget *> &fields, int columns)
{
    for (int i = 0; i < fields.size(); ++i)
        grid->addWidget(fields[i], i / columns, i % columns);
}

// A small square tile with a glyph (add, look up) or a round remove badge.
TappableBox *tile(const QString &glyph, const QColor &color, const QString &name, std::function<void()> onTap,
                  int size = 40)
{
    auto *box = new TappableBox;
    box->setObjectName(name);
    box->setFill(color);
    // Size 40 is the square tile with slightly rounded corners. Another size gets half its side as
    // radius, so the remove badge of 20 has a radius of 10 and becomes a circle.
    box->setRadius(size == 40 ? 8 : size / 2);
    box->setFixedSize(size, size);
    box->setCursor(Qt::PointingHandCursor);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new GlyphLabel(glyph, theme::white, size == 40 ? 22 : 14, box), 0, Qt::AlignCenter);
    box->setOnTap(std::move(onTap));
    return box;
}

// Which chip is lit is settled here, by comparing with the selected value. A tap merely reports
// its value through onTap, and the highlight moves when the row is next built from the form. A
// selected text that matches no value leaves the row with none lit.
QWidget *chipRow(const QString &title, const QStringList &values, const QString &selected, const char *prefix,
                 std::function<void(const QString &)> onTap)
{
    auto *holder = new QWidget;
    holder->setObjectName(QString::fromLatin1(prefix) + QStringLiteral("Chips"));
    auto *column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(theme::textLabel(title, theme::TextStyle::detailStrong, theme::textSecondary, "chipTitle"));
    auto *row = new QHBoxLayout;
    row->setSpacing(8);
    for (const QString &value : values) {
        auto *chip = new EmployeeChip(value, value == selected);
        // The prefix keeps the two chip rows apart and the value tells the chips within a row
        // apart: prefix "movement" with value "INGATE" gives "movement_INGATE".
        chip->setObjectName(QString::fromLatin1(prefix) + QLatin1Char('_') + value);
        // The value is captured by copy, since the loop variable refers into a list that may be
        // gone by the time of the tap.
        chip->setOnTap([onTap, value] { onTap(value); });
        row->addWidget(chip);
    }
    row->addStretch(1);
    column->addLayout(row);
    return holder;
}

} // namespace

// Sets up the parts that last as long as the view, then the signals, and builds the first cards at
// the end. rebuild() writes into m_scroll and the header's widgets, so those must exist before it
// runs.
GateFormView::GateFormView(TerminalForm *form, QWidget *parent)
    : QWidget(parent)
    , m_form(form)
{
    setObjectName(QStringLiteral("gateFormView"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(10);

    // Header: title, mode tabs, busy circle, current yard.
    auto *header = new QHBoxLayout;
    header->setSpacing(10);
    header->addWidget(theme::textLabel(QStringLiteral("Terminal Operations"), theme::TextStyle::title, theme::navy, "terminalTitle"));
    // The order matters: updateHeader() takes the tab at index 1 as the one for multiple
    // equipment.
    const struct
    {
        const char *glyph;
        bool value;
        const char *label;
        const char *name;
    } tabs[] = {{"local_shipping", false, "Single Equipment", "singleEquipmentTab"},
                {"layers", true, "Multiple Equipment", "multipleEquipmentTab"}};
    for (const auto &t : tabs) {
        auto *tab = new TappableBox;
        tab->setObjectName(QString::fromLatin1(t.name));
        tab->setRadius(8);
        tab->setCursor(Qt::PointingHandCursor);
        auto *row = new QHBoxLayout(tab);
        row->setContentsMargins(12, 6, 14, 6);
        row->setSpacing(6);
        auto *glyph = new GlyphLabel(QString::fromLatin1(t.glyph), theme::navy, 18, tab);
        row->addWidget(glyph);
        QLabel *label = theme::textLabel(QString::fromLatin1(t.label), theme::TextStyle::bodyStrong, theme::navy, "tabLabel");
        row->addWidget(label);
        // The tap outlives the constructor and its table, so it carries a copy of the flag.
        const bool value = t.value;
        tab->setOnTap([this, value] { m_form->setMultipleEquipment(value); });
        header->addWidget(tab);
        m_tabs << Tab{tab, label, glyph};
    }
    m_busy = new CircularProgress(this, 18);
    m_busy->setObjectName(QStringLiteral("terminalSubmitting"));
    header->addWidget(m_busy);
    header->addStretch(1);
    header->addWidget(new GlyphLabel(QStringLiteral("location_on"), theme::red, 20, this));
    m_yard = theme::textLabel(QString(), theme::TextStyle::leadStrong, theme::navy, "terminalYard");
    header->addWidget(m_yard);
    outer->addLayout(header);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("terminalScroll"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(m_scroll, 1);

    m_submit = new AnimatedButton(QStringLiteral("Submit"), this);
    m_submit->setObjectName(QStringLiteral("terminalSubmit"));
    m_submit->setMinimumHeight(48);
    m_submit->setAction([this] { return m_form->submitTerminalData(); });
    outer->addWidget(m_submit);

    TerminalController &c = TerminalController::to();
    connect(form, &TerminalForm::changed, this, &GateFormView::scheduleRebuild);
    connect(form, &TerminalForm::rowsChanged, this, &GateFormView::scheduleRebuild);
    // The choice fields copy their items when they are built. A list that loads or changes later
    // would not show up in them, so a change in one of these asks for new cards.
    for (LoadState *list : std::initializer_list<LoadState *>{&c.truckingCompanies, &c.shippingLines,
                                                              &c.containerTerminals, &c.customers, &c.containerSizes,
                                                              &c.movingReference})
        connect(list, &LoadState::changed, this, &GateFormView::scheduleRebuild);
    m_notifiers.push_back(form->isMultipleEquipment.addNotifier([this] { scheduleRebuild(); }));
    // Submitting alters the busy circle alone, so this refreshes the header and leaves the cards,
    // and whoever is typing in them, undisturbed.
    m_notifiers.push_back(form->isSubmitting.addNotifier([this] { updateHeader(); }));
    m_notifiers.push_back(c.isDriverSelected.addNotifier([this] { scheduleRebuild(); }));
    // The yard passed in is not used, because updateHeader() reads the current yard itself along
    // with the rest of the header.
    CurrentYard::follow(this, [this](const QString &) { updateHeader(); });
    updateHeader();
    rebuild();
}

GateFormView::~GateFormView() = default;

// Brings the tabs, the busy circle and the yard's name in line with the present state. It reads
// each value anew and changes existing widgets in place, so it can be called at any time after the
// constructor has made them, and as often as needed.
void GateFormView::updateHeader()
{
    const bool multiple = m_form->isMultipleEquipment.value();
    for (int i = 0; i < m_tabs.size(); ++i) {
        const Tab &tab = m_tabs[i];
        // Comparing two flags covers both tabs: in single mode multiple is false, so index 0 gives
        // false == false and is selected, while index 1 gives true == false and is not.
        const bool selected = (i == 1) == multiple;
        tab.box->setProperty("selected", selected);
        tab.box->setFill(selected ? theme::navy : theme::white);
        tab.box->setOutline(selected ? theme::navy : theme::divider, 1);
        theme::setTextColor(tab.label, selected ? theme::white : theme::navy);
        tab.glyph->setColor(selected ? theme::white : theme::navy);
    }
    m_busy->setVisible(m_form->isSubmitting.value());
    m_yard->setText(CurrentYard::value());
}

// One action can raise several signals in a row. The first sets the flag and starts a zero timer,
// the others return at once, so three changes in one handler lead to a single request once control
// is back in the event loop. This also keeps the cards in place while the handler of one of their
// own fields is still running.
void GateFormView::scheduleRebuild()
{
    if (m_rebuildQueued)
        return;
    m_rebuildQueued = true;
    QTimer::singleShot(0, this, [this] {
        // Cleared before the request, so that a change which arrives during the rebuild can queue
        // another one and is not lost.
        m_rebuildQueued = false;
        m_rebuildWhenPressEnds.request();
    });
}

// Replaces the cards in four steps whose order counts: note focus and scroll position while the
// old cards still stand, build the new ones from the form, swap them in the scroll area, and hand
// the focus to the field with the same name. On the first call there are no old cards, so nothing
// is noted or retired.
void GateFormView::rebuild()
{
    updateHeader();
    // The field that holds the focus, by its name, with what was typed in it
    // and whether its list was open: its twin in the new cards takes all of
    // it over.
    QString focusedName;
    QString typed;
    int cursor = -1;
    bool listOpen = false;
    QWidget *old = m_cards;
    // Focus outside the cards, on the submit button for instance, is left alone: focusedName stays
    // empty and the last step does nothing.
    if (QWidget *focused = QApplication::focusWidget(); focused && old && old->isAncestorOf(focused)) {
        // The focus usually sits on an inner line edit, while the name belongs to the field around
        // it, so the search climbs to the nearest parent with a fitting name, such as "chassis_0"
        // or "truckNumberField". It stops below the old cards' own widget.
        for (QWidget *w = focused; w && w != old; w = w->parentWidget()) {
            if (w->objectName().contains(QLatin1Char('_')) || w->objectName().endsWith(QLatin1String("Field"))) {
                focusedName = w->objectName();
                if (auto *ahead = qobject_cast<TypeAheadField *>(w))
                    listOpen = ahead->isSuggestionListOpen();
                break;
            }
        }
        // When something other than a line edit has the focus, cursor stays at -1, which later
        // means that no caret position is to be restored.
        if (auto *edit = qobject_cast<QLineEdit *>(focused)) {
            typed = edit->text();
            cursor = edit->cursorPosition();
        }
    }
    // Read before the swap, since the scroll bar follows whatever widget the area holds.
    const int scrolled = m_scroll->verticalScrollBar() ? m_scroll->verticalScrollBar()->value() : 0;

    auto *cards = new QWidget;
    cards->setObjectName(QStringLiteral("terminalCards"));
    auto *column = new QVBoxLayout(cards);
    column->setContentsMargins(0, 0, 6, 0);
    column->setSpacing(10);
    column->addWidget(serviceCard());
    if (m_form->isMultipleEquipment.value() || m_form->selectedServiceType.value() == QLatin1String("TRUCK"))
        column->addWidget(driverCard());
    // The stretch takes up spare height, so short cards stay together at the top.
    column->addStretch(1);

    // The old cards are never destroyed while one of their fields holds the
    // focus or is still busy with a choice: hidden first, they let the focus
    // go without settling a field (a hidden field keeps what it holds), and
    // they go once the event that brought this rebuild has been handled.
    if (old) {
        old->hide();
        // setWidget deletes the widget it replaces on the spot. Taking the old cards out first
        // prevents that and makes them this method's to delete, which deleteLater then does safely
        // after the current event.
        m_scroll->takeWidget();
        old->deleteLater();
    }
    m_cards = cards;
    m_scroll->setWidget(cards);
    // The scroll bar limits the value to its range, so an offset that lies beyond the end of
    // shorter cards is cut to that end.
    if (m_scroll->verticalScrollBar())
        m_scroll->verticalScrollBar()->setValue(scrolled);

    if (!focusedName.isEmpty()) {
        // The field may have no successor, as when its row was removed or the service type
        // changed. Then nothing takes the focus. Names must be unique across the cards, because
        // findChild returns a single match.
        if (auto *again = cards->findChild<QWidget *>(focusedName)) {
            // The named widget can be the line edit itself or a wrapper around one, and both are
            // accepted.
            auto *edit = qobject_cast<QLineEdit *>(again);
            if (!edit)
                edit = again->findChild<QLineEdit *>();
            auto *ahead = qobject_cast<TypeAheadField *>(again);
            // A successor can come back disabled under the same name, as the container size does
            // once a reference locks it. Such a field gets neither text nor focus.
            if (edit && edit->isEnabled() && edit->focusPolicy() != Qt::NoFocus) {
                // A half-typed text of a type-ahead is not the field's value
                // yet: it goes on in the twin's box only.
                if (ahead && !ahead->showAll() && edit->text() != typed)
                    edit->setText(typed);
                edit->setFocus();
                // This follows setText, which moves the caret to the end. The limit covers a text
                // that became shorter: a caret noted at 8 goes to 3 when the new field holds three
                // characters.
                if (cursor >= 0)
                    edit->setCursorPosition(std::min<int>(cursor, int(edit->text().size())));
                // Opened last, when the field already has its text and focus.
                if (ahead && listOpen)
                    ahead->openSuggestions();
            }
        }
    }
}

// Multiple mode shows the truck, chassis and container sections together, with as many rows as the
// form holds. Single mode shows the section that matches the service type, and the service chips
// appear there alone, since multiple mode does not depend on them for its sections. Trailers are
// offered in single mode only.
QWidget *GateFormView::serviceCard()
{
    TerminalForm &f = *m_form;
    const bool multiple = f.isMultipleEquipment.value();
    const QString service = f.selectedServiceType.value();
    QWidget *box = card(QStringLiteral("Service Details"), "serviceCard");
    auto *column = static_cast<QVBoxLayout *>(box->layout());

    auto *chips = new QHBoxLayout;
    chips->setSpacing(24);
    chips->addWidget(chipRow(QStringLiteral("Movement Type"), f.movementTypes, f.selectedMovementType.value(),
                             "movement", [this](const QString &v) { m_form->selectMovementType(v); }));
    if (!multiple)
        chips->addWidget(chipRow(QStringLiteral("Service Type"), f.serviceTypes, service, "service",
                                 [this](const QString &v) { m_form->selectServiceType(v); }));
    chips->addStretch(1);
    column->addLayout(chips);

    if (multiple || service == QLatin1String("TRUCK")) {
        column->addWidget(caption(QStringLiteral("Truck")));
        auto *holder = new QWidget;
        placeAll(fieldGrid(holder), {identifierField(QStringLiteral("Truck #"), &f.truckNumberController,
                                               QStringLiteral("truckNumberField"))},
                 3);
        column->addWidget(holder);
    }
    if (multiple || service == QLatin1String("CHASSIS")) {
        column->addWidget(caption(QStringLiteral("Chassis")));
        auto *holder = new QWidget;
        auto *row = new QHBoxLayout(holder);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(8);
        // Single mode shows the first row even if the form holds more, so the form must have at
        // least one chassis row there.
        const int shown = multiple ? int(f.chassisRows().size()) : 1;
        for (int i = 0; i < shown; ++i) {
            auto *cell = new QWidget;
            auto *cellRow = new QHBoxLayout(cell);
            cellRow->setContentsMargins(0, 0, 0, 0);
            cellRow->setSpacing(2);
            // Labels count from 1 and names from 0: the first row reads "Chassis 1" and is named
            // "chassis_0".
            cellRow->addWidget(identifierField(QStringLiteral("Chassis %1").arg(i + 1), f.chassisRows()[std::size_t(i)].get(),
                                         QStringLiteral("chassis_%1").arg(i)),
                               1);
            // The tap keeps the row's index, not the row. The index is right as long as these
            // cards match the form's rows, which is why rowsChanged has to lead to new cards with
            // fresh indexes.
            if (multiple)
                cellRow->addWidget(tile(QStringLiteral("close"), theme::red, QStringLiteral("removeChassis_%1").arg(i),
                                        [this, i] { m_form->removeChassisRow(i); }, 20),
                                   0, Qt::AlignTop);
            row->addWidget(cell, 1);
        }
        // One add tile stands after the last chassis. In single mode a stretch of 2 beside the
        // cell's 1 holds the lone field to about a third of the line.
        if (multiple)
            row->addWidget(tile(QStringLiteral("add"), theme::red, QStringLiteral("addChassis"),
                                [this] { m_form->addChassisRow(); }),
                           0, Qt::AlignBottom);
        else
            row->addStretch(2);
        column->addWidget(holder);
        if (!multiple)
            column->addWidget(truckingDetails(box));
    }
    // trailerDetails() adds the trucking company and truck number itself, as containerBlock() does
    // in single mode; for a chassis they are added just above.
    if (!multiple && service == QLatin1String("TRAILER"))
        column->addWidget(trailerDetails(box));
    if (multiple || service == QLatin1String("CONTAINER")) {
        column->addWidget(caption(QStringLiteral("Container")));
        const int shown = multiple ? int(f.containerRows().size()) : 1;
        for (int i = 0; i < shown; ++i)
            column->addWidget(containerBlock(i));
        // Placed after the loop, because the locations belong to the whole movement and the
        // containers share them.
        column->addWidget(locationRow());
    }
    return box;
}

// Builds the trucking company and truck number shared by the chassis, trailer and container forms.
// The same object names and form controllers serve all three, which works because single mode
// shows one of these sections at a time.
QWidget *GateFormView::truckingDetails(QWidget *)
{
    TerminalForm &f = *m_form;
    auto *holder = new QWidget;
    holder->setObjectName(QStringLiteral("truckingDetails"));
    const auto &companies = TerminalController::to().truckingCompanies.value();
    ChoiceField<AllCompany> trucking;
    trucking.label = QStringLiteral("Trucking Company");
    trucking.name = QStringLiteral("truckingCompanyField");
    trucking.controller = &f.truckingCompanyController;
    trucking.items = QList<AllCompany>(companies.begin(), companies.end());
    // The field receives the company's code while the suggestion leads with its label: for code
    // "A1" and label "North" the list reads "North" over "Code: A1", and choosing it writes "A1".
    trucking.itemLabel = [](const AllCompany &c) { return c.companyCode.value_or(QString()); };
    // Code and label are joined so that typing a part of either finds the company. A missing one
    // adds nothing to match.
    trucking.searchText = [](const AllCompany &c) { return orEmpty(c.companyCode) + QLatin1Char(' ') + orEmpty(c.label); };
    trucking.title = [](const AllCompany &c) { return c.label ? *c.label : QStringLiteral("Unnamed Company"); };
    trucking.secondLine = [](const AllCompany &c) {
        return c.companyCode ? QStringLiteral("Code: ") + *c.companyCode : QString();
    };
    trucking.onSelected = [this](const AllCompany &c) { m_form->chooseTruckingCompany(c); };
    // Clearing is reported as well as choosing, so that the form can drop the company along with
    // the text.
    trucking.onCleared = [this] { m_form->clearTruckingCompany(); };
    placeAll(fieldGrid(holder),
             {choiceField(trucking), identifierField(QStringLiteral("Truck Number"), &f.truckingTruckNumberController,
                                               QStringLiteral("truckingTruckNumberField"))},
             3);
    return holder;
}

// The first three fields are the same in both directions. Ingate adds a reference and a customer,
// five fields in rows of three and two; the other direction adds a seal number, which makes three
// and one.
QWidget *GateFormView::trailerDetails(QWidget *)
{
    TerminalForm &f = *m_form;
    const bool ingate = f.selectedMovementType.value() == kIngate;
    auto *holder = new QWidget;
    holder->setObjectName(QStringLiteral("trailerDetails"));
    auto *column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(caption(QStringLiteral("Trailer")));
    ChoiceField<QString> status;
    // No onSelected is given: the chosen status goes no further than the text in the controller.
    // The container's status differs here, because the form must also record it per row.
    status.label = QStringLiteral("Trailer Status");
    status.name = QStringLiteral("trailerStatusField");
    status.controller = &f.trailerStatusController;
    status.items = f.equipmentStatuses;
    status.itemLabel = [](const QString &s) { return s; };
    status.dropDown = true;
    QList<QWidget *> fields{identifierField(QStringLiteral("Trailer #"), &f.trailerNumberController,
                                      QStringLiteral("trailerNumberField")),
                            identifierField(QStringLiteral("License Plate"), &f.licensePlateController,
                                      QStringLiteral("licensePlateField")),
                            choiceField(status)};
    if (ingate) {
        const auto &customers = TerminalController::to().customers.value();
        ChoiceField<AllCustomer> customer;
        customer.label = QStringLiteral("Customer");
        customer.name = QStringLiteral("customerField");
        customer.controller = &f.customerController;
        customer.items = QList<AllCustomer>(customers.begin(), customers.end());
        // What is written and what is shown part ways for a customer with neither company name nor
        // label: the list says "Unnamed Customer", but choosing it writes an empty text, so the
        // placeholder does not end up in the form as a name.
        customer.itemLabel = [](const AllCustomer &c) {
            if (c.companyName)
                return *c.companyName;
            return c.label.value_or(QString());
        };
        customer.title = [](const AllCustomer &c) {
            if (c.companyName)
                return *c.companyName;
            return c.label ? *c.label : QStringLiteral("Unnamed Customer");
        };
        customer.searchText = [](const AllCustomer &c) {
            return orEmpty(c.companyCode) + QLatin1Char(' ') + orEmpty(c.companyName) + QLatin1Char(' ')
                   + orEmpty(c.label);
        };
        customer.secondLine = [](const AllCustomer &c) {
            return c.companyCode ? QStringLiteral("Code: ") + *c.companyCode : QString();
        };
        fields << identifierField(QStringLiteral("Reference #"), &f.trailerReferenceController,
                            QStringLiteral("trailerReferenceField"))
               << choiceField(customer);
    } else {
        fields << sealField(QStringLiteral("Seal Number"), &f.trailerSealController, QStringLiteral("trailerSealField"));
    }
    auto *grid = new QWidget;
    placeAll(fieldGrid(grid), fields, 3);
    column->addWidget(grid);
    column->addWidget(truckingDetails(holder));
    return holder;
}

// Builds one container's fields. The number is there in every case, while the details below it
// appear for ingate or in multiple mode, so a single outgoing container has just its number and
// the trucking details. The row must exist in the form, because its ContainerRow is used without a
// check.
QWidget *GateFormView::containerBlock(int row)
{
    TerminalForm &f = *m_form;
    ContainerRow *r = f.containerRow(row);
    const bool multiple = f.isMultipleEquipment.value();
    const bool ingate = f.selectedMovementType.value() == kIngate;
    auto *block = new QWidget;
    block->setObjectName(QStringLiteral("containerRow_%1").arg(row));
    auto *column = new QVBoxLayout(block);
    column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(4);

    auto *first = new QHBoxLayout;
    first->setSpacing(6);
    first->addWidget(identifierField(QStringLiteral("Container #"), &r->containerNumber,
                               QStringLiteral("containerNumber_%1").arg(row)),
                     1);
    // Removal and lookup act on this row, so they carry its index. The add tile stands on each row
    // but passes no index, so it does the same wherever it is tapped.
    if (multiple) {
        first->addWidget(tile(QStringLiteral("close"), theme::red, QStringLiteral("removeContainer_%1").arg(row),
                              [this, row] { m_form->removeContainerControllers(row); }, 20),
                         0, Qt::AlignTop);
        first->addWidget(tile(QStringLiteral("download"), theme::success, QStringLiteral("lookUpContainer_%1").arg(row),
                              [this, row] { m_form->lookUpContainer(row); }),
                         0, Qt::AlignBottom);
        first->addWidget(tile(QStringLiteral("add"), theme::red, QStringLiteral("addContainer_%1").arg(row),
                              [this] { m_form->addContainerControllers(); }),
                         0, Qt::AlignBottom);
    }
    first->addStretch(multiple ? 1 : 2);
    column->addLayout(first);

    if (ingate || multiple) {
        TerminalController &c = TerminalController::to();
        QList<QWidget *> fields;
        ChoiceField<ShippingLine> line;
        line.label = QStringLiteral("Shipping Line");
        line.name = QStringLiteral("shippingLine_%1").arg(row);
        line.controller = &r->shippingLine;
        line.items = QList<ShippingLine>(c.shippingLines.value().begin(), c.shippingLines.value().end());
        // The written text is the bare code, empty if there is none. The "Unnamed Shipping Line"
        // of the title serves the list alone.
        line.itemLabel = [](const ShippingLine &l) { return orEmpty(l.companyCode); };
        line.title = [](const ShippingLine &l) {
            return l.companyCode ? *l.companyCode : QStringLiteral("Unnamed Shipping Line");
        };
        line.searchText = [](const ShippingLine &l) { return orEmpty(l.companyCode) + QLatin1Char(' ') + orEmpty(l.label); };
        line.secondLine = [](const ShippingLine &l) { return orEmpty(l.label); };
        line.onSelected = [this, row](const ShippingLine &l) { m_form->chooseShippingLine(row, l); };
        line.onCleared = [this, row] { m_form->clearShippingLine(row); };
        fields << choiceField(line);

        ChoiceField<QString> status;
        status.label = QStringLiteral("Container Status");
        status.name = QStringLiteral("containerStatus_%1").arg(row);
        status.controller = &r->containerStatus;
        status.items = f.equipmentStatuses;
        status.itemLabel = [](const QString &s) { return s; };
        // The form needs the status itself and not just the text, since the record it keeps per
        // row decides below whether the reference field is shown.
        status.onSelected = [this, row](const QString &s) { m_form->chooseContainerStatus(row, s); };
        status.dropDown = true;
        fields << choiceField(status);

        // An ingate container that is not LOADED gets a reference to choose. A row with no status
        // recorded yet counts as not loaded, so the field is there from the start and goes away
        // when LOADED is chosen and the cards are rebuilt.
        if (ingate && f.containerStatuses.value(row) != QLatin1String("LOADED")) {
            const auto &refs = c.movingReference.value().data;
            ChoiceField<MovingRefDatum> reference;
            reference.label = QStringLiteral("Reference #");
            reference.name = QStringLiteral("referenceNumber_%1").arg(row);
            reference.controller = &r->referenceNumber;
            reference.items = QList<MovingRefDatum>(refs.begin(), refs.end());
            reference.itemLabel = [](const MovingRefDatum &m) { return orEmpty(m.referenceNumber); };
            reference.title = [](const MovingRefDatum &m) {
                return m.referenceNumber ? *m.referenceNumber : QStringLiteral("--");
            };
            reference.searchText = [](const MovingRefDatum &m) { return orEmpty(m.referenceNumber); };
            reference.onSelected = [this, row](const MovingRefDatum &m) { m_form->chooseReference(row, m); };
            // A reference can lock the size and the location, so the form is told when it is
            // cleared and not left with an empty text alone.
            reference.onCleared = [this, row] { m_form->clearReferenceSelection(row); };
            fields << choiceField(reference);
        }
        // A locked size is shown as a disabled text field. It keeps the name and controller of the
        // drop-down it stands in for, so the same value shows in either form.
        if (f.referenceSizeLocks.contains(row)) {
            fields << textField(QStringLiteral("Container Size"), &r->containerSize,
                                QStringLiteral("containerSize_%1").arg(row), false);
        } else {
            const auto &sizes = c.containerSizes.value();
            ChoiceField<container_size::ContainerSize> size;
            size.label = QStringLiteral("Container Size");
            size.name = QStringLiteral("containerSize_%1").arg(row);
            size.controller = &r->containerSize;
            size.items = QList<container_size::ContainerSize>(sizes.begin(), sizes.end());
            // The id is what goes into the field; the name merely explains it on the second line.
            size.itemLabel = [](const container_size::ContainerSize &s) { return orEmpty(s.id); };
            size.title = [](const container_size::ContainerSize &s) { return s.id ? *s.id : QStringLiteral("--"); };
            size.secondLine = [](const container_size::ContainerSize &s) { return orEmpty(s.name); };
            size.dropDown = true;
            fields << choiceField(size);
        }
        fields << textField(QStringLiteral("Max Weight"), &r->maxWeight, QStringLiteral("maxWeight_%1").arg(row))
               << textField(QStringLiteral("Tare Weight"), &r->tareWeight, QStringLiteral("tareWeight_%1").arg(row))
               << sealField(QStringLiteral("Seal Number"), &r->sealNumber, QStringLiteral("sealNumber_%1").arg(row));
        // With the reference there are seven fields, in rows of four and three; without it six, in
        // rows of four and two. Both calls must be given the same column count.
        auto *grid = new QWidget;
        placeAll(fieldGrid(grid, 4), fields, 4);
        column->addWidget(grid);
    }
    // Multiple mode has one truck section for the whole form, so the trucking details are left out
    // of its blocks.
    if (!multiple)
        column->addWidget(truckingDetails(block));
    return block;
}

// One end of the movement is the yard's side and cannot be edited; the other is chosen from the
// terminals. Ingate makes From the open end and To the fixed one, and the other direction swaps
// them. The open end comes first in the row either way, so outgoing reads To before From.
QWidget *GateFormView::locationRow()
{
    TerminalForm &f = *m_form;
    const bool ingate = f.selectedMovementType.value() == kIngate;
    auto *holder = new QWidget;
    holder->setObjectName(QStringLiteral("locationRow"));
    QWidget *farEnd = nullptr;
    // A reference that fixes the location closes the open end too, so both fields are then
    // disabled. This applies to ingate only.
    if (ingate && f.isReferenceLocationLocked()) {
        farEnd = textField(QStringLiteral("From Location"), &f.fromLocationController,
                           QStringLiteral("fromLocationField"), false);
    } else {
        const auto &terminals = TerminalController::to().containerTerminals.value();
        ChoiceField<ContainerTerminal> terminal;
        terminal.label = ingate ? QStringLiteral("From Location") : QStringLiteral("To Location");
        terminal.name = ingate ? QStringLiteral("fromLocationField") : QStringLiteral("toLocationField");
        // Label, name and controller switch together. Changing one without the others would put
        // the chosen terminal under the wrong end.
        terminal.controller = ingate ? &f.fromLocationController : &f.toLocationController;
        terminal.items = QList<ContainerTerminal>(terminals.begin(), terminals.end());
        terminal.itemLabel = [](const ContainerTerminal &t) { return orEmpty(t.companyName); };
        terminal.title = [](const ContainerTerminal &t) {
            // A missing part becomes a dash, so a terminal named "East" without a code is listed
            // as "- - East". The field itself gets just the company name.
            const auto part = [](const std::optional<QString> &text) { return text ? *text : QStringLiteral("-"); };
            return part(t.companyCode) + QStringLiteral(" - ") + part(t.companyName);
        };
        terminal.dropDown = true;
        farEnd = choiceField(terminal);
    }
    // The fixed end is a disabled text field, so its content can come only through the form's
    // controller.
    QWidget *own = ingate ? textField(QStringLiteral("To Location"), &f.toLocationController,
                                      QStringLiteral("toLocationField"), false)
                          : textField(QStringLiteral("From Location"), &f.fromLocationController,
                                      QStringLiteral("fromLocationField"), false);
    placeAll(fieldGrid(holder, 2), {farEnd, own}, 2);
    return holder;
}

// The search box is there from the start, and the driver's details follow once a driver is
// selected. That flag has its own notifier in the constructor, so a search that finds someone
// brings up new cards with the grid in them.
QWidget *GateFormView::driverCard()
{
    TerminalForm &f = *m_form;
    TerminalController &c = TerminalController::to();
    QWidget *box = card(QStringLiteral("Driver Details"), "driverCard");
    auto *column = static_cast<QVBoxLayout *>(box->layout());
    BasicSearchField::Options search;
    search.hintText = QStringLiteral("Phone/License/Port Pass");
    search.controller = &c.driverSearchController;
    // Both a change of the text and an explicit search lead to the same form method. The second
    // callback is given no text, so it reads the controller at the moment it runs.
    search.onChanged = [this](const QString &text) { m_form->searchDriver(text); };
    search.onSearch = [this] { m_form->searchDriver(TerminalController::to().driverSearchController.text()); };
    search.width = 320;
    auto *field = new BasicSearchField(search, box);
    // The underscore lets rebuild() recognise the box by name. Without it, a driver found during
    // typing would rebuild the cards and take the focus away from the search.
    field->setObjectName(QStringLiteral("driverSearch_field"));
    column->addWidget(field, 0, Qt::AlignLeft);
    if (c.isDriverSelected.value()) {
        const auto &companies = c.truckingCompanies.value();
        ChoiceField<AllCompany> company;
        company.label = QStringLiteral("Company Name");
        company.name = QStringLiteral("driverCompanyField");
        company.controller = &f.driverCompanyController;
        company.items = QList<AllCompany>(companies.begin(), companies.end());
        // The placeholder names an entry in the list, never the driver's company.
        company.itemLabel = [](const AllCompany &a) { return orEmpty(a.label); };
        company.title = [](const AllCompany &a) { return a.label ? *a.label : QStringLiteral("Unnamed Company"); };
        company.secondLine = [](const AllCompany &a) {
            return a.companyCode ? QStringLiteral("Code: ") + *a.companyCode : QString();
        };
        // As a drop-down the field also takes a company that is not in the list. It is the one
        // field in this grid that can be edited.
        company.dropDown = true;
        QWidget *companyField = choiceField(company);
        auto *grid = new QWidget;
        // The driver as the search found them: not to be typed over.
        placeAll(fieldGrid(grid),
                 {textField(QStringLiteral("First Name"), &f.firstNameController, QStringLiteral("firstNameField"), false),
                  textField(QStringLiteral("Last Name"), &f.lastNameController, QStringLiteral("lastNameField"), false),
                  textField(QStringLiteral("Driver License No."), &f.driverLicenseController,
                            QStringLiteral("driverLicenseField"), false),
                  textField(QStringLiteral("Port Pass No."), &f.portPassController, QStringLiteral("portPassField"),
                            false),
                  textField(QStringLiteral("Phone Number"), &f.phoneNumberController,
                            QStringLiteral("phoneNumberField"), false),
                  companyField},
                 3);
        column->addWidget(grid);
    }
    return box;
}

} // namespace yard

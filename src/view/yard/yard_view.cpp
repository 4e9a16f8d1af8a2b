/*
 * Puts the yard inventory on screen: a header bar over a grid, both driven by YardController. User
 * input goes one way, from the buttons, menu, selector and search fields into controller calls.
 * What the header shows comes back from the controller's properties, through notifiers that redraw
 * the type menu and the yard selector. The constructor builds the header, then the grid, and
 * launches the first load last. The bar measures itself on resizes and layout changes to decide
 * whether its shortcut buttons keep their labels.
 */
#include "view/yard/yard_view.h"

#include "controller/yard/yard_controller.h"
#include "utils/launch.h"
#include "view/yard/in_transit_view.h"
#include "view/yard/yard_details.h"
#include "widgets/chrome/customized_app_bar.h"
#include "widgets/chrome/glyph_label.h"
#include "widgets/chrome/screen_fragments.h"
#include "widgets/lists/section_header.h"
#include "widgets/theme.h"
#include "widgets/yard/yard_grid.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QAction>
#include <QMenu>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace yard {

namespace {

// The header's bar. When the window is too narrow for everything at its
// full size, the two shortcut buttons drop their labels (which become
// their tooltips), so that the filters and search fields keep their
// width.
class YardHeaderBar : public QWidget
{
public:
    using QWidget::QWidget;
    // Filled by buildHeader. fit() looks in each for a child label named "headerButtonLabel" and
    // passes over a widget that has none.
    QList<QWidget *> shortcuts;

    // Its full width is no minimum of the screen: it fits itself.
    QSize minimumSizeHint() const override
    {
        return QSize(0, layout() ? layout()->minimumSize().height() : 0);
    }

protected:
    // The base class runs first; width() already holds the new size when fit() compares against
    // it.
    void resizeEvent(QResizeEvent *event) override
    {
        QWidget::resizeEvent(event);
        fit();
    }
    // The parts' sizes settle after the first resize (fonts and styles
    // applied, texts changed): each new layout measures again.
    bool event(QEvent *event) override
    {
        const bool handled = QWidget::event(event);
        if (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Show)
            fit();
        return handled;
    }

private:
    void fit()
    {
        // Events can arrive before the bar has been given a layout.
        if (!layout())
            return;
        int labels = 0;
        bool shown = false;
        for (QWidget *shortcut : std::as_const(shortcuts))
            if (auto *label = shortcut->findChild<QLabel *>(QStringLiteral("headerButtonLabel"))) {
                // A hidden label takes neither its own width nor the spacing beside it, so both
                // are counted.
                labels += label->sizeHint().width() + shortcut->layout()->spacing();
                // isHidden() tells the label's own state even while the window is not on screen
                // yet, where isVisible() would be false for a label that does take up room.
                shown = shown || !label->isHidden();
            }
        // The width everything takes with the labels shown.
        const int full = layout()->minimumSize().width() + (shown ? 0 : labels);
        // If the labels need 170 and the rest 600, full is 770 in both states: 770 + 0 with labels
        // shown, 600 + 170 with them hidden. At a width of 700 the bar is compact either way, so
        // it does not flip back and forth.
        const bool compact = full > width();
        for (QWidget *shortcut : std::as_const(shortcuts))
            if (auto *label = shortcut->findChild<QLabel *>(QStringLiteral("headerButtonLabel"))) {
                // A change here makes the layout ask for another pass through event(). That pass
                // reaches the same decision and changes nothing, which ends the cycle.
                label->setHidden(compact);
                shortcut->setToolTip(compact ? label->text() : QString());
            }
    }
};

} // namespace

// These strings are at once the menu's texts, the values handed to chooseEquipmentType and what
// the current filter is compared with, so a changed spelling affects all three.
QStringList YardView::equipmentTypes()
{
    return {QStringLiteral("ALL"),     QStringLiteral("CONTAINER"), QStringLiteral("TRAILER"),
            QStringLiteral("RAILCAR"), QStringLiteral("TRUCK"),     QStringLiteral("CHASSIS")};
}

YardView::YardView(SidebarController::ScreenFactory streetTurns, QWidget *parent)
    : QWidget(parent)
    , m_streetTurns(std::move(streetTurns))
{
    setObjectName(QStringLiteral("yardView"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *container = new RightSideContainer(this);
    outer->addWidget(container);
    QWidget *content = container->body();
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(buildHeader(content));
    m_grid = new YardGrid([](QWidget *parent) { return new YardDetails(parent); }, content);
    // The stretch gives the grid the height the header leaves.
    column->addWidget(m_grid, 1);

    // The section shows the first page again each time it opens.
    launch(YardController::to().getEquipmentYard(), QStringLiteral("yard equipment"));
}

// Adds the parts from left to right, so the order of the calls is the order on screen. The
// callbacks keep a reference to the controller, which must outlive this view.
QWidget *YardView::buildHeader(QWidget *parent)
{
    YardController &c = YardController::to();
    auto *bar = new YardHeaderBar(parent);
    bar->setObjectName(QStringLiteral("yardHeader"));
    SectionHeader header(bar, {.margins = {16, 8, 12, 8}, .spacing = 15});
    QHBoxLayout *row = header.row();
    // A minimum size set by the layout would override the zero width that minimumSizeHint()
    // reports.
    row->setSizeConstraint(QLayout::SetNoConstraint);
    header.addTitle(QStringLiteral("Yard"), QStringLiteral("yardTitle"));
    m_count = header.addCount(
        c.yardEquipment,
        [&c] {
            // With 25 rows loaded and no total known, this reads "25 / 0".
            const YardEquipment &page = c.yardEquipment.model();
            return QString::number(page.data.size()) + QStringLiteral(" / ")
                   + (page.totalCount ? page.totalCount->toString() : QStringLiteral("0"));
        },
        {.labelName = QStringLiteral("yardCount")});
    row->addStretch(1);

    bar->shortcuts << headerButton(theme::updateOrange, QStringLiteral("inventory"), QStringLiteral("In Transit"), [] {
        SidebarController::to().pushScreen([](QWidget *parent) { return new InTransitView(parent); });
    });
    // Without a factory the button still shows, but a click does nothing.
    bar->shortcuts << headerButton(theme::red, QStringLiteral("swap_horiz"), QStringLiteral("Street Turn"), [this] {
        if (m_streetTurns)
            SidebarController::to().pushScreen(m_streetTurns);
    });
    for (QWidget *shortcut : std::as_const(bar->shortcuts))
        row->addWidget(shortcut);

    // The type menu: the filter icon and the current type.
    auto *typeBox = new QWidget(bar);
    auto *typeRow = new QHBoxLayout(typeBox);
    typeRow->setContentsMargins(0, 0, 0, 0);
    typeRow->setSpacing(4);
    typeRow->addWidget(new GlyphLabel(QStringLiteral("filter_list"), theme::textSecondary, 20, typeBox));
    m_type = new QToolButton(typeBox);
    m_type->setObjectName(QStringLiteral("yardTypeMenu"));
    m_type->setFont(theme::font(theme::TextStyle::bodyStrong));
    m_type->setPopupMode(QToolButton::InstantPopup);
    m_type->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_type->setAutoRaise(true);
    auto *menu = new QMenu(m_type);
    menu->setObjectName(QStringLiteral("yardTypeEntries"));
    for (const QString &type : equipmentTypes()) {
        QAction *action = menu->addAction(type);
        action->setCheckable(true);
        // triggered comes from the user's choice and not from setChecked, so redrawType can set
        // the marks without calling the controller again. The type is captured by value because
        // the loop's reference ends with the loop.
        connect(action, &QAction::triggered, this, [type, &c] { c.chooseEquipmentType(type); });
    }
    m_type->setMenu(menu);
    typeRow->addWidget(m_type);
    row->addWidget(typeBox);
    const auto redrawType = [this, menu, &c] {
        const QString current = c.equipmentTypeFilter.value();
        m_type->setText(current);
        for (QAction *action : menu->actions())
            action->setChecked(action->text() == current);
    };
    // A notifier is unregistered when its handle is destroyed, so m_watches keeps it as long as
    // the view. It runs on changes only, hence the direct call for the first state.
    m_watches.push_back(c.equipmentTypeFilter.addNotifier(redrawType));
    redrawType();

    m_yard = new QComboBox(bar);
    m_yard->setObjectName(QStringLiteral("yardSelector"));
    m_yard->setFixedSize(120, 40);
    row->addWidget(m_yard);
    // activated is sent for the user's choice only, so refilling the list in redrawYards chooses
    // no yard.
    connect(m_yard, &QComboBox::activated, this, [this, &c](int index) {
        c.chooseYardLocation(m_yard->itemText(index));
    });
    m_watches.push_back(c.yardLocations.addNotifier([this] { redrawYards(); }));
    m_watches.push_back(c.selectedYardLocation.addNotifier([this] { redrawYards(); }));
    redrawYards();

    // Only the operator's edits search; the controller's own changes just show.
    const auto searchInbound = [&c](const QString &text) { c.onSearchChangedInbound(text); };
    m_booking = header.addSearch({.hintText = QStringLiteral("Booking/Ref #"),
                                  .showSearchButton = false,
                                  .text = &c.bookingRefController,
                                  .onEdited = searchInbound},
                                 QStringLiteral("yardBookingSearch"))
                    ->lineEdit();
    // The search button sends the field's current text down the same path as an edit.
    m_equipment = header.addSearch({.hintText = QStringLiteral("EQ #"),
                                    .onSearch =
                                        [&c] { c.onSearchChangedInbound(c.eqNoController.value()); },
                                    .text = &c.eqNoController,
                                    .onEdited = searchInbound},
                                   QStringLiteral("yardEquipmentSearch"))
                      ->lineEdit();
    return bar;
}

// Runs when either the list or the selection changes, and rebuilds from both, so it does not
// matter which arrives first.
void YardView::redrawYards()
{
    YardController &c = YardController::to();
    // Clearing and refilling moves the current index; listeners must not see those passing values.
    const QSignalBlocker quiet(m_yard);
    m_yard->clear();
    m_yard->addItems(c.yardLocations.value());
    // No entry is shown chosen when the selected yard is not among them.
    m_yard->setCurrentIndex(int(c.yardLocations.value().indexOf(c.selectedYardLocation.value())));
}

} // namespace yard

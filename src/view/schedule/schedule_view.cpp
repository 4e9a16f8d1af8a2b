/*
 * Lays out the Schedule section, a header over the equipment grid, and ties it to the yard
 * controller and the current yard. The constructor builds the widgets first, then follows the
 * yard, draws the current one and starts loading the schedule. Text typed in the search field goes
 * to the controller, whose own text property is bound to the same field. The editor buttons push
 * their screens on the sidebar's stack.
 */
#include "view/schedule/schedule_view.h"

#include "controller/current_yard.h"
#include "controller/sidebar/sidebar_controller.h"
#include "controller/yard/yard_controller.h"
#include "model/sites.h"
#include "utils/launch.h"
#include "view/schedule/rail_spotting/respotting_view.h"
#include "view/schedule/rail_spotting/switch_delivery_view.h"
#include "widgets/chrome/customized_app_bar.h"
#include "widgets/chrome/glyph_label.h"
#include "widgets/chrome/screen_fragments.h"
#include "widgets/chrome/tappable_box.h"
#include "widgets/lists/section_header.h"
#include "widgets/schedule/schedule_grid.h"
#include "widgets/theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace yard {

ScheduleView::ScheduleView(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("scheduleView"));
    YardController &yard = YardController::to();
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *container = new RightSideContainer(this);
    outer->addWidget(container);
    QWidget *content = container->body();
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    auto *header = new TappableBox(content);
    header->setObjectName(QStringLiteral("scheduleHeader"));
    header->setFill(theme::white);
    header->setRadius(12);
    header->setShadow(theme::softShadow, 2, 8);
    SectionHeader bar(header, {.margins = {16, 8, 12, 8}, .spacing = 10});
    QHBoxLayout *row = bar.row();
    bar.addTitle(QStringLiteral("Schedule"), QStringLiteral("scheduleTitle"), theme::navy);

    // Both buttons sit in one holder, so redrawYard() shows or hides them with a single call.
    m_editorButtons = new QWidget(header);
    m_editorButtons->setObjectName(QStringLiteral("scheduleEditorButtons"));
    auto *buttons = new QHBoxLayout(m_editorButtons);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(8);
    QWidget *switchDelivery = headerButton(theme::railDropBlue, QStringLiteral("swap_horiz"),
                                           QStringLiteral("Switch Delivery"), [] {
                                               // The screen is made inside the factory, with the
                                               // parent given to it there, so a tap gets a new
                                               // editor and not one kept from before.
                                               SidebarController::to().pushScreen([](QWidget *parent) { return new SwitchDeliveryView(parent); });
                                           });
    switchDelivery->setObjectName(QStringLiteral("switchDeliveryButton"));
    buttons->addWidget(switchDelivery);
    QWidget *respotting = headerButton(theme::accentRed, QStringLiteral("grid_view"), QStringLiteral("Respotting"), [] {
        SidebarController::to().pushScreen([](QWidget *parent) { return new RespottingView(parent); });
    });
    respotting->setObjectName(QStringLiteral("respottingButton"));
    buttons->addWidget(respotting);
    row->addWidget(m_editorButtons);
    row->addStretch(1);

    row->addWidget(new GlyphLabel(QStringLiteral("location_on"), theme::accentRed, 20, header));
    m_yard = new QLabel(header);
    m_yard->setObjectName(QStringLiteral("scheduleYard"));
    // Plain text keeps a name with markup characters from being rendered as rich text.
    m_yard->setTextFormat(Qt::PlainText);
    m_yard->setFont(theme::font(theme::TextStyle::leadStrong));
    row->addWidget(m_yard);

    // Only the operator's edits search; the controller's own changes just show.
    m_search = bar.addSearch({.hintText = QStringLiteral("Search..."),
                              .text = &yard.scheduleSearchController,
                              .onEdited = [](const QString &text) {
                                  YardController::to().onSearchChangedScheduleEquipment(text);
                              }},
                             QStringLiteral("scheduleSearch"))
                   ->lineEdit();
    column->addWidget(header);

    m_grid = new ScheduleGrid(content);
    // The stretch gives the grid the height that the header leaves.
    column->addWidget(m_grid, 1);

    // Inside the lambda, yard is the yard's name and hides the controller reference of the same
    // name.
    CurrentYard::follow(this, [this](const QString &yard) { redrawYard(yard); });
    // Draws the yard that is current already, without waiting for a change. It has to follow the
    // header's construction, because redrawYard() uses the label and the button holder unchecked.
    redrawYard(CurrentYard::value());
    launch(yard.getEquipmentScheduleEq(), QStringLiteral("load schedule"));
}

void ScheduleView::redrawYard(const QString &yard)
{
    m_yard->setText(yard);
    // At a yard outside the editor list the buttons are hidden, not just disabled, and the layout
    // closes the gap.
    m_editorButtons->setVisible(sites::editorYards().contains(yard));
}

} // namespace yard

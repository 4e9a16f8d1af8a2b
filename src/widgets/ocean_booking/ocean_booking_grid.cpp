/*
 * Connects the controller's booking list to a scrolling panel of cards and opens the detail of a
 * tapped one. The model reads the list's rows through callbacks, and a tap comes back as a row
 * number that is looked up in the same list.
 */
#include "widgets/ocean_booking/ocean_booking_grid.h"

#include "controller/ocean_booking/ocean_booking_controller.h"
#include "widgets/lists/card_grid_view.h"
#include "widgets/lists/list_panel.h"
#include "widgets/lists/paged_card_model.h"
#include "widgets/ocean_booking/ocean_booking_card_delegate.h"
#include "widgets/ocean_booking/ocean_booking_detail.h"

#include <QVBoxLayout>

namespace yard {

OceanBookingGrid::OceanBookingGrid(SidebarController::ScreenFactory yardDetails, QWidget *parent)
    : QWidget(parent)
    , m_yardDetails(std::move(yardDetails))
{
    setObjectName(QStringLiteral("oceanBookingGrid"));
    OceanBookingController &c = OceanBookingController::to();
    auto &list = c.oceanBookingList;
    // Both callbacks keep a reference to the controller's list, so the list has to outlive this
    // model.
    m_model = new PagedCardModel(
        &list,
        [&list](int i) { return QVariant::fromValue(OceanBookingCard::of(list.rows()[std::size_t(i)])); },
        [&list](int i) { return list.rows()[std::size_t(i)].bookingNumber.value_or(QStringLiteral("-")); },
        kPlaceholders, this);
    m_panel = new ListPanel(&list, m_model, ListPanel::Layout::Scrolling, this);
    m_panel->setObjectName(QStringLiteral("oceanBookingPanel"));
    m_panel->view()->setObjectName(QStringLiteral("oceanBookingCards"));
    m_panel->view()->setCardDelegate(new OceanBookingCardDelegate(m_panel->view()));
    m_panel->view()->setColumnRule(&OceanBookingGrid::columnsFor);
    connect(m_panel, &ListPanel::tapped, this, [this](int row, const QString &) { _showBookingDetail(row); });
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_panel);
}

// Each limit belongs to the wider layout: 599 gives one column, 600 two, 899 still two and 900
// three.
int OceanBookingGrid::columnsFor(int width)
{
    return width >= 900 ? 3 : (width >= 600 ? 2 : 1);
}

void OceanBookingGrid::_showBookingDetail(int row)
{
    OceanBookingController &c = OceanBookingController::to();
    if (row < 0 || row >= c.oceanBookingList.rowCount())
        return;
    const ocean_booking::Datum booking = c.oceanBookingList.rows()[std::size_t(row)].record();
    // The detail shows the selection and follows it when it is fetched again.
    c.selectedOceanBooking = booking;
    // Must follow the selection above: the detail draws itself while being constructed, and an
    // earlier selection would win over the booking passed here.
    showOceanBookingDetail(booking, m_yardDetails);
}

} // namespace yard

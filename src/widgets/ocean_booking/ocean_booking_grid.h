#pragma once

#include "controller/sidebar/sidebar_controller.h"

#include <QWidget>

namespace yard {

class ListPanel;
class PagedCardModel;

// The Planning section's body: the controller's ocean bookings as painted
// cards (three a line from 900 wide, two from 600, else one) in a list
// panel that pulls to refresh, loads the next page at its end, shows nine
// placeholders while a first page loads and the no-data view when a search
// found nothing. A tap selects the booking and opens its detail.
class OceanBookingGrid : public QWidget
{
    Q_OBJECT
public:
    // `yardDetails` builds the screen of a container's yard record, opened
    // from the booking detail.
    explicit OceanBookingGrid(SidebarController::ScreenFactory yardDetails, QWidget *parent = nullptr);

    ListPanel *panel() const { return m_panel; }

    static constexpr int kPlaceholders = 9;
    // The number of card columns for the width the grid has.
    static int columnsFor(int width);

private:
    void _showBookingDetail(int row);

    SidebarController::ScreenFactory m_yardDetails;
    PagedCardModel *m_model = nullptr;
    ListPanel *m_panel = nullptr;
};

} // namespace yard

#pragma once

#include "controller/sidebar/sidebar_controller.h"
#include "model/yard/yard_eq_row.h"
#include "widgets/lists/task_card_delegate.h"

#include <QWidget>

class QSortFilterProxyModel;

namespace yard {

class ListPanel;
class PagedCardModel;

// What a yard card shows of a record: the number, its assignment chip and
// booking chip (a tap searches the booking), the pending-inspection mark and
// four rows chosen by the equipment type.
TaskCardContent yardCard(const YardEqRow &record);

// The Yard section's grid: the controller's inventory as cards (three a
// line from 600 wide, two from 400, else one), 21 placeholders while a
// first page loads, the next page at the end, pulled to refresh. Records
// without a number get no card. A tap on a truck or chassis only warns; any
// other selects the record and opens its details; a tap on a booking chip
// searches that booking.
class YardGrid : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kPlaceholders = 21;
    static constexpr auto kBookingPart = "booking";

    explicit YardGrid(SidebarController::ScreenFactory yardDetails, QWidget *parent = nullptr);

    ListPanel *panel() const { return m_panel; }
    // The list row of card `row` (cards skip records without a number).
    int recordRow(int cardRow) const;

private:
    void _tapped(int cardRow, const QString &part);

    SidebarController::ScreenFactory m_yardDetails;
    PagedCardModel *m_model = nullptr;
    QSortFilterProxyModel *m_cards = nullptr;
    ListPanel *m_panel = nullptr;
};

} // namespace yard

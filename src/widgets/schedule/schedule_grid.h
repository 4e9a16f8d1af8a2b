#pragma once

#include "model/schedule/schedule_equipment.h"
#include "widgets/lists/task_card_delegate.h"

#include <QWidget>

namespace yard {

class ListPanel;
class PagedCardModel;

// What a schedule card shows: the task card (number, rows) and the tracing
// status in its chip.
TaskCardContent scheduleCardContent(const ScheduleDatum &row);

// Paints a schedule card: the task card with the tracing status as a chip
// coloured by status at the header's right.
class ScheduleCardDelegate : public TaskCardDelegate
{
    Q_OBJECT
public:
    using TaskCardDelegate::TaskCardDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

// The Schedule section's cards: the yard controller's scheduled equipment,
// three a line from 600 wide, two from 400, else one; 21 placeholders while
// page 1 loads; pulled to refresh and paged at its end. A tap on a row with
// an id, a number and a type opens its "ARRIVE" dates dialog.
class ScheduleGrid : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kPlaceholders = 21;

    explicit ScheduleGrid(QWidget *parent = nullptr);

    ListPanel *panel() const { return m_panel; }
    static int columnsFor(int width);
    // Opens ARRIVE for row `row`; nothing for a row without id, number or type.
    static bool openArrive(const ScheduleDatum &row);

private:
    ListPanel *m_panel = nullptr;
};

} // namespace yard

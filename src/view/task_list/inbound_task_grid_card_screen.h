#pragma once

#include "model/task_list/inbound_row.h"
#include "widgets/task_list/task_card_grid.h"

#include <functional>
#include <optional>

namespace yard {

// The "Inbound" tab: a card per inbound row of TaskListController.
class InboundTaskGridCardScreen : public TaskGridPage
{
    Q_OBJECT
public:
    explicit InboundTaskGridCardScreen(QWidget *parent = nullptr);

    // "42 bag" (the cargo amounts, when the service is "BAG") or "0 kg" (the
    // cargo weights), the sum cut to a whole number.
    static QString _cargoTotalLabel(const InboundRow &row);
    // The lot of the first cargo, or "--".
    static QString lotLabel(const InboundRow &row);
    // What the row's card shows.
    static TaskCardContent cardContent(const InboundRow &row);
    // What a tap on the row's card starts (on the whole record, read back).
    static void openRow(const InboundRow &row);
    // The work on the row: its loading instructions.
    static void openJob(const InboundDatum &row);
};

} // namespace yard

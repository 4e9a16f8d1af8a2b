#pragma once

#include "model/task_list/inbound_row.h"
#include "model/task_list/storage_model.h"
#include "widgets/task_list/task_card_grid.h"

namespace yard {

// The Print & Label section's "Inbound" tab: a card per row of the inbound
// print list of TaskListController. A tap opens the row's loading
// instructions in print mode.
class InboundPrintTaskGridCardScreen : public TaskGridPage
{
    Q_OBJECT
public:
    explicit InboundPrintTaskGridCardScreen(QWidget *parent = nullptr);

    // "120 bag" (the first cargo's amount, when the service is "BAG") or
    // "0 kg" (its weight), cut at the decimal point.
    static QString amountText(const InboundRow &row);
    static TaskCardContent buildCard(const InboundRow &row);
    static void openRow(const InboundRow &row);
};

// The "Storage" tab: a card per row of the storage print list.
class StoragePrintTaskGridCardScreen : public TaskGridPage
{
    Q_OBJECT
public:
    explicit StoragePrintTaskGridCardScreen(QWidget *parent = nullptr);

    static TaskCardContent buildCard(const StorageDatum &row);
    static void openRow(const StorageDatum &row);
};

} // namespace yard

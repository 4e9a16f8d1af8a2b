#pragma once

#include "model/task_list/temporary_storage.h"
#include "widgets/task_list/task_card_grid.h"

#include <functional>
#include <optional>

namespace yard {

// The "Temporary Storage" tab: a card per temporary-storage row of
// TaskListController.
class TemporaryStorageTaskGridCardScreen : public TaskGridPage
{
    Q_OBJECT
public:
    explicit TemporaryStorageTaskGridCardScreen(QWidget *parent = nullptr);

    // "120" when neither inbound unit has a count, else "120 (80+40)";
    // absent counts are 0.
    static QString _bagAmountLabel(const temporary_storage::Datum &row);
    // What the row's card shows.
    static TaskCardContent cardContent(const temporary_storage::Datum &row);
    // What a tap on the row's card starts.
    static void openRow(const temporary_storage::Datum &row);
};

} // namespace yard

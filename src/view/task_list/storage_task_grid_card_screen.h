#pragma once

#include "model/task_list/storage_model.h"
#include "widgets/task_list/task_card_grid.h"

#include <functional>
#include <optional>

namespace yard {

// The "Storage" tab: a card per storage row of TaskListController.
class StorageTaskGridCardScreen : public TaskGridPage
{
    Q_OBJECT
public:
    explicit StorageTaskGridCardScreen(QWidget *parent = nullptr);

    // What the row's card shows.
    static TaskCardContent cardContent(const StorageDatum &row);
    // What a tap on the row's card starts.
    static void openRow(const StorageDatum &row);
};

} // namespace yard

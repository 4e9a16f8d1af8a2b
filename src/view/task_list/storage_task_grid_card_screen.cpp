/*
 * Turns each row of the storage list into a card for the shared grid and opens the
 * loading-instruction screen when a card is tapped.
 */
#include "view/task_list/storage_task_grid_card_screen.h"

#include "controller/task_list/task_list_controller.h"
#include "view/task_list/loading_instruction/loading_instruction.h"
#include "view/task_list/task_card_text.h"

#include <QStringList>

namespace yard {

TaskCardContent StorageTaskGridCardScreen::cardContent(const StorageDatum &row)
{
    TaskCardContent card;
    card.icon = QStringLiteral("place");
    card.title = orNa(row.locationCode);
    QStringList types;
    for (const QString &type : row.transloadType)
        types.append(type);
    // Four lines of two icon-and-text pairs. An empty grade shows "N/A", while the other optional
    // texts show it only when missing; without transload types the last text is empty.
    card.lines = {
        {{QStringLiteral("person"), orNa(row.customer)}, {QStringLiteral("sell"), orNa(row.lotNumber)}},
        {{QStringLiteral("spa"), orNa(row.commodityType)}, {QStringLiteral("view_in_ar"), orNa(row.commodityName)}},
        {{QStringLiteral("star"), orNaWhenEmpty(row.commodityGrade)},
         {QStringLiteral("local_shipping"), orNa(row.locationType)}},
        {{QStringLiteral("monitor_weight"), orNa(row.remainingAmount)},
         {QStringLiteral("all_inbox"), types.join(QStringLiteral(", "))}},
    };
    return card;
}

// The row's type picks the StorageDatum overload, which takes its own copy of the row; isPrint
// stays at its default, false.
void StorageTaskGridCardScreen::openRow(const StorageDatum &row)
{
    // Storage rows never need an inspection first.
    openLoadingInstruction(row);
}

StorageTaskGridCardScreen::StorageTaskGridCardScreen(QWidget *parent)
    : TaskGridPage(TaskListController::to().storage, &cardContent, &openRow, false, parent)
{
    setObjectName(QStringLiteral("storageTaskGridCardScreen"));
}

} // namespace yard

#include "view/task_list/storage_task_grid_card_screen.h"

#include "controller/task_list_controller.h"
#include "view/task_list/loading_instruction/loading_instruction.h"
#include "widgets/task_list/task_list_grid.h"

#include <QStringList>
#include <QVBoxLayout>

namespace yard {

namespace {

QString orNa(const std::optional<QString> &text)
{
    return text ? *text : QStringLiteral("N/A");
}

QString orNaWhenEmpty(const std::optional<QString> &text)
{
    return text && !text->isEmpty() ? *text : QStringLiteral("N/A");
}

} // namespace

QWidget *StorageTaskGridCardScreen::buildCard(const StorageDatum &row, std::function<void()> onTap)
{
    auto *card = new TaskCard(std::move(onTap));
    card->setObjectName(QStringLiteral("storageTaskCard"));
    auto *column = new QVBoxLayout(card);
    column->setSpacing(4);
    column->addWidget(gridRowHeader(QStringLiteral("place"), orNa(row.locationCode), std::nullopt));
    column->addWidget(gridRowDivider());
    column->addWidget(gridRowTwoColumn(QStringLiteral("person"), orNa(row.customer), QStringLiteral("sell"),
                                       orNa(row.lotNumber)));
    column->addWidget(gridRowTwoColumn(QStringLiteral("spa"), orNa(row.commodityType), QStringLiteral("view_in_ar"),
                                       orNa(row.commodityName)));
    column->addWidget(gridRowTwoColumn(QStringLiteral("star"), orNaWhenEmpty(row.commodityGrade),
                                       QStringLiteral("local_shipping"), orNa(row.locationType)));
    QStringList types;
    for (const QString &type : row.transloadType)
        types.append(type);
    column->addWidget(gridRowTwoColumn(QStringLiteral("monitor_weight"), orNa(row.remainingAmount),
                                       QStringLiteral("all_inbox"), types.join(QStringLiteral(", "))));
    return card;
}

void StorageTaskGridCardScreen::openRow(const StorageDatum &row)
{
    // Storage rows never need an inspection first.
    openLoadingInstruction(row);
}

StorageTaskGridCardScreen::StorageTaskGridCardScreen(QWidget *parent)
    : TaskGridPage(parent)
{
    setObjectName(QStringLiteral("storageTaskGridCardScreen"));
    showList(TaskListController::to().storage, &buildCard, &openRow);
}

} // namespace yard

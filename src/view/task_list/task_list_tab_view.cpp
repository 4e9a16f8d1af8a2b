#include "view/task_list/task_list_tab_view.h"

#include "controller/task_list_controller.h"
#include "controller/text_controller.h"
#include "view/task_list/inbound_task_grid_card_screen.h"
#include "view/task_list/storage_task_grid_card_screen.h"
#include "view/task_list/temporary_storage_task_grid_card_screen.h"
#include "widgets/fields/basic_search_field.h"

#include <QHBoxLayout>

namespace yard {

TaskListTabView::TaskListTabView(TabController *tabController, QWidget *parent)
    : TabPanelView(tabController,
                   {QStringLiteral("taskList"),
                    {QStringLiteral("Inbound"), QStringLiteral("Storage"), QStringLiteral("Temporary Storage")},
                    550,
                    "Task List tab"},
                   parent)
{
    auto &tasks = TaskListController::to();

    watchInboundSearch(&TaskListController::inbound);
    m_temporaryEquipmentText = new TextController(tasks.temporaryStorage.search.value(), this);
    m_temporaryLotText = new TextController(tasks.temporaryLotSearchField.value(), this);
    m_watches.push_back(tasks.temporaryStorage.search.addNotifier([this] {
        m_temporaryEquipmentText->setText(TaskListController::to().temporaryStorage.search.value());
    }));
    m_watches.push_back(tasks.temporaryLotSearchField.addNotifier(
        [this] { m_temporaryLotText->setText(TaskListController::to().temporaryLotSearchField.value()); }));
    watchStorageSearch({&TaskListController::storage, &TaskListController::storageFilter,
                        &TaskListController::storageFilterOptions, QStringLiteral("storage"), 180,
                        "Storage filter"});
    start();
}

QWidget *TaskListTabView::buildPage(int index)
{
    switch (index) {
    case 0:
        return new InboundTaskGridCardScreen;
    case 1:
        return new StorageTaskGridCardScreen;
    default:
        return new TemporaryStorageTaskGridCardScreen;
    }
}

QWidget *TaskListTabView::buildSearchSide(int index)
{
    switch (index) {
    case 0:
        return inboundSearchSide(QStringLiteral("inboundSearch"),
                                 [] { reload(TaskListController::to().inbound, "Inbound search"); });
    case 1:
        return locationSearchStorage();
    default:
        return temporaryStorageSide();
    }
}

QWidget *TaskListTabView::temporaryStorageSide()
{
    auto *side = new QWidget;
    side->setObjectName(QStringLiteral("temporaryStorageSearch"));
    auto *row = new QHBoxLayout(side);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto changed = [](const QString &text, QProperty<QString> &field) {
        auto &tasks = TaskListController::to();
        if (field.value() == text)
            return;
        field = text;
        tasks.temporaryStorage.searchChanged(text);
    };

    BasicSearchField::Options equipment;
    equipment.hintText = QStringLiteral("Equipment #");
    equipment.controller = m_temporaryEquipmentText;
    equipment.showSearchButton = false;
    equipment.onChanged = [changed](const QString &text) {
        changed(text, TaskListController::to().temporaryStorage.search);
    };
    auto *equipmentField = new BasicSearchField(std::move(equipment));
    equipmentField->setObjectName(QStringLiteral("temporaryEquipmentSearch"));
    row->addWidget(equipmentField);

    BasicSearchField::Options lot;
    lot.hintText = QStringLiteral("Lot #");
    lot.controller = m_temporaryLotText;
    lot.width = 150;
    lot.onChanged = [changed](const QString &text) { changed(text, TaskListController::to().temporaryLotSearchField); };
    lot.onSearch = [] { reload(TaskListController::to().temporaryStorage, "Temporary storage search"); };
    auto *lotField = new BasicSearchField(std::move(lot));
    lotField->setObjectName(QStringLiteral("temporaryLotSearch"));
    row->addWidget(lotField);
    row->addSpacing(10);
    return side;
}

} // namespace yard

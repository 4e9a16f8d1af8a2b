#pragma once

#include "view/task_list/tab_panel_view.h"

namespace yard {

class TextController;

// The Task List's tab panel: a bar with the tabs "Inbound", "Storage" and
// "Temporary Storage" at the left and the selected tab's search controls at
// the right, over the selected tab's page of task cards.
class TaskListTabView : public TabPanelView
{
    Q_OBJECT
public:
    explicit TaskListTabView(TabController *tabController, QWidget *parent = nullptr);

    int selectedIndex() const { return currentIndex(); }

protected:
    QWidget *buildPage(int index) override;
    QWidget *buildSearchSide(int index) override;

private:
    QWidget *temporaryStorageSide();

    // The temporary-storage search texts as the boxes show them; they
    // follow the controller.
    TextController *m_temporaryEquipmentText = nullptr;
    TextController *m_temporaryLotText = nullptr;
};

} // namespace yard

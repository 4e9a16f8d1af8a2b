#pragma once

#include <QWidget>

namespace yard {

class TabController;
class TaskListHeader;
class TaskListTabView;

// The Task List section: the header with the week strip and the status
// items, and below it the tab panel of the three task lists. It loads
// nothing when it opens; the lists are TaskListController's.
class TaskList : public QWidget
{
    Q_OBJECT
public:
    explicit TaskList(QWidget *parent = nullptr);

    TabController *tabController() const { return m_tabController; }
    TaskListHeader *header() const { return m_header; }
    TaskListTabView *tabView() const { return m_tabView; }

private:
    TabController *m_tabController = nullptr;
    TaskListHeader *m_header = nullptr;
    TaskListTabView *m_tabView = nullptr;
};

} // namespace yard

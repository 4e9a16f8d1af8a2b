/*
 * Lays out the Task List section, the header above the tab panel, and owns the TabController
 * through which the panel and outside callers share the current tab.
 */
#include "view/task_list/task_list.h"

#include "view/task_list/task_list_header.h"
#include "view/task_list/task_list_tab_view.h"
#include "widgets/chrome/customized_app_bar.h"

#include <QVBoxLayout>

namespace yard {

TaskList::TaskList(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("taskList"));
    // The length must match the number of tabs that TaskListTabView defines; index 0 is Inbound.
    m_tabController = new TabController(3, 0, this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *container = new RightSideContainer(this);
    layout->addWidget(container);
    QWidget *body = container->body();
    body->setObjectName(QStringLiteral("taskListBody"));
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    m_header = new TaskListHeader(body);
    column->addWidget(m_header);
    m_tabView = new TaskListTabView(m_tabController, body);
    column->addWidget(m_tabView, 1);
}

} // namespace yard

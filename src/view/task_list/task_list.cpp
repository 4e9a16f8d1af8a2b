#include "view/task_list/task_list.h"

namespace yard {

TaskList::TaskList(QWidget *parent)
    : SectionPlaceholder(QStringLiteral("Task List"), parent)
{
    setObjectName(QStringLiteral("taskList"));
}

} // namespace yard

#include "view/schedule/schedule_view.h"

namespace yard {

ScheduleView::ScheduleView(QWidget *parent)
    : SectionPlaceholder(QStringLiteral("Schedule"), parent)
{
    setObjectName(QStringLiteral("scheduleView"));
}

} // namespace yard

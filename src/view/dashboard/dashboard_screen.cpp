#include "view/dashboard/dashboard_screen.h"

namespace yard {

DashboardScreen::DashboardScreen(QWidget *parent)
    : SectionPlaceholder(QStringLiteral("Dashboard"), parent)
{
    setObjectName(QStringLiteral("dashboardScreen"));
}

} // namespace yard

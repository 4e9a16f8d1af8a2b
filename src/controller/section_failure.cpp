#include "controller/section_failure.h"

#include "controller/sidebar/sidebar_controller.h"
#include "net/failure_report.h"

namespace yard {

bool isSectionShown(const QString &section)
{
    const auto *shell = Registry::instance().find<SidebarController>();
    const QString shown = shell ? shell->shownSection.value() : QString();
    return shown.isEmpty() || shown == section;
}

QString reportSectionFailure(const std::exception_ptr &failure, const QString &section, const QString &what,
                             const QString &notice)
{
    if (isSectionShown(section))
        return reportFailure(failure, what, notice);
    return holdFailure(failure, what);
}

} // namespace yard

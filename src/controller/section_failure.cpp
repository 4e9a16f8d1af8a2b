#include "controller/section_failure.h"

#include "net/failure_report.h"

#include <utility>

namespace yard {

namespace {

QString &shown()
{
    static QString title;
    return title;
}

} // namespace

QString shownSection()
{
    return shown();
}

void setShownSection(QString title)
{
    shown() = std::move(title);
}

bool isSectionShown(const QString &section)
{
    return shown().isEmpty() || shown() == section;
}

QString reportSectionFailure(const std::exception_ptr &failure, const QString &section, const QString &what,
                             const QString &notice)
{
    if (isSectionShown(section))
        return reportFailure(failure, what, notice);
    return holdFailure(failure, what);
}

} // namespace yard

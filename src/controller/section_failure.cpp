/*
 * Keeps the title of the section on screen and the callbacks to run when one is left, both for the
 * whole run of the program, and uses the title to choose how a load's failure is told.
 */
#include "controller/section_failure.h"

#include "net/failure_report.h"

#include <QObject>
#include <QPointer>

#include <utility>
#include <vector>

namespace yard {

namespace {

QString &shown()
{
    static QString title;
    return title;
}

struct LeaveWatcher
{
    QString section;
    QPointer<QObject> context;
    std::function<void()> letGo;
};

std::vector<LeaveWatcher> &leaveWatchers()
{
    static std::vector<LeaveWatcher> watchers;
    return watchers;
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

void whenSectionLeft(const QString &section, QObject *context, std::function<void()> letGo)
{
    leaveWatchers().push_back({section, context, std::move(letGo)});
}

void tellSectionLeft(const QString &title)
{
    auto &watchers = leaveWatchers();
    // Watchers whose context is gone are removed only here, when some section is left.
    std::erase_if(watchers, [](const LeaveWatcher &watcher) { return !watcher.context; });
    // A copy: a watcher may add another.
    const std::vector<LeaveWatcher> now = watchers;
    // The context is checked again because an earlier callback in this loop may have destroyed it.
    for (const LeaveWatcher &watcher : now)
        if (watcher.section == title && watcher.context)
            watcher.letGo();
}

QString reportSectionFailure(const std::exception_ptr &failure, const QString &section, const QString &what,
                             const QString &notice)
{
    if (isSectionShown(section))
        return reportFailure(failure, what, notice);
    return holdFailure(failure, what);
}

} // namespace yard

#pragma once

#include <QString>

#include <exception>

namespace yard {

// Whether the shell shows the section titled `section` (a sidebar entry's
// title, SidebarController::shownSection); true while the shell shows none
// (before sign-in, in tests without a shell), as nothing else is in view.
bool isSectionShown(const QString &section);

// The way to answer a caught failure of a load that `section` shows: while
// the operator is in that section (or in none), reportFailure(); while the
// shell shows another one, holdFailure(): nothing modal tells of it, and the
// section shows it (its failure line) when it is opened.
QString reportSectionFailure(const std::exception_ptr &failure, const QString &section, const QString &what,
                             const QString &notice = QString());

} // namespace yard

#pragma once

#include <QString>

#include <exception>
#include <functional>

class QObject;

namespace yard {

// The titles of the sections whose work is told as theirs.
namespace sections {
inline constexpr auto kYardPlacement = "Yard Placement";
} // namespace sections

// The title of the section the shell shows (a sidebar entry's, "Planning");
// empty while it shows none (before sign-in, in tests without a shell). The
// shell sets it as a section is chosen; sign-out empties it.
QString shownSection();
void setShownSection(QString title);

// Whether the shell shows the section titled `section`; true while it shows
// none, as nothing else is in view then.
bool isSectionShown(const QString &section);

// Runs `letGo` (while `context` lives) each time the operator has left the
// section titled `section` for another one: a section lets go there of
// what it keeps only for its screens.
void whenSectionLeft(const QString &section, QObject *context, std::function<void()> letGo);
// The shell tells that the operator chose another section than the one
// titled `title` and the screens it showed are gone (a screen pushed over
// a section and popped again is no leaving).
void tellSectionLeft(const QString &title);

// The way to answer a caught failure of a load that `section` shows: while
// the operator is in that section (or in none), reportFailure(); while the
// shell shows another one, holdFailure(): nothing modal tells of it, and the
// section shows it (its failure line) when it is opened.
QString reportSectionFailure(const std::exception_ptr &failure, const QString &section, const QString &what,
                             const QString &notice = QString());

} // namespace yard

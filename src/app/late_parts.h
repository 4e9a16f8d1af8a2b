#pragma once

#include <QStringList>

namespace yard {

// Loads every late library and every module of the program now (see
// cmake/YardLateParts.cmake), from where the program finds them at their
// first use. `report`, when given, gets one line a part: its name and the
// file it was loaded from, or why it could not be. True when all loaded.
//
// main() calls it before the first screen when the trick "late-parts" is
// switched off, and, with YARD_CHECK_LATE_PARTS set, only it: the program
// then prints the report and ends, with status 0 when every part loaded
// (the install test checks an installed program so).
bool loadLateParts(QStringList *report);

} // namespace yard

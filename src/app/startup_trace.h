#pragma once

class QObject;

namespace yard::startup_trace {

// Where start-up spends its time. With YARD_STARTUP_TRACE set, every mark
// prints "start-up: <ms since main()> <what>" on standard error, and the
// first frame of the sign-in screen is marked once it is painted. With
// YARD_STARTUP_TRACE=exit the process then prints "first frame <ms>" on
// standard output and quits: the start-up benchmark starts the program so.
// Without the variable every call does nothing.

// First thing in main(): the clock of the marks starts here.
void begin();
bool enabled();
void mark(const char *what);
// Watches the application for the sign-in screen's first paint.
void watchFirstFrame();

} // namespace yard::startup_trace

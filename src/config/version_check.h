#pragma once

#include <QProperty>

#include <qcoro/qcorotask.h>

namespace yard {

// The application's own update check (process-wide state).

// True after "Remind me later"; the shell's "UPDATE PENDING" button shows
// while it is true.
QProperty<bool> &updateSkipped();

// One complete check with its dialog.
QCoro::Task<void> checkVersion();
// Cancels the periodic timer if there is one and starts a new one whose every
// tick runs a check.
void startPeriodicVersionCheck();

// How many checks have started in this process (diagnostics and tests).
int versionChecksStarted();

} // namespace yard

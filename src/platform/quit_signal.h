#pragma once

namespace yard {

// Asks the application to quit, through the event loop, when the process is
// told to stop (SIGTERM, SIGINT, SIGHUP on Unix), so that it closes its
// windows and exits with code 0 rather than dying in the middle of a write.
// Call once, after the QCoreApplication exists. Does nothing on Windows,
// where the window's close is the way to stop it.
void quitOnTerminationSignals();

} // namespace yard

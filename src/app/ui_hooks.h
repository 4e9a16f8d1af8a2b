#pragma once

namespace yard {

// Installs the application's UI services (config/ui_services.h), the one
// object through which the UI answers the core: the popups answer the core's
// notices, the navigator and the controllers the session's start and end,
// the crash reports get their screenshots and route breadcrumbs, the camera
// its live preview and the file dialog, the saved transactions their release
// offer, and printing the print dialog and the pallet-tag preview. Also hands
// the route table to the navigator and shows the update offers. Called once
// at start by whatever builds the UI (the application, the test support, the
// screenshot tool), before anything reports to the operator; calling it again
// changes nothing.
void installUiHooks();

} // namespace yard

#pragma once

namespace yard {

// Connects the core to the UI: the popups answer the core's notices, the
// navigator and the controllers answer the session's start and end, the
// crash reports get their screenshots and route breadcrumbs, and the camera
// its live preview. Called once at start by whatever builds the UI (the
// application, the test support, the screenshot tool), before anything
// reports to the operator; calling it again changes nothing.
void installUiHooks();

} // namespace yard

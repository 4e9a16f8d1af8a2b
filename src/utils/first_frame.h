#pragma once

#include <functional>

class QObject;

namespace yard {

// Work held until the first window has painted its first frame: what the
// program starts while it comes up but that is no part of the first screen
// (the position request, the network-status watch, the notices those tell)
// loads its plugins and builds its widgets once that screen is up.
//
// holdUntilFirstFrame() starts holding; the application calls it at start,
// before it builds anything. Until then, and once the first frame has
// painted, afterFirstFrame() runs its work at once.

// Starts holding, if nothing holds already and an application object exists.
void holdUntilFirstFrame();

// Whether work is held now.
bool isHoldingUntilFirstFrame();

// Runs `work` now, or, while work is held, once the first frame has painted
// (the turn of the event loop after the first paint of any widget), in the
// order it came. With a `context`, held work is dropped when the context is
// gone by then.
void afterFirstFrame(std::function<void()> work);
void afterFirstFrame(QObject *context, std::function<void()> work);

} // namespace yard

#pragma once

#include <functional>

class QObject;

namespace yard {

// Work spread over turns of the UI thread's event loop: one piece a turn,
// in the order the pieces came. A screen that builds itself over several
// turns and the shell that pictures it during a change of screen both queue
// here, so that two pieces never land in one turn (two zero-time timers
// that fall due together run in the same pass of the loop, and a frame
// waits for both).
//
// A piece whose context is gone by its turn is dropped, and costs no turn.
// A piece may queue more; they come after what is queued already.
void nextTurn(QObject *context, std::function<void()> work);

// How many pieces wait.
int turnsQueued();

// Runs the next piece now, as its turn would (what a test steps through);
// false when none waits.
bool runNextTurn();

} // namespace yard

#pragma once

#include <chrono>

namespace yard {

// What the process sets up before anything else runs: the application's
// main and the benchmarks call it, so both measure the same process.
void prepareProcess();

// Local-time conversions are frequent (every date of every reply). On Linux
// without TZ, the C library looks at /etc/localtime again for each one;
// naming the same file in TZ lets it keep the zone it has read. A zone
// changed while the application runs is then seen at the next start.
// Does nothing when TZ is set, and nothing on Windows (the trick
// "time-zone", platform/tricks.h).
void keepLocalTimeZoneLoaded();

// Gives the pages of the heap's free blocks (anywhere in it, not only its
// top) back to the system, on a worker, so the thread that asks does not run
// it (an allocation of its own waits for the heap's lock while the worker
// holds it, about a millisecond); one at a time, a call while one runs is
// dropped. For a moment of
// rest after a burst, so that memory kept for the next reply does not stay
// resident while nothing reads. Does nothing outside the GNU C library (the
// trick "give-back", platform/tricks.h).
void giveFreedMemoryBack();

// Waits, at most `limit` in all, for the work on the process's thread pools
// (the global one and those the application object owns) to end; true when
// it has. A pooled thread that could not be started still counts as busy,
// and nothing ends it: the application object's end, which waits for those
// pools without a limit, would then wait for ever, so a caller that gets
// false leaves through leaveNow() instead. Logs what is still busy.
bool waitForPooledWork(std::chrono::milliseconds limit);

// How long the end of the process waits for pooled work (pictures and
// documents still being drawn) before it goes without it: 30 s; tests
// shorten it.
std::chrono::milliseconds &pooledWorkAtExitLimit();

// Ends the process at once with `code`, its output flushed, without the ends
// of the application object and the static objects.
[[noreturn]] void leaveNow(int code);

} // namespace yard

#pragma once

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

// Reading a reply allocates and frees a few megabytes at a time. By default
// the C library on Linux returns the freed top of the heap to the system
// whenever it passes a threshold that moves with earlier allocations, and
// the next reply faults the same pages back in: whether a process pays for
// that depends on its allocation history, and it doubled the cost of
// reading a 1,000-row reply. Fixed thresholds keep up to 64 MB of freed
// memory for reuse; blocks of 32 MB and more (whole pictures) still go
// straight back to the system. Does nothing outside the GNU C library (the
// trick "keep-freed", platform/tricks.h).
void keepFreedMemoryForReuse();

// Gives the pages of the heap's free blocks (anywhere in it, not only its
// top) back to the system, on a worker, so the thread that asks does not run
// it (an allocation of its own waits for the heap's lock while the worker
// holds it, about a millisecond); one at a time, a call while one runs is
// dropped. For a moment of
// rest after a burst, so that memory kept for the next reply does not stay
// resident while nothing reads. Does nothing outside the GNU C library (the
// trick "give-back", platform/tricks.h).
void giveFreedMemoryBack();

} // namespace yard

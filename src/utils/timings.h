#pragma once

namespace yard {

// Every delay, period, time-out and gesture distance the program waits for
// or measures, in one table that tests shorten. The program reads
// Timings::current(); a test changes Timings::forTests(), or holds a
// TimingsOverride, which puts the table back as it was when it ends. The
// clock (utils/clock.h) tells when a span has passed; this table says how
// long the span is.
struct Timings
{
    // --- Transactions and inspections ---------------------------------------
    // After a pending inspection of a container is saved, the container list
    // is read again this much later.
    int pendingCheckReloadMs = 1000;

    // The table the program reads.
    static const Timings &current();
    // For tests: the same table, to change.
    static Timings &forTests();
};

// For tests: the timings changed through it (or forTests()) while it lives
// go back to what they were when it was made.
class TimingsOverride
{
public:
    TimingsOverride();
    ~TimingsOverride();
    TimingsOverride(const TimingsOverride &) = delete;
    TimingsOverride &operator=(const TimingsOverride &) = delete;

    Timings *operator->() { return &Timings::forTests(); }
    Timings &operator*() { return Timings::forTests(); }

private:
    Timings m_saved;
};

} // namespace yard

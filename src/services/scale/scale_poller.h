#pragma once

#include "model/scale/scale_entry.h"
#include "utils/timings.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

namespace yard {

// Reads the selected scale of a list now and then at every tick, each read on
// a link of its own. A scale has at most one read in flight: a tick that
// finds one running is skipped. A read that ends after stop() changes
// nothing. The entries keep what their last read left: a reading, or the
// status "Offline" after a failure (the last reading stays). A reading is
// live only within the window after it arrived: a tick that finds the
// selected scale's reading older marks it "Offline" too.
class ScalePoller : public QObject
{
    Q_OBJECT
public:
    explicit ScalePoller(int intervalMs = Timings::current().scalePollIntervalMs, QObject *parent = nullptr);
    ~ScalePoller() override;

    // How long a reading stays live (5 s, the links' deadline, unless set).
    void setWindowMs(int windowMs) { m_windowMs = windowMs; }
    int windowMs() const { return m_windowMs; }
    // The entry holds a reading that arrived within the window and no
    // failure since.
    bool isLive(int index) const;
    // Why the entry's last read was refused, when the scale sent a reading
    // that cannot be a weighing.
    std::optional<QString> refusal(int index) const;

    void setEntries(std::vector<ScaleEntry> entries);
    const std::vector<ScaleEntry> &entries() const { return m_entries; }
    const ScaleEntry *selected() const;
    std::optional<int> selectedIndex() const { return m_selected; }

    // Selects the entry and restarts polling (a read at once, then every
    // interval). Selecting the selected entry changes nothing; returns
    // whether the selection changed.
    bool select(int index);
    // Cancels the timer; reads under way end on their own links unseen.
    void stop();
    bool isStopped() const { return m_stopped; }

    // Reads started and not yet ended, over all entries.
    int readsInFlight() const;
    // A read of this entry is under way.
    bool isReading(int index) const { return index >= 0 && size_t(index) < m_inFlight.size() && m_inFlight[size_t(index)]; }
    // Ticks that found the selected scale's read still running.
    int skippedTicks() const { return m_skipped; }

Q_SIGNALS:
    // An entry's reading or status changed.
    void entryChanged(int index);

private:
    void tick();
    QCoro::Task<void> poll(int index);

    // Marks the entry "Offline" when its reading is older than the window.
    void expire(int index);

    std::vector<ScaleEntry> m_entries;
    std::vector<bool> m_inFlight;
    std::vector<qint64> m_readAt;                   // on m_clock; -1: never
    std::vector<std::optional<QString>> m_refusals;
    QElapsedTimer m_clock;
    int m_windowMs = Timings::current().scalePollWindowMs;
    std::optional<int> m_selected;
    QTimer m_timer;
    bool m_stopped = false;
    int m_skipped = 0;
};

} // namespace yard

#pragma once

#include "utils/clock.h"

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

namespace yard {

// The debounce of one search field, with the rule every searched list
// follows: a change that leaves the field empty reloads at once; a change
// whose text has `minLength` characters or more (kMinLength unless told)
// reloads when the timer fires, `delayMs` after the last change (on the
// clock: a test that sets it moves the search on with Clock::advance()). A later
// change stops the steps of an earlier one: its timer is not restarted and
// its reload is not counted as searched. With `emptyKeepsTimer`, a change
// that empties the field leaves the timer of an earlier change running.
//
// A search of several text fields (a list searched by two texts) tells
// changed() whether every field is empty; with setEmptiedFieldReloads(), a
// change that empties a field reloads when the timer fires as well (after
// the reload at once when every field is empty), so the rows follow the
// texts that remain and the search counts as done.
class SearchDebounce : public QObject
{
    Q_OBJECT
public:
    static constexpr int kMinLength = 3;
    using Reload = std::function<QCoro::Task<void>()>;

    // `delayMs` is read at each change; `name` names the search in logs.
    SearchDebounce(std::function<int()> delayMs, QString name, int minLength = kMinLength,
                   bool emptyKeepsTimer = false);

    ClockTimer &timer() { return m_timer; }
    void setEmptiedFieldReloads(bool on) { m_emptiedFieldReloads = on; }

    // A change of the field. `text` is the text that changed, `fieldEmpty`
    // whether the field that reloads at once is empty now, `reload` the load
    // to run (at once, and when the timer fires). Ends once the timer is
    // set, after the reload at once.
    QCoro::Task<void> changed(QString text, bool fieldEmpty, Reload reload);
    // Stops the timer and the steps of every change so far.
    void stop();

Q_SIGNALS:
    // A change began: what was searched no longer stands.
    void started();
    // The reload of the timer ended for the latest change.
    void searched();

private:
    QCoro::Task<void> timerFired(quint64 change);

    std::function<int()> m_delayMs;
    QString m_name;
    int m_minLength = kMinLength;
    bool m_emptyKeepsTimer = false;
    bool m_emptiedFieldReloads = false;
    ClockTimer m_timer;
    // Bumped by each change: an older change's steps stop.
    quint64 m_change = 0;
    // Whether the timer of the latest change reloads, and the reload.
    bool m_pendingReloads = false;
    Reload m_reload;
};

} // namespace yard

#pragma once

#include "controller/load_state.h"

#include <memory>
#include <utility>

namespace yard {

// One loaded value (a list, a record) with the state of its loads: the busy
// flag, the failure text and the generation of LoadState. A load runs as
//
//     QPointer<Controller> self(this);
//     auto load = bookings.begin();
//     auto call = settle(service.fetch(std::move(body)));
//     Settled<BookingModel> reply = co_await std::move(call);
//     if (!self || !load.current())
//         co_return;          // superseded: the newer load decides
//     if (reply.value)
//         bookings.set(std::move(*reply.value));
//     // the ticket clears the busy flag as the coroutine ends
//
// set() replaces the value and emits changed().
//
// `Owner` (the controller or work object that holds the load) alone changes
// it: set(), update() and the LoadState changes (begin(), drop(), ...) are
// private to it. Everyone else reads the value and the state and asks the
// owner's commands for a change.
//
// snapshot() hands out the value as it is now, without a copy, for work on
// another thread: the value a snapshot holds never changes. update() copies
// the value first only while a snapshot of it is still held.
template <typename T, typename Owner>
class Load : public OwnedLoadState<Owner>
{
    friend Owner;
    friend LoadStage;

public:
    explicit Load(T initial = T{})
        : m_value(std::make_shared<T>(std::move(initial)))
    {
    }

    const T &value() const { return *m_value; }
    std::shared_ptr<const T> snapshot() const { return m_value; }

private:
    void set(T value)
    {
        // Replaced where it stands unless a snapshot holds it.
        if (m_value.use_count() > 1)
            m_value = std::make_shared<T>(std::move(value));
        else
            *m_value = std::move(value);
        Q_EMIT this->changed();
    }
    // Changes the value where it stands, without a copy of it (one item of
    // a long list, as live events change it), and emits changed() when
    // `change` answers true.
    template <typename Change>
    void update(Change &&change)
    {
        // Only this thread makes snapshots, so a count of one cannot grow
        // meanwhile; a count that drops on another thread costs a copy.
        if (m_value.use_count() > 1)
            m_value = std::make_shared<T>(std::as_const(*m_value));
        if (std::forward<Change>(change)(*m_value))
            Q_EMIT this->changed();
    }

private:
    std::shared_ptr<T> m_value;
};

} // namespace yard

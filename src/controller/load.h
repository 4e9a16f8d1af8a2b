#pragma once

#include "controller/load_state.h"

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
template <typename T>
class Load : public LoadState
{
public:
    explicit Load(T initial = T{})
        : m_value(std::move(initial))
    {
    }

    const T &value() const { return m_value; }
    void set(T value)
    {
        m_value = std::move(value);
        Q_EMIT changed();
    }
    // Changes the value where it stands, without a copy of it (one item of
    // a long list, as live events change it), and emits changed() when
    // `change` answers true.
    template <typename Change>
    void update(Change &&change)
    {
        if (std::forward<Change>(change)(m_value))
            Q_EMIT changed();
    }

private:
    T m_value;
};

} // namespace yard

#pragma once

#include <qcoro/qcorotask.h>

#include <exception>
#include <optional>
#include <utility>

namespace yard {

// What an awaited call came to: its value, or the failure it ended with.
template <typename T>
struct Settled
{
    std::optional<T> value;
    std::exception_ptr error;
};

// Awaits `call` and keeps whatever it ends with. A load that may have been
// overtaken by a newer one checks that it still owns its list before it
// stores the value or reports the failure:
//
//     auto call = settle(Service::fetch(std::move(body)));
//     Settled<Model> reply = co_await std::move(call);
//     if (!self || generation != m_generation)
//         co_return;
template <typename T>
QCoro::Task<Settled<T>> settle(QCoro::Task<T> call)
{
    Settled<T> outcome;
    try {
        outcome.value.emplace(co_await std::move(call));
    } catch (...) {
        outcome.error = std::current_exception();
    }
    co_return outcome;
}

} // namespace yard

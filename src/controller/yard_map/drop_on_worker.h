#pragma once

#include <QThreadPool>

#include <functional>
#include <memory>
#include <utility>

namespace yard {

// Lets a large value go on a worker of the global pool rather than on the
// calling thread: a yard's list of placements or its slot index, 10,000
// placements with their texts, histories and terminal details, takes the
// UI thread milliseconds to free. The value must be safe to destroy on
// another thread (Qt's implicitly shared values are: a list still shared
// elsewhere only loses a reference there).
template <typename T>
void dropOnWorker(T value)
{
    auto held = std::make_shared<T>(std::move(value));
    // The task holds the only reference, so the value ends there.
    QThreadPool::globalInstance()->start(std::function<void()>([held = std::move(held)]() mutable { held.reset(); }));
}

} // namespace yard

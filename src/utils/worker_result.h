#pragma once

#include <QFuture>

#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotask.h>
#include <qcoro/qcorotimer.h>

#include <chrono>
#include <utility>

namespace yard {

// The result of work run on a worker (QtConcurrent::run), handed back on a
// later turn of the event loop, never inside the call that started the work.
// A small job can be done before it is awaited, and an awaited future that
// is already done would go on at once, inside the change that asked for it.
template <typename T>
QCoro::Task<T> workerResult(QFuture<T> work)
{
    T value = co_await std::move(work);
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    co_return value;
}

} // namespace yard

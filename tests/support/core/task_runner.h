#pragma once

#include <QCoroTask>
#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <variant>

namespace yard::test {

namespace detail {

template <typename T>
struct TaskOutcome
{
    using Stored = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

    bool done = false;
    std::optional<Stored> value;
    std::exception_ptr error;
    QPointer<QEventLoop> loop;
};

// Awaits the task and notes how it ended. Holds the outcome by shared pointer:
// after a time-out the runner has gone, and this frame may still finish later.
template <typename T>
QCoro::Task<void> watchTask(QCoro::Task<T> task, std::shared_ptr<TaskOutcome<T>> outcome)
{
    try {
        if constexpr (std::is_void_v<T>) {
            co_await task;
            outcome->value.emplace();
        } else {
            outcome->value.emplace(co_await task);
        }
    } catch (...) {
        outcome->error = std::current_exception();
    }
    outcome->done = true;
    if (outcome->loop)
        outcome->loop->quit();
}

} // namespace detail

// Runs a coroutine task on the event loop until it completes or the hard
// time-out passes; then throws std::runtime_error("task timed out"). Returns
// the task's value or rethrows its exception. The notices the task told
// (the UI shows each in a turn of the event loop of its own, after the event
// that told it) have been shown when it returns.
//
// The time-out only guards against a task that hangs: it is long, so that
// a task on a machine busy with a build and many tests still ends in it.
//
// A task that timed out is left suspended where it was: it is not cancelled,
// so whatever it awaits should outlive it or end it (destroy the peer it
// waits on, not the objects it writes to).
template <typename T>
T runTask(QCoro::Task<T> task, int timeoutMs = 120000)
{
    auto outcome = std::make_shared<detail::TaskOutcome<T>>();
    QEventLoop loop;
    outcome->loop = &loop;
    {
        QCoro::Task<void> watcher = detail::watchTask<T>(std::move(task), outcome);
        if (!outcome->done) {
            QTimer deadline;
            deadline.setSingleShot(true);
            QObject::connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
            deadline.start(timeoutMs);
            loop.exec();
        }
    }
    outcome->loop = nullptr;
    if (auto *app = QCoreApplication::instance())
        QCoreApplication::sendPostedEvents(app, QEvent::MetaCall);
    if (!outcome->done)
        throw std::runtime_error("task timed out");
    if (outcome->error)
        std::rethrow_exception(outcome->error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*outcome->value);
}

} // namespace yard::test

#pragma once

// For offscreen programs outside the application (the screenshot tool, the
// benchmarks): they drive the event loop by hand, which the application
// itself never does.

#include <QApplication>
#include <QElapsedTimer>

#include <qcoro/qcorotask.h>

#include <cstdio>
#include <exception>

namespace yard::offscreen {

// Processes events for `ms` milliseconds (animations settle, replies land).
inline void settle(int ms)
{
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Runs a task to its end (10 s at most); a failure is printed, not thrown.
inline void awaitTask(QCoro::Task<void> task)
{
    bool done = false;
    auto watcher = [](QCoro::Task<void> t, bool *flag) -> QCoro::Task<void> {
        try {
            co_await std::move(t);
        } catch (const std::exception &e) {
            std::fprintf(stderr, "task failed: %s\n", e.what());
        }
        *flag = true;
    }(std::move(task), &done);
    QElapsedTimer timer;
    timer.start();
    while (!done && timer.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
}

} // namespace yard::offscreen

#pragma once

// With YARD_STALL_TRACE set, a benchmark's application prints every
// outermost event that takes 3 ms or more on the UI thread while `tracing`
// is on, and every widget's paint of 1 ms or more: what to look at when a
// stall figure grows.

#include "thread_clock.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPaintEvent>

#include <cstdio>

namespace yard::bench {

class TracingApplication : public QApplication
{
public:
    using QApplication::QApplication;
    bool tracing = false;

    bool notify(QObject *receiver, QEvent *event) override
    {
        if (tracing && m_depth > 0 && event->type() == QEvent::Paint) {
            QElapsedTimer took;
            took.start();
            const bool handled = dispatch(receiver, event);
            const qint64 us = took.nsecsElapsed() / 1000;
            if (us >= 1000)
            {
                const QRect area = static_cast<QPaintEvent *>(event)->rect();
                std::printf("  stall trace:   %.1f ms painting %s#%s in %s (%d,%d %dx%d)\n", double(us) / 1000.0,
                            receiver->metaObject()->className(), qPrintable(receiver->objectName()),
                            receiver->parent() ? receiver->parent()->metaObject()->className() : "none", area.x(),
                            area.y(), area.width(), area.height());
            }
            return handled;
        }
        if (!tracing || m_depth > 0)
            return dispatch(receiver, event);
        // The event may delete its receiver (a deferred deletion): what is
        // printed of it is read before.
        const char *className = receiver->metaObject()->className();
        const QString name = receiver->objectName();
        const int type = int(event->type());
        QElapsedTimer took;
        took.start();
        const qint64 cpuBefore = threadCpuNs();
        const bool handled = dispatch(receiver, event);
        const qint64 us = took.nsecsElapsed() / 1000;
        if (us >= 3000)
            std::printf("  stall trace: %.1f ms (%.1f ms working) in event %d to %s#%s\n", double(us) / 1000.0,
                        double(threadCpuNs() - cpuBefore) / 1e6, type, className, qPrintable(name));
        return handled;
    }

private:
    bool dispatch(QObject *receiver, QEvent *event)
    {
        ++m_depth;
        const bool handled = QApplication::notify(receiver, event);
        --m_depth;
        return handled;
    }
    int m_depth = 0;
};

} // namespace yard::bench

#include "app/startup_trace.h"

#include "view/auth/login_screen.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>

#include <cstdio>

namespace yard::startup_trace {

namespace {

struct Trace
{
    QElapsedTimer sinceMain;
    bool on = false;
    bool exitAfterFirstFrame = false;
};

Trace &trace()
{
    static Trace t;
    return t;
}

// Marks the first paint of the sign-in screen once the frame it belongs to
// has been flushed, then lets go. The paint is flushed before the event that
// painted it returns; the mark is posted then, ahead of everything else
// waiting (the work held for the first frame included), so it tells when the
// frame was up and not when the next work was done.
class FirstFrameWatch : public QObject
{
public:
    static constexpr QEvent::Type kFlushed = QEvent::Type(QEvent::User + 2);

    explicit FirstFrameWatch(QObject *parent)
        : QObject(parent)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_seen && qobject_cast<LoginScreen *>(watched)) {
            m_seen = true;
            QCoreApplication::instance()->removeEventFilter(this);
            QCoreApplication::postEvent(this, new QEvent(kFlushed), Qt::HighEventPriority);
        }
        return false;
    }

    bool event(QEvent *event) override
    {
        if (event->type() != kFlushed)
            return QObject::event(event);
        mark("sign-in screen: first frame");
        if (trace().exitAfterFirstFrame) {
            std::printf("first frame %lld\n", static_cast<long long>(trace().sinceMain.elapsed()));
            std::fflush(stdout);
            QCoreApplication::exit(0);
        }
        deleteLater();
        return true;
    }

private:
    bool m_seen = false;
};

} // namespace

void begin()
{
    Trace &t = trace();
    t.sinceMain.start();
    const QByteArray mode = qgetenv("YARD_STARTUP_TRACE");
    t.on = !mode.isEmpty();
    t.exitAfterFirstFrame = mode == "exit";
}

bool enabled()
{
    return trace().on;
}

void mark(const char *what)
{
    if (!trace().on)
        return;
    std::fprintf(stderr, "start-up: %6.1f ms  %s\n", double(trace().sinceMain.nsecsElapsed()) / 1e6, what);
}

void watchFirstFrame()
{
    if (trace().on && QCoreApplication::instance())
        new FirstFrameWatch(QCoreApplication::instance());
}

} // namespace yard::startup_trace

#include "app/startup_trace.h"

#include "view/auth/login_screen.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>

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
// has been flushed (the next turn of the event loop), then lets go.
class FirstFrameWatch : public QObject
{
public:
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
            QTimer::singleShot(0, this, [this] {
                mark("sign-in screen: first frame");
                if (trace().exitAfterFirstFrame) {
                    std::printf("first frame %lld\n", static_cast<long long>(trace().sinceMain.elapsed()));
                    std::fflush(stdout);
                    QCoreApplication::exit(0);
                }
                deleteLater();
            });
        }
        return false;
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

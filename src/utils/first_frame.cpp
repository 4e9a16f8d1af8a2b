#include "utils/first_frame.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>

#include <utility>
#include <vector>

namespace yard {

namespace {

// The held work, and the watch that lets it go once any widget's first paint
// has been flushed (a later turn of the event loop). It belongs to the
// application object, so a hold ends with it.
class FirstFrameHold : public QObject
{
public:
    static constexpr QEvent::Type kRelease = QEvent::Type(QEvent::User + 1);

    static FirstFrameHold *current;

    FirstFrameHold()
        : QObject(QCoreApplication::instance())
    {
        current = this;
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~FirstFrameHold() override
    {
        if (current == this)
            current = nullptr;
    }

    struct Held
    {
        bool hasContext = false;
        QPointer<QObject> context;
        std::function<void()> work;
    };
    std::vector<Held> held;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_painted && watched->isWidgetType()) {
            m_painted = true;
            QCoreApplication::instance()->removeEventFilter(this);
            // Behind everything the frame's paint queued (at a low
            // priority): the work starts once that frame is flushed and
            // what it asked for has run.
            QCoreApplication::postEvent(this, new QEvent(kRelease), Qt::LowEventPriority);
        }
        return false;
    }

    bool event(QEvent *event) override
    {
        if (event->type() == kRelease) {
            release();
            return true;
        }
        return QObject::event(event);
    }

private:
    void release()
    {
        current = nullptr;
        // Work that a released one holds runs at once: nothing holds now.
        const std::vector<Held> due = std::exchange(held, {});
        for (const Held &h : due)
            if (!h.hasContext || h.context)
                h.work();
        deleteLater();
    }

    bool m_painted = false;
};

FirstFrameHold *FirstFrameHold::current = nullptr;

} // namespace

void holdUntilFirstFrame()
{
    if (!FirstFrameHold::current && QCoreApplication::instance())
        new FirstFrameHold;
}

bool isHoldingUntilFirstFrame()
{
    return FirstFrameHold::current != nullptr;
}

void afterFirstFrame(std::function<void()> work)
{
    if (FirstFrameHold::current)
        FirstFrameHold::current->held.push_back({false, nullptr, std::move(work)});
    else
        work();
}

void afterFirstFrame(QObject *context, std::function<void()> work)
{
    if (FirstFrameHold::current)
        FirstFrameHold::current->held.push_back({true, context, std::move(work)});
    else if (context)
        work();
}

} // namespace yard

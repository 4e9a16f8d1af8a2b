#include "utils/turn_queue.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <QTimer>

#include <deque>
#include <utility>

namespace yard {

namespace {

struct Piece
{
    QPointer<QObject> context;
    std::function<void()> work;
};

std::deque<Piece> &pieces()
{
    static std::deque<Piece> queued;
    return queued;
}

bool runOne();

// The timer that gives each piece its turn, made with the application and
// gone with it.
QTimer *turnTimer()
{
    static QPointer<QTimer> timer;
    if (!timer) {
        timer = new QTimer(QCoreApplication::instance());
        timer->setSingleShot(true);
        timer->setInterval(0);
        QObject::connect(timer, &QTimer::timeout, timer, [] { runOne(); });
    }
    return timer;
}

bool runOne()
{
    std::deque<Piece> &queued = pieces();
    while (!queued.empty()) {
        Piece piece = std::move(queued.front());
        queued.pop_front();
        if (!piece.context)
            continue;
        // The next turn is asked for first: a piece that opens a loop of its
        // own (a dialog) leaves the rest running.
        if (!queued.empty())
            turnTimer()->start();
        piece.work();
        return true;
    }
    return false;
}

} // namespace

void nextTurn(QObject *context, std::function<void()> work)
{
    Q_ASSERT(context && QCoreApplication::instance() && QThread::currentThread() == qApp->thread());
    pieces().push_back({context, std::move(work)});
    QTimer *timer = turnTimer();
    if (!timer->isActive())
        timer->start();
}

int turnsQueued()
{
    return int(pieces().size());
}

bool runNextTurn()
{
    return runOne();
}

} // namespace yard

#include "controller/load_state.h"

#include "controller/current_yard.h"
#include "utils/launch.h"

#include <utility>

namespace yard {

LoadState::Ticket::Ticket(LoadState *state, quint64 generation, bool ownsBusy)
    : m_state(state)
    , m_generation(generation)
    , m_ownsBusy(ownsBusy)
{
}

LoadState::Ticket::Ticket(Ticket &&other) noexcept
    : m_state(std::exchange(other.m_state, nullptr))
    , m_generation(other.m_generation)
    , m_ownsBusy(other.m_ownsBusy)
{
}

LoadState::Ticket::~Ticket()
{
    if (m_ownsBusy && current())
        m_state->setBusy(false);
}

bool LoadState::Ticket::current() const
{
    return m_state && m_state->m_generation == m_generation;
}

LoadState::LoadState(QObject *parent)
    : QObject(parent)
{
}

LoadState::Ticket LoadState::begin(bool showBusy)
{
    const quint64 generation = ++m_generation;
    m_failure.clear();
    m_live = true;
    if (showBusy)
        setBusy(true);
    return Ticket(this, generation, true);
}

LoadState::Ticket LoadState::join()
{
    setBusy(true);
    return Ticket(this, m_generation, true);
}

LoadState::Ticket LoadState::watch() const
{
    return Ticket(const_cast<LoadState *>(this), m_generation, false);
}

void LoadState::drop()
{
    ++m_generation;
    m_failure.clear();
    m_live = false;
    setBusy(false);
}

void LoadState::followYard(std::function<QCoro::Task<void>()> reload, QString what)
{
    // The reload runs on the next turn, once for changes made in one go, and
    // only if nothing loaded or emptied the state in between: a sign-out
    // empties its lists after the yard went back, and a load begun after the
    // change already asked for the new yard.
    CurrentYard::follow(this, [this, reload = std::move(reload), what = std::move(what)](const QString &) {
        if (!m_live || m_yardReloadQueued)
            return;
        m_yardReloadQueued = true;
        const quint64 generation = m_generation;
        QMetaObject::invokeMethod(
            this,
            [this, reload, what, generation] {
                m_yardReloadQueued = false;
                if (m_live && m_generation == generation)
                    launch(reload(), what);
            },
            Qt::QueuedConnection);
    });
}

void LoadState::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    Q_EMIT busyChanged(busy);
}

void LoadState::setFailure(QString text)
{
    m_failure = std::move(text);
    if (!m_failure.isEmpty())
        Q_EMIT failed(m_failure);
}

} // namespace yard

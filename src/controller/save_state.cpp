/*
 * Follows a save from begin() to the end of its ticket. Each begin() or drop() raises a generation
 * number, and a ticket may finish the state only while its own number matches, so an overtaken
 * save cannot clear the flag of a newer one.
 */
#include "controller/save_state.h"

#include <utility>

namespace yard {

SaveState::Ticket::Ticket(SaveState *state, quint64 generation)
    : m_state(state)
    , m_generation(generation)
{
}

// The source loses its state pointer, so its destructor finishes nothing.
SaveState::Ticket::Ticket(Ticket &&other) noexcept
    : m_state(std::exchange(other.m_state, nullptr))
    , m_generation(other.m_generation)
    , m_outcome(other.m_outcome)
    , m_refusal(std::move(other.m_refusal))
    , m_ended(other.m_ended)
{
}

SaveState::Ticket::~Ticket()
{
    end();
}

bool SaveState::Ticket::current() const
{
    return m_state && m_state->m_generation == m_generation;
}

void SaveState::Ticket::saved()
{
    m_outcome = Outcome::saved;
    m_refusal.clear();
}

void SaveState::Ticket::refused(QString text)
{
    m_outcome = Outcome::refused;
    m_refusal = std::move(text);
}

void SaveState::Ticket::end()
{
    if (m_ended)
        return;
    // Set first, so the destructor does nothing after an explicit end().
    m_ended = true;
    if (!current())
        return;
    m_state->finish(m_outcome == Outcome::saved ? Outcome::saved : Outcome::refused, m_refusal);
}

SaveState::SaveState(QObject *parent)
    : QObject(parent)
{
}

SaveState::Ticket SaveState::begin()
{
    const quint64 generation = ++m_generation;
    m_refusal.clear();
    // Set after the refusal is cleared, so observers of the flag do not read the previous save's
    // text.
    busy = true;
    return Ticket(this, generation);
}

void SaveState::drop()
{
    ++m_generation;
    m_refusal.clear();
    busy = false;
}

void SaveState::finish(Outcome outcome, QString refusal)
{
    // The outcome is in place before the flag's observers run.
    m_outcome = outcome;
    m_refusal = std::move(refusal);
    busy = false;
}

} // namespace yard

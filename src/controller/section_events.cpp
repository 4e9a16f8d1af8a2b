/*
 * Gathers the reactions to a published fact so that its publisher can await them, and launches
 * those of a plainly emitted one on their own.
 */
#include "controller/section_events.h"

#include "utils/launch.h"

#include <exception>

namespace yard {

SectionEvents &SectionEvents::to()
{
    static SectionEvents events;
    return events;
}

void SectionEvents::started(QCoro::Task<void> reaction)
{
    // publish() points m_waiting at its own list only while it emits, then puts the outer one
    // back, so nested publishing does not mix the lists.
    if (m_waiting)
        m_waiting->push_back(std::move(reaction));
    else
        launch(std::move(reaction), QStringLiteral("reaction to a section's fact"));
}

QCoro::Task<void> SectionEvents::waitFor(std::vector<QCoro::Task<void>> reactions)
{
    for (std::size_t i = 0; i < reactions.size(); ++i) {
        try {
            co_await std::move(reactions[i]);
        } catch (...) {
            // The others run on; the publisher hears of the first failure.
            for (std::size_t rest = i + 1; rest < reactions.size(); ++rest)
                launch(std::move(reactions[rest]), QStringLiteral("reaction to a section's fact"));
            throw;
        }
    }
}

} // namespace yard

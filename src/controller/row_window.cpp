/*
 * Holds the indexes of the matching rows and the limit on how many show.
 */
#include "controller/row_window.h"

namespace yard {

RowWindowCore::RowWindowCore(int step, QObject *parent)
    : QObject(parent)
    , m_step(std::max(step, 0))
    , m_limit(m_step)
{
}

int RowWindowCore::shown() const
{
    const int count = matchCount();
    // The limit may pass the match count: with step 50 and 70 matches, showMore() raises it to 100
    // and 70 show.
    return m_step == 0 ? count : std::min(m_limit, count);
}

void RowWindowCore::showMore()
{
    if (!hasMore())
        return;
    m_limit += m_step;
    Q_EMIT changed();
}

void RowWindowCore::setMatches(std::vector<int> matches, bool edit)
{
    m_matches = std::move(matches);
    if (edit)
        m_limit = m_step;
    Q_EMIT changed();
}

} // namespace yard

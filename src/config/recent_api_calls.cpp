/*
 * Keeps a process-wide list of call summaries, oldest first, dropping entries from the front once
 * it exceeds kCapacity.
 */
#include "config/recent_api_calls.h"

namespace yard {

namespace {
QStringList g_calls;
}

void RecentApiCalls::add(const QString &summary)
{
    g_calls.append(summary);
    while (g_calls.size() > kCapacity)
        g_calls.removeFirst();
}

QStringList RecentApiCalls::all()
{
    return g_calls;
}

void RecentApiCalls::clear()
{
    g_calls.clear();
}

} // namespace yard

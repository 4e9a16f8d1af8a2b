/*
 * Keeps one program-wide table, built with its defaults on first use, which current() and
 * forTests() both hand out.
 */
#include "utils/timings.h"

namespace yard {

namespace {

Timings &table()
{
    static Timings timings;
    return timings;
}

} // namespace

const Timings &Timings::current()
{
    return table();
}

Timings &Timings::forTests()
{
    return table();
}

TimingsOverride::TimingsOverride()
    : m_saved(table())
{
}

TimingsOverride::~TimingsOverride()
{
    table() = m_saved;
}

} // namespace yard

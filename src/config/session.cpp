#include "config/session.h"

namespace yard::session {

namespace {
quint64 g_epoch = 1;
bool g_ending = false;
} // namespace

quint64 epoch()
{
    return g_epoch;
}

quint64 end()
{
    g_ending = true;
    return ++g_epoch;
}

void ended()
{
    g_ending = false;
}

bool ending()
{
    return g_ending;
}

} // namespace yard::session

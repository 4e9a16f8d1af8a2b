#include "config/session.h"

namespace yard::session {

namespace {
quint64 g_epoch = 1;
}

quint64 epoch()
{
    return g_epoch;
}

quint64 end()
{
    return ++g_epoch;
}

} // namespace yard::session

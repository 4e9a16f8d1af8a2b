/*
 * Holds the process-wide epoch and sign-out flag: end() changes both, ended() lowers only the
 * flag, and signedIn() is false while it is up.
 */
#include "config/session.h"

#include "config/local_storage.h"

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

bool signedIn()
{
    if (g_ending)
        return false;
    const auto token = LocalStorage::getAccessToken();
    return token && !token->isEmpty();
}

} // namespace yard::session

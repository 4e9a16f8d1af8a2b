#include "config/version_check.h"

namespace yard {

namespace {
bool g_started = false;
}

void VersionCheck::start()
{
    g_started = true;
}

bool VersionCheck::started()
{
    return g_started;
}

} // namespace yard

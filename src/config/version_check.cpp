#include "config/version_check.h"

namespace yard {

namespace {
int g_checks = 0;
}

QProperty<bool> &updateSkipped()
{
    static QProperty<bool> skipped{false};
    return skipped;
}

QCoro::Task<void> checkVersion()
{
    // The manifest, the offer and the download come with the update check.
    ++g_checks;
    co_return;
}

void startPeriodicVersionCheck()
{
}

int versionChecksStarted()
{
    return g_checks;
}

} // namespace yard

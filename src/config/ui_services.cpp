/*
 * Holds one process-wide set of UI services, built empty on first use and replaced as a whole.
 */
#include "config/ui_services.h"

namespace yard {

namespace {

UiServices &installed()
{
    static UiServices services;
    return services;
}

} // namespace

const UiServices &uiServices()
{
    return installed();
}

void installUiServices(UiServices services)
{
    installed() = std::move(services);
}

} // namespace yard

/*
 * Installs a changed copy of the UI services and later puts the saved ones back, so nested
 * overrides must end in reverse order.
 */
#include "ui_services_override.h"

namespace yard::test {

UiServicesOverride::UiServicesOverride(const std::function<void(UiServices &)> &change)
    : m_found(uiServices())
{
    UiServices changed = m_found;
    change(changed);
    installUiServices(std::move(changed));
}

UiServicesOverride::~UiServicesOverride()
{
    installUiServices(std::move(m_found));
}

} // namespace yard::test

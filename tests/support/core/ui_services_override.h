#pragma once

#include "config/ui_services.h"

#include <functional>

namespace yard::test {

// For its lifetime, the installed UI services with some parts of the test's
// own: installs a copy of them changed by `change`, and puts back the
// services it found when it goes.
class UiServicesOverride
{
public:
    explicit UiServicesOverride(const std::function<void(UiServices &)> &change);
    ~UiServicesOverride();
    UiServicesOverride(const UiServicesOverride &) = delete;
    UiServicesOverride &operator=(const UiServicesOverride &) = delete;

private:
    UiServices m_found;
};

} // namespace yard::test

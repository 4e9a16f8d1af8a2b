#pragma once

#include "widgets/navigation/routes.h"

#include <vector>

namespace yard {

// The screens behind the named routes: sign-in, password reset and the
// shell. installUiHooks() hands them to the navigator.
std::vector<RoutePage> appRoutePages();

} // namespace yard

#pragma once

// What the transaction tests share: a signed-in application at EASTPIER with
// the Task List's start-up loads out of the way.

#include "app_fixture.h"
#include "../transload/transload_fixture.h"

#include "controller/location/location_controller.h"

#include <memory>

namespace yard::test {

// The fixture of one test: a signed-in application at EASTPIER with the
// task lists registered.
inline std::unique_ptr<AppFixture> startApp()
{
    auto app = std::make_unique<AppFixture>();
    LocationController::to().changeSelectedLocation(QStringLiteral("EASTPIER"));
    registerEmptyTaskLists(app->backend());
    return app;
}

} // namespace yard::test

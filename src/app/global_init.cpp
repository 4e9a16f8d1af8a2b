/*
 * Brings the application up in two stages: first the store and the start-up controllers, then,
 * once the shell exists, the controllers that need an operator and the update check. The task held
 * in g_storeOpening links startOpeningStore() to initMainConfig(), which awaits it before it
 * registers a controller. initAfterLogin() may run again in the same process: what is registered
 * already is reloaded or left alone, and a flag keeps the update check to one start.
 */
#include "app/global_init.h"

#include "config/local_storage.h"
#include "config/settings.h"
#include "controller/auth/auth_controller.h"
#include "controller/dashboard/dashboard_controller.h"
#include "controller/device/device_controller.h"
#include "controller/equipment_check/check_controller.h"
#include "controller/transload/inbound_transload_controller.h"
#include "controller/loading_instruction/loading_instruction_controller.h"
#include "controller/location/location_controller.h"
#include "controller/ocean_booking/ocean_booking_controller.h"
#include "controller/schedule/rail_spotting_controller.h"
#include "controller/registry.h"
#include "controller/section_events.h"
#include "controller/scale/scale_controller.h"
#include "controller/scan_in_out/scan_in_out_controller.h"
#include "controller/sidebar/sidebar_controller.h"
#include "controller/street_turn/street_turn_controller.h"
#include "controller/task_list/task_list_controller.h"
#include "controller/terminal/terminal_controller.h"
#include "controller/update/update_controller.h"
#include "controller/profile/user_controller.h"
#include "controller/yard/yard_controller.h"
#include "controller/yard_map/yard_map_controller.h"
#include "platform/tls_trust.h"
#include "platform/orientation.h"
#include "utils/first_frame.h"
#include "utils/launch.h"
#include "utils/timings.h"

#include <QTimer>

#include <optional>

namespace yard {

namespace {
// Stays true once set, so a second sign-in in the same process schedules no second check.
bool g_versionCheckStarted = false;
// The opening startOpeningStore() began, until initMainConfig() waits for it.
std::optional<QCoro::Task<void>> g_storeOpening;

// A QCoro task starts running when it is called, so the work up to the first suspension happens at
// once, without an await. An exception thrown in here is kept in the task and surfaces where
// initMainConfig() awaits it.
QCoro::Task<void> openStore()
{
    Settings::instance().requireUsable();
    co_await LocalStorage::open();
}

template <typename T>
void putPermanentOnce()
{
    // Tested before T is constructed, so a repeated sign-in runs no second constructor and keeps
    // the instance and its state.
    if (!Registry::instance().has<T>())
        Registry::instance().put(std::make_unique<T>(), /*permanent=*/true);
}
} // namespace


QCoro::Task<void> GlobalInit::initMainConfig()
{
    orientation::allowLandscapeOnly();
    // Begins the opening if nobody has yet; either way the optional holds a task for the next line
    // to move out.
    startOpeningStore();
    QCoro::Task<void> opening = std::move(*g_storeOpening);
    // Moving the task out leaves the optional engaged. Without the reset a later
    // startOpeningStore() would still find a value and begin nothing.
    g_storeOpening.reset();
    co_await std::move(opening);

    SectionEvents::to();
    Registry &r = Registry::instance();
    r.put(std::make_unique<AuthController>());
    r.put(std::make_unique<InspectionController>());
    r.put(std::make_unique<LocationController>());
    r.put(std::make_unique<SidebarController>());
    r.put(std::make_unique<LoadingInstructionController>());
    r.put(std::make_unique<InboundTransloadController>());
    r.put(std::make_unique<YardController>());
    r.put(std::make_unique<YardMapController>());
    r.put(std::make_unique<ScaleController>());
    r.put(std::make_unique<TerminalController>());
    r.put(std::make_unique<StreetTurnController>());
    r.put(std::make_unique<DeviceController>());
    r.put(std::make_unique<ScanInOutController>());
    startLateWork();
}

void GlobalInit::startLateWork()
{
    afterFirstFrame([] { tls_trust::readyBackendAhead(); });
}

void GlobalInit::startOpeningStore()
{
    if (!g_storeOpening)
        g_storeOpening.emplace(openStore());
}

void GlobalInit::initAfterLogin()
{
    // Registered once; a later sign-in reloads the day's lists, which the
    // previous sign-out emptied.
    if (auto *tasks = Registry::instance().find<TaskListController>())
        tasks->loadAll();
    else
        putPermanentOnce<TaskListController>();
    if (auto *ocean = Registry::instance().find<OceanBookingController>())
        ocean->loadLists();
    else
        putPermanentOnce<OceanBookingController>();
    if (auto *users = Registry::instance().find<UserController>())
        users->getUserInfo();
    else
        Registry::instance().put(std::make_unique<UserController>(), /*permanent=*/true);
    // These two get no reload here: an instance from an earlier sign-in stays as it is.
    putPermanentOnce<DashboardController>();
    putPermanentOnce<RailSpottingController>();
    _initVersionCheckOnce();
}

void GlobalInit::_initVersionCheckOnce()
{
    if (g_versionCheckStarted)
        return;
    // Set before any work starts, so a call arriving meanwhile already returns above.
    g_versionCheckStarted = true;
    launch(LocalStorage::remove(LocalStorage::kDismissedVersion), QStringLiteral("forget postponed update"));
    // The timer has no context object, so it doesn't depend on the shell that led here still
    // existing; it does need this thread's event loop to run.
    QTimer::singleShot(Timings::current().versionCheckFirstDelayMs, [] {
        launch(UpdateController::instance().checkVersion(), QStringLiteral("update check"));
        UpdateController::instance().startPeriodicVersionCheck();
    });
}

bool GlobalInit::versionCheckStarted()
{
    return g_versionCheckStarted;
}

} // namespace yard

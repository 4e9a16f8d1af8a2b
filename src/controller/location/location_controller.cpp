#include "controller/location/location_controller.h"

#include "config/local_storage.h"
#include "net/notices.h"
#include "controller/current_yard.h"
#include "platform/geolocation.h"
#include "utils/first_frame.h"
#include "utils/launch.h"
#include "utils/timings.h"

#include <QPointer>

#include <exception>

namespace yard {


LocationController::LocationController()
    : yardLocations(Settings::instance().sites)
{
    _awayPopup.setSingleShot(true);
    connect(&_awayPopup, &ClockTimer::timeout, this, [] { notices::error(QString::fromLatin1(kAwayMessage)); });
    CurrentYard::instance().setSource(this, [this] { return currentLocation.value(); });
    _yardWatch = currentLocation.addNotifier([this] { CurrentYard::instance().announce(currentLocation.value()); });
}

LocationController::~LocationController()
{
    if (CurrentYard::instance().m_source == this)
        CurrentYard::instance().setSource(nullptr, nullptr);
}

void LocationController::onInit()
{
    // Before anything waits: the controllers registered next read it.
    currentLocation = LocalStorage::getLastLocation();
    // The position source is a plugin the first screen does not need: asked
    // once that screen has painted when the program is starting.
    afterFirstFrame(this, [this] { launch(updateLocation(), QStringLiteral("geolocation")); });
}

void LocationController::onClose()
{
    _awayPopup.stop();
}

void LocationController::resetForSignOut()
{
    // Back to the stored yard, which the sign-out keeps: the yard belongs to
    // the tablet, only the operator's override ends.
    _overridden = false;
    _awayPopup.stop();
    currentLocation = LocalStorage::getLastLocation();
}

void LocationController::changeSelectedLocation(const QString &location)
{
    _overridden = true;
    _awayPopup.stop();
    currentLocation = location;
}

QString LocationController::siteFor(double latitude, double longitude) const
{
    const GeoPosition here{latitude, longitude};
    for (const YardSite &site : yardLocations) {
        if (distanceBetween(here, GeoPosition{site.latitude, site.longitude}) <= radiusMeters)
            return site.code;
    }
    return QString::fromLatin1(kAway);
}

void LocationController::geolocationFailed(const QString &status)
{
    // The current yard stays what it was; the operator is told why.
    qWarning().noquote() << "Geolocation:" << status << "- current yard stays" << currentLocation.value();
    notices::warning(status);
}

QCoro::Task<void> LocationController::updateLocation()
{
    QPointer<LocationController> self(this);
    Geolocation &platform = Geolocation::instance();
    GeoPosition position;
    QString failure;
    try {
        auto serviceCheck = platform.isLocationServiceEnabled();
        const bool enabled = co_await std::move(serviceCheck);
        if (!self)
            co_return;
        if (!enabled) {
            geolocationFailed(QStringLiteral("Location services are disabled."));
            co_return;
        }
        auto permissionCheck = platform.checkPermission();
        LocationPermission permission = co_await std::move(permissionCheck);
        if (!self)
            co_return;
        if (permission == LocationPermission::deniedForever) {
            geolocationFailed(QStringLiteral("Location permissions are permanently denied."));
            co_return;
        }
        if (permission == LocationPermission::denied) {
            auto permissionRequest = platform.requestPermission();
            permission = co_await std::move(permissionRequest);
            if (!self)
                co_return;
            if (permission == LocationPermission::denied || permission == LocationPermission::deniedForever) {
                geolocationFailed(QStringLiteral("Permission denied."));
                co_return;
            }
        }
        auto positionRequest = platform.getCurrentPosition();
        position = co_await std::move(positionRequest);
    } catch (const std::exception &e) {
        failure = QStringLiteral("Error: ") + QString::fromUtf8(e.what());
    }
    if (!self)
        co_return;
    if (!failure.isEmpty()) {
        geolocationFailed(failure);
        co_return;
    }

    const QString candidate = siteFor(position.latitude, position.longitude);
    // Stored for the next run in any case; an override made while the
    // position was on its way stays the current yard.
    launch(LocalStorage::setLastLocation(candidate), QStringLiteral("store the current yard"));
    if (!_overridden) {
        currentLocation = candidate;
        if (candidate == QLatin1String(kAway))
            _awayPopup.start(Timings::current().awayPopupDelayMs);
    }
    qInfo().noquote() << "Current yard:" << currentLocation.value();
}

} // namespace yard

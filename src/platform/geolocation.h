#pragma once

#include <QObject>

#include <qcoro/qcorotask.h>

namespace yard {

enum class LocationPermission { denied, deniedForever, whileInUse, always, unableToDetermine };

struct GeoPosition
{
    double latitude = 0;  // decimal degrees
    double longitude = 0; // decimal degrees
};

// The platform's geolocation. One shared instance; tests install their own
// through setInstance. The steps throw std::runtime_error when the platform
// fails.
class Geolocation
{
public:
    virtual ~Geolocation() = default;

    static Geolocation &instance();
    // Installs `replacement` (not owned); nullptr goes back to the system's.
    static void setInstance(Geolocation *replacement);
    // Whether a replacement is installed.
    static bool isReplaced();

    virtual QCoro::Task<bool> isLocationServiceEnabled() = 0;
    virtual QCoro::Task<LocationPermission> checkPermission() = 0;
    virtual QCoro::Task<LocationPermission> requestPermission() = 0;
    // The current position with the best accuracy, without a time limit of
    // its own.
    virtual QCoro::Task<GeoPosition> getCurrentPosition() = 0;
};

// The earth's radius the geofence measures with, in metres.
inline constexpr double kEarthRadiusMeters = 6378137.0;

// The great-circle distance in metres between two positions (haversine).
double distanceBetween(const GeoPosition &from, const GeoPosition &to);

} // namespace yard

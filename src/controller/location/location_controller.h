#pragma once

#include "config/settings.h"
#include "controller/registry.h"
#include "model/sites.h"
#include "utils/clock.h"

#include <QProperty>
#include <QPropertyNotifier>
#include <QString>

#include <qcoro/qcorotask.h>

#include <vector>

namespace yard {

// The current yard, which filters the requests of most sections: a site's
// location code or "Away". Readers go through CurrentYard, which announces
// each change of it. Restored from the store at start, then the device
// is geolocated once and the first site within the radius becomes the yard.
class LocationController : public Controller
{
    Q_OBJECT
public:
    YARD_CONTROLLER_LOOKUP(LocationController)

    static constexpr auto kAway = sites::kAway;
    static constexpr auto kAwayMessage =
        "You are currently away from all yard locations. Please ensure you are within range of a known location "
        "or update your location settings if necessary.";

    LocationController();
    ~LocationController() override;

    QProperty<QString> currentLocation{QString::fromLatin1(sites::kEastPier)};
    // The known sites in their fixed order, with their positions (settings).
    const std::vector<YardSite> yardLocations;
    const double radiusMeters = 500.0;

    // Restores the stored yard at once, then geolocates (without waiting).
    void onInit() override;
    void onClose() override;
    // Back to the stored yard; an override of the operator ends.
    void resetForSignOut() override;

    // Geolocates the device and sets the current yard; stores the result.
    QCoro::Task<void> updateLocation();
    // The operator's override for the rest of the run; stores nothing.
    void changeSelectedLocation(const QString &location);

    // The first site within the radius of the position, in list order, or
    // "Away".
    QString siteFor(double latitude, double longitude) const;

private:
    void geolocationFailed(const QString &status);

    bool _overridden = false;
    ClockTimer _awayPopup;
    // Tells CurrentYard's followers of every change.
    QPropertyNotifier _yardWatch;
};

} // namespace yard

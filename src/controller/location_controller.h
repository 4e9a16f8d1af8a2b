#pragma once

#include "controller/registry.h"

#include <QProperty>
#include <QString>

namespace yard {

// The current yard, which filters the requests of most sections. Restored
// from the store at start; geolocation follows with the yard sites.
class LocationController : public Controller
{
    Q_OBJECT
public:
    YARD_CONTROLLER_LOOKUP(LocationController)

    QProperty<QString> currentLocation;

    void onInit() override;
    void resetForSignOut() override;
};

} // namespace yard

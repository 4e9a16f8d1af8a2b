#pragma once

#include "controller/registry.h"
#include "utils/clock.h"

#include <QDateTime>
#include <QProperty>

namespace yard {

// Respotting and switch delivery of the yard's tracks; they come with the
// Schedule section, whose railcar list (a PagedList) comes with it. The
// tracks of each yard are the sites' (model/sites.h).
class RailSpottingController : public Controller
{
    Q_OBJECT
public:
    YARD_CONTROLLER_LOOKUP(RailSpottingController)

    // The date and time chosen in the last save dialog: now when made.
    QProperty<QDateTime> selectedDate{Clock::now()};

    void resetForSignOut() override { selectedDate = Clock::now(); }
};

} // namespace yard

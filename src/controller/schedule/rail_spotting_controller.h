#pragma once

#include "controller/registry.h"
#include <QDateTime>
#include <QProperty>

namespace yard {


class RailSpottingController : public Controller
{
    Q_OBJECT
public:
    YARD_CONTROLLER_LOOKUP(RailSpottingController)
    // Respotting and switch delivery of the yard's tracks; they come with
    // the Schedule section, whose railcar list (a PagedList) comes with it.
    QProperty<QDateTime> scheduleDate{QDateTime::currentDateTime()};
    void resetForSignOut() override
    {
        scheduleDate = QDateTime::currentDateTime();
    }
};

} // namespace yard

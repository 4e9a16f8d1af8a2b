#pragma once

#include "controller/registry.h"
#include <QString>
#include <QProperty>

namespace yard {


class StreetTurnController : public Controller
{
    Q_OBJECT
public:
    YARD_CONTROLLER_LOOKUP(StreetTurnController)
    // The searches of the street-turn requests; the list itself (a
    // PagedList, paged by 21) comes with the section's screen.
    QProperty<QString> searchEquipment;
    QProperty<QString> searchBooking;
    QProperty<QString> searchCustomer;
    void resetForSignOut() override
    {
        searchEquipment = QString();
        searchBooking = QString();
        searchCustomer = QString();
    }
};

} // namespace yard

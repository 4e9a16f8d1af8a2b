#pragma once

#include "controller/registry.h"

#include <QProperty>
#include <QString>

namespace yard {

// The street-turn requests not yet confirmed, filtered by EQ #, Shipping
// Line and Size. The list itself (a PagedList, paged by 21) comes with the
// section's screen.
class StreetTurnController : public Controller
{
    Q_OBJECT
public:
    YARD_CONTROLLER_LOOKUP(StreetTurnController)

    // The texts of the "EQ #", "Shipping Line" and "Size" filter fields.
    QProperty<QString> equipmentNumberController;
    QProperty<QString> shippingLineController;
    QProperty<QString> sizeController;

    void resetForSignOut() override
    {
        equipmentNumberController = QString();
        shippingLineController = QString();
        sizeController = QString();
    }
};

} // namespace yard

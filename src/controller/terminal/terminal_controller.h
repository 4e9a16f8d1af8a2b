#pragma once

#include "controller/registry.h"
#include "model/profile/user.h"

#include <QStringList>
#include <QProperty>

namespace yard {


class TerminalController : public Controller
{
    Q_OBJECT
public:
    YARD_CONTROLLER_LOOKUP(TerminalController)
    // Gate look-ups (trucking companies, shipping lines, terminals,
    // customers, container sizes) and the driver found by the search.
    QProperty<QStringList> companies;
    QProperty<QStringList> shippingLines;
    QProperty<QStringList> terminals;
    QProperty<QStringList> customers;
    QProperty<QStringList> containerSizes;
    QProperty<QString> movementReference;
    QProperty<User> driver;
    QProperty<bool> isDriverFound{false};
    QProperty<QString> driverSearch;
    void resetForSignOut() override
    {
        companies = QStringList();
        shippingLines = QStringList();
        terminals = QStringList();
        customers = QStringList();
        containerSizes = QStringList();
        movementReference = QString();
        driver = User{};
        isDriverFound = false;
        driverSearch = QString();
    }
};

} // namespace yard

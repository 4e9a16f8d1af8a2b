/*
 * Holds the paging numbers, busy flags and search texts of a street-turn request list as
 * observable properties, and puts them back to their starting values at sign-out; pageSize, which
 * nothing here changes, keeps its value.
 */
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
    // Street-turn requests, paged by 21.
    QProperty<int> page{1};
    QProperty<int> pageSize{21};
    QProperty<int> count{0};
    QProperty<bool> isLoading{false};
    QProperty<bool> isLoadingMore{false};
    QProperty<QString> searchEquipment;
    QProperty<QString> searchBooking;
    QProperty<QString> searchCustomer;
    void resetForSignOut() override
    {
        page = 1;
        count = 0;
        isLoading = false;
        isLoadingMore = false;
        searchEquipment = QString();
        searchBooking = QString();
        searchCustomer = QString();
    }
};

} // namespace yard

#pragma once

#include "utils/json.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace yard {

// What the Tags & Bulkhead list and the bulkhead printing read of one
// transload order, as the server sent it: a value of another JSON type reads
// as absent.
struct TransloadOrderCard
{
    std::optional<QString> transloadOrderId;
    std::optional<QString> transloadOrderNumber;
    std::optional<QString> customer;
    std::optional<QString> loadingInstructionStorageNumber;
    QStringList transloadServices;
    QStringList commodities;
    std::optional<QString> bookingNumber;
    std::optional<QString> shippingLine;
    std::optional<QString> createdDate; // the server's UTC text

    static TransloadOrderCard fromJson(const boost::json::value &v);
    // The heading: the booking number, else the storage number, else "N/A".
    QString heading() const;
};

} // namespace yard

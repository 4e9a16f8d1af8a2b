#pragma once

#include "utils/json.h"

#include <QString>

#include <optional>

namespace yard {

// A hit of the yard inventory search: a container that may be placed.
// Read leniently; no key fails it.
struct EquipmentOnYard
{
    QString id;
    QString equipmentNumber;
    QString equipmentType;
    QString equipmentSize;   // "40", "45HC", ...
    QString equipmentStatus;
    QString lastYardLocation;
    QString lastPosition;
    QString line;            // shipping line
    QString lastBookingNumber;   // trimmed
    QString lastReferenceNumber; // trimmed
    JsonNumber tare;             // as sent; 0 when it is no number
    JsonNumber currentWeight;
    bool isDamaged = false;      // only the JSON literal true

    static EquipmentOnYard fromJson(const boost::json::value &v);

    // "LOADED" or "EMPTY": from the words of the status ("unload" and
    // "empty" before "load" and "full", so an unloaded container is empty),
    // else from the weights (loaded when heavier than its tare).
    QString derivedState() const;
    // 20, 40 or 53 feet from the first number in the size; none without one.
    std::optional<int> sizeFeet() const;
    QString bookingOrReference() const;
    bool hasBooking() const { return !lastBookingNumber.isEmpty(); }

    friend bool operator==(const EquipmentOnYard &, const EquipmentOnYard &) = default;
};

} // namespace yard

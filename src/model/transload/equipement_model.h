/*
 * Holds the equipment offered for assignment as a reply with a list of rows, each carrying its own
 * cargo list. Fields are typed where a definite type is expected and otherwise kept as raw JSON,
 * so code using a raw field must check its kind first.
 */
#pragma once

#include "model/transaction/cargo.h"
#include "utils/json_values.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace yard {

// One piece of equipment that can be assigned to a booking or instruction.
struct EquipmenetDatum
{
    // Optional, so a row can exist without an id; test it before dereferencing, since reading an
    // empty optional is undefined behaviour.
    std::optional<QString> id;
    std::optional<QString> equipmentNumber;
    std::optional<QDateTime> inGateDate;
    // Raw JSON, unlike inGateDate, so it is not a parsed date. An empty optional and one holding
    // JSON null are different states and compare unequal.
    std::optional<boost::json::value> outGateDate;
    std::optional<boost::json::value> etaDate;
    std::optional<QDateTime> callDate;
    std::optional<boost::json::value> availableDate;
    std::optional<boost::json::value> releaseDate;
    std::optional<boost::json::value> lastLocation;
    std::optional<boost::json::value> equipmentType;
    std::optional<QString> referenceNumber;
    std::optional<boost::json::value> equipmentStatus;
    std::optional<boost::json::value> equipmentSize;
    std::optional<boost::json::value> shippingLine;
    std::vector<equipement_model::Cargo> cargo;
    std::optional<JsonNumber> netWeight;
    std::optional<JsonNumber> maxWeight;
    std::optional<JsonNumber> tareWeight;
    std::optional<bool> isIngated;
    std::optional<JsonNumber> billedAmount;
    // Elements are raw JSON values here, whereas an outbound container's seal numbers are strings.
    std::vector<boost::json::value> sealNumber;
    std::optional<JsonNumber> freeTime;
    std::optional<QString> carrierOut;
    std::optional<QString> carrierIn;
    std::optional<QString> terminalOut;
    std::optional<boost::json::value> terminalIn;
    std::vector<boost::json::value> pictures; // the picture objects as sent
    std::vector<boost::json::value> takenPictures;
    std::vector<boost::json::value> inspections;
    std::optional<QString> status;
    std::optional<QString> age;
    std::optional<JsonNumber> scaledTare;

    static EquipmenetDatum fromJson(const boost::json::value &v);
    boost::json::object toJson() const;
    // Lists compare element by element in order, so the same cargo in another order makes two rows
    // unequal.
    friend bool operator==(const EquipmenetDatum &, const EquipmenetDatum &) = default;
};

// The reply listing the equipment offered for assignment.
struct EquipementModel
{
    std::optional<bool> success;
    std::optional<boost::json::value> errors;
    std::vector<QString> messages;
    std::optional<JsonNumber> totalCount;
    std::vector<EquipmenetDatum> data;

    static EquipementModel fromJson(const boost::json::value &v);
    boost::json::object toJson() const;
    friend bool operator==(const EquipementModel &, const EquipementModel &) = default;
};

} // namespace yard

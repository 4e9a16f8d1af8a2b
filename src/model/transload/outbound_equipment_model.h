#pragma once

#include "model/transload/all_inbound_equipement_model.h"
#include "utils/json_values.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace yard {

namespace outbound_equipment_model {

// A stored picture of an outbound container: the same record as an inbound
// unit's.
using Picture = all_inbound_equipement_model::Picture;

// The equipment id of the warehouse's pseudo container, which permanent
// storage moves to.
inline constexpr char kWarehouseEquipmentId[] = "00000000";

} // namespace outbound_equipment_model

// One outbound (or storage) container assigned to a booking or a storage
// instruction; also the WAREHOUSE pseudo container.
struct OutboundEquipementDatum
{
    std::optional<QString> equipmentId;
    std::optional<QString> bookingId;
    std::optional<QString> equipmentNumber;
    std::optional<QString> shippingLine;
    std::optional<QString> lastLocation;
    std::optional<QString> equipmentSize;
    std::vector<QString> sealNumber;
    std::optional<JsonNumber> maxWeight;
    std::optional<JsonNumber> tareWeight;
    std::optional<JsonNumber> scaledTare;
    std::optional<JsonNumber> loadedAmount;
    std::optional<JsonNumber> netWeight;
    std::optional<QString> equipmentStatus;
    std::vector<outbound_equipment_model::Picture> pictures;
    std::vector<QString> takenPictures;
    std::vector<QString> actionsRequired;

    static OutboundEquipementDatum fromJson(const boost::json::value &v);
    boost::json::object toJson() const;
    friend bool operator==(const OutboundEquipementDatum &, const OutboundEquipementDatum &) = default;
};

// The reply listing the containers assigned to a booking or instruction.
struct OutboundEquipementModel
{
    std::optional<bool> success;
    std::optional<boost::json::value> errors;
    std::vector<QString> messages;
    std::optional<JsonNumber> totalCount;
    std::vector<OutboundEquipementDatum> data;

    static OutboundEquipementModel fromJson(const boost::json::value &v);
    boost::json::object toJson() const;
    friend bool operator==(const OutboundEquipementModel &, const OutboundEquipementModel &) = default;
};

} // namespace yard

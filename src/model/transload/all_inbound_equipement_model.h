#pragma once

#include "model/stored_picture.h"
#include "utils/json_values.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace yard {

namespace all_inbound_equipement_model {

// A stored picture of an inbound equipment.
using Picture = StoredPicture;

} // namespace all_inbound_equipement_model

// One further inbound or storage equipment of a loading instruction; an
// incomplete pallet offered as a source is shaped as one of these as well.
struct AllInboundDatum
{
    std::optional<QString> id;
    std::optional<QString> equipmentId;
    std::optional<QString> equipmentNumber;
    std::optional<QString> equipmentType;
    std::optional<QString> status;
    std::optional<QString> cargoType;
    std::optional<QString> commodityType;
    std::optional<QString> commodityName;
    std::optional<QString> grade;
    std::optional<QString> lotNumber;
    std::optional<QString> lastLocation;
    std::optional<boost::json::value> etaDate; // as sent, not converted
    std::optional<QDateTime> callDate;
    std::optional<QDateTime> assignDate;
    std::optional<QString> totalBilledAmount;
    std::optional<QString> totalAssignedAmount;
    std::optional<QString> totalUnloadedAmount;
    std::optional<qint64> assignedAmount;
    std::optional<qint64> primaryUnitWeight;
    std::optional<QString> weightUnit;
    std::optional<QString> customer;
    std::vector<all_inbound_equipement_model::Picture> pictures;
    std::vector<QString> takenPictures;

    static AllInboundDatum fromJson(const boost::json::value &v);
    boost::json::object toJson() const;
    friend bool operator==(const AllInboundDatum &, const AllInboundDatum &) = default;
};

// The reply listing the further inbound and storage equipment of an
// instruction.
struct AllInbound
{
    std::optional<bool> success;
    std::optional<boost::json::value> errors;
    std::vector<QString> messages;
    std::optional<qint64> totalCount;
    std::vector<AllInboundDatum> data;

    static AllInbound fromJson(const boost::json::value &v);
    boost::json::object toJson() const;
    friend bool operator==(const AllInbound &, const AllInbound &) = default;
};

} // namespace yard

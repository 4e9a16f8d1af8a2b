/*
 * Holds the packaging of a unit's cargo, each value optional so that an absent one stays distinct
 * from zero or an empty text. The members have the same types under each reading, which affects
 * only how the weight is read and what a failure calls the record.
 */
#pragma once

#include "model/equipment/readings.h"

namespace yard::equipment_records {

// The packaging a unit's cargo goes into.
template <typename Reading>
struct PackagingInfo
{
    std::optional<QString> packagingOwner;
    std::optional<QString> packagingType;
    std::optional<JsonNumber> packagingWeight; // a real number where the weight reads leniently
    std::optional<JsonNumber> packagingCapacity;
    std::optional<QString> weightUnit;
    std::optional<bool> isFromInventory;
    std::optional<QString> packagingId;
    std::optional<QString> packagingMaterial;
    std::optional<JsonNumber> width;
    std::optional<JsonNumber> length;
    std::optional<JsonNumber> height;
    std::optional<QString> sizeUnit;
    std::optional<QString> packagingColor;

    static PackagingInfo fromJson(const boost::json::value &v);
    boost::json::object toJson() const;
    friend bool operator==(const PackagingInfo &, const PackagingInfo &) = default;
};

// `fromJson` and `toJson` can be linked for these two readings only.
extern template struct PackagingInfo<reading::Dashboard>;
extern template struct PackagingInfo<reading::LoadingInstruction>;

} // namespace yard::equipment_records

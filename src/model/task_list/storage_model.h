#pragma once

#include "utils/json.h"

#include <QString>

#include <boost/json.hpp>

#include <optional>
#include <vector>

namespace yard {

// One cargo held in storage: a row of the storage task list and of the
// storage print-job list.
struct StorageDatum
{
    std::optional<QString> cargoInventoryId;
    std::optional<QString> commodityType;
    std::optional<QString> commodityName;
    std::optional<QString> commodityGrade;
    std::optional<QString> lotNumber;
    std::vector<QString> transloadType;
    std::optional<QString> customer;
    std::optional<QString> equipmentId;
    std::optional<QString> yardLocation;
    std::optional<QString> locationType;
    std::optional<QString> locationCode;    // where in the yard the cargo is kept
    std::optional<QString> remainingAmount; // a text on the wire, not a number
    std::optional<QString> sourceNumber;    // the unit the cargo came from

    static StorageDatum fromJson(const boost::json::value &v);
    boost::json::object toJson() const;

    // True for the empty record (nothing selected).
    // Compares with an empty record; in the .cpp, so that the units
    // that include this header do not build the comparison.
    bool isEmpty() const;
    friend bool operator==(const StorageDatum &, const StorageDatum &) = default;
};

// The reply of the storage task list request.
struct StorageModel
{
    std::optional<bool> success;
    boost::json::value errors;
    boost::json::value messages; // kept as sent, not read as a list
    std::optional<JsonNumber> totalCount;
    std::vector<StorageDatum> data;

    static StorageModel fromJson(const boost::json::value &v);
    boost::json::object toJson() const;
    friend bool operator==(const StorageModel &, const StorageModel &) = default;
};

} // namespace yard

#pragma once

// One cargo carried by a piece of equipment. The equipment offered for
// assignment and the inbound task list send the same keys in the same order;
// the records differ in how the amounts are kept (any number with its kind,
// or a real number) and in how loose values are kept (none or null when
// absent), which `Number` and `Loose` decide. The inbound row's cargo adds
// its id.

#include "utils/json_values.h"

#include <QString>

#include <optional>

namespace yard {

template <typename Number, typename Loose>
struct CargoRecord
{
    std::optional<QString> cargoType;
    std::optional<QString> commodityType;
    std::optional<QString> commodity;
    std::optional<QString> grade;
    std::optional<QString> lotNumber;
    std::optional<QString> customerName;
    std::optional<QString> commoditySpecification;
    Loose cbm;
    std::optional<Number> cargoAmount;
    Loose grossWeight;
    std::optional<Number> cargoWeight;
    std::optional<QString> weightUnit;
    std::optional<Number> packageWeight;

    // Read and written through the field table in cargo.cpp, which compiles
    // them once for both records below.
    static CargoRecord fromJson(const boost::json::value &v);
    boost::json::object toJson() const;
    friend bool operator==(const CargoRecord &, const CargoRecord &) = default;
};

extern template struct CargoRecord<JsonNumber, std::optional<boost::json::value>>;
extern template struct CargoRecord<double, boost::json::value>;

namespace equipement_model {

// One cargo of an equipment offered for assignment.
using Cargo = CargoRecord<JsonNumber, std::optional<boost::json::value>>;

} // namespace equipement_model

namespace inbound_task_list {

// One cargo carried by an inbound row: amounts as real numbers, loose values
// null when absent, and the cargo's id last.
struct Cargo : CargoRecord<double, boost::json::value>
{
    std::optional<QString> cargoId;

    static Cargo fromJson(const boost::json::value &v);
    boost::json::object toJson() const;
    friend bool operator==(const Cargo &, const Cargo &) = default;
};

} // namespace inbound_task_list

} // namespace yard

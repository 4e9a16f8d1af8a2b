/*
 * Declares one cargo record for several readings, each supplying the types of the figures. The
 * members are the same for every reading, and a key that a reading leaves out of its table still
 * has its member here.
 */
#pragma once

#include "model/equipment/readings.h"

namespace yard::equipment_records {

// One cargo carried by a unit. Which keys a reply sends, and how it keeps
// the figures, follow its reading.
template <typename Reading>
struct Cargo
{
    using Number = typename Reading::CargoNumber;
    using Loose = typename Reading::CargoLoose;

    std::optional<QString> cargoId;
    std::optional<QString> cargoType;
    std::optional<QString> commodityType;
    std::optional<QString> commodity;
    std::optional<QString> grade;
    std::optional<QString> lotNumber;
    std::optional<QString> customerName;
    std::optional<QString> commoditySpecification;
    // `Loose` is used bare, not wrapped in an optional like `Number`, so generic code must not
    // assume that both are tested alike.
    Loose cbm;
    std::optional<Number> cargoAmount;
    Loose cargoAmountInitial;
    Loose cargoAmountUnloaded;
    Loose grossWeight;
    std::optional<Number> cargoWeight;
    std::optional<QString> weightUnit;
    std::optional<Number> packageWeight;
    // This and the fields down to isManuallyUpdated are in the table only for
    // CargoKeys::WithPallets.
    std::optional<Number> palletWeight;
    std::optional<Number> palletAmount;
    std::optional<Number> emptyPackageWeight;
    std::optional<Number> bagCapacityKg;
    std::optional<bool> isManuallyUpdated;

    static Cargo fromJson(const boost::json::value &v);
    boost::json::object toJson() const;
    friend bool operator==(const Cargo &, const Cargo &) = default;
};

extern template struct Cargo<reading::Gate>;
extern template struct Cargo<reading::Yard>;
extern template struct Cargo<reading::Schedule>;
extern template struct Cargo<reading::Dashboard>;
extern template struct Cargo<reading::InboundTasks>;
extern template struct Cargo<reading::Assignment>;

} // namespace yard::equipment_records

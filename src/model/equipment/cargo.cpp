/*
 * Builds the cargo field table that suits a reading and runs both JSON directions over it. Since
 * fromJson and toJson call the same cargoFields, they can't drift apart in their keys.
 */
#include "model/equipment/cargo.h"

#include "model/record_fields.h"

namespace yard::equipment_records {

namespace {

template <typename R>
constexpr auto cargoFields()
{
    using C = Cargo<R>;
    constexpr CargoKeys keys = R::cargoKeys;
    // WithPallets takes all that Full has and adds the pallet group. Both put cargoId first, while
    // ShortIdLast puts it last and drops the initial and unloaded amounts.
    constexpr bool full = keys == CargoKeys::Full || keys == CargoKeys::WithPallets;
    return records::table(
        records::when<full>(YARD_FIELDS(C, cargoId)),
        YARD_FIELDS(C, cargoType, commodityType, commodity, grade, lotNumber, customerName, commoditySpecification,
                    cbm, cargoAmount),
        records::when<full>(YARD_FIELDS(C, cargoAmountInitial, cargoAmountUnloaded)),
        YARD_FIELDS(C, grossWeight, cargoWeight, weightUnit, packageWeight),
        records::when<keys == CargoKeys::WithPallets>(
            YARD_FIELDS(C, palletWeight, palletAmount, emptyPackageWeight, bagCapacityKg, isManuallyUpdated)),
        records::when<keys == CargoKeys::ShortIdLast>(YARD_FIELDS(C, cargoId)));
}

} // namespace

template <typename R>
Cargo<R> Cargo<R>::fromJson(const boost::json::value &v)
{
    return records::readRecord<Cargo>(v, R::names.cargo, cargoFields<R>());
}

template <typename R>
boost::json::object Cargo<R>::toJson() const
{
    return records::writeRecord(*this, cargoFields<R>());
}

// The member bodies are visible only in this file, so a reading used elsewhere needs its line here
// or the program won't link.
template struct Cargo<reading::Gate>;
template struct Cargo<reading::Yard>;
template struct Cargo<reading::Schedule>;
template struct Cargo<reading::Dashboard>;
template struct Cargo<reading::InboundTasks>;
template struct Cargo<reading::Assignment>;

} // namespace yard::equipment_records

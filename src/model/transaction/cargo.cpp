/*
 * Converts cargo records to and from JSON. One thirteen-field table serves both directions and
 * both number representations, and the inbound Cargo extends it with cargoId.
 */
#include "model/transaction/cargo.h"

#include "model/record_fields.h"

namespace yard {

namespace {

template <typename Number, typename Loose>
constexpr auto cargoFields()
{
    using C = CargoRecord<Number, Loose>;
    // A member missing from this list is neither read nor written, for either instantiation.
    return YARD_FIELDS(C, cargoType, commodityType, commodity, grade, lotNumber, customerName,
        commoditySpecification, cbm, cargoAmount, grossWeight, cargoWeight, weightUnit, packageWeight);
}

} // namespace

template <typename Number, typename Loose>
CargoRecord<Number, Loose> CargoRecord<Number, Loose>::fromJson(const boost::json::value &v)
{
    return records::readRecord<CargoRecord>(v, QStringLiteral("cargo"), cargoFields<Number, Loose>());
}

template <typename Number, typename Loose>
boost::json::object CargoRecord<Number, Loose>::toJson() const
{
    return records::writeRecord(*this, cargoFields<Number, Loose>());
}

// The member bodies are visible only in this source file, so another Number/Loose pair needs its
// own instantiation here or its callers fail to link.
template struct CargoRecord<JsonNumber, std::optional<boost::json::value>>;
template struct CargoRecord<double, boost::json::value>;

namespace inbound_task_list {

namespace {

constexpr auto inboundCargoFields()
{
    // Appending to the shared table keeps cargoId last; converting through the CargoRecord
    // functions instead would leave it out.
    return records::table(cargoFields<double, boost::json::value>(), YARD_FIELDS(Cargo, cargoId));
}

} // namespace

Cargo Cargo::fromJson(const boost::json::value &v)
{
    return records::readRecord<Cargo>(v, QStringLiteral("cargo"), inboundCargoFields());
}

boost::json::object Cargo::toJson() const
{
    return records::writeRecord(*this, inboundCargoFields());
}

} // namespace inbound_task_list

} // namespace yard

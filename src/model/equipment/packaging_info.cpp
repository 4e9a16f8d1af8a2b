/*
 * Reads and writes a packaging record through a field table built at compile time. One entry
 * depends on the reading, the weight, which takes either the plain field rule or the lenient
 * reader; the other keys stay the same.
 */
#include "model/equipment/packaging_info.h"

#include "model/record_fields.h"

#include <cmath>

namespace yard::equipment_records {

namespace {

// The packaging weight from any JSON number, or a text holding one, as a
// real number; anything else is no weight.
std::optional<JsonNumber> lenientWeight(const boost::json::object &o, std::string_view key)
{
    const auto it = o.find(key);
    if (it == o.end())
        return std::nullopt;
    // A number is settled here: an integer 12 becomes the real 12.0, and a value that is not
    // finite gives no weight.
    if (auto n = JsonNumber::from(it->value()))
        return n->isFinite() ? std::optional(JsonNumber::real(n->toDouble())) : std::nullopt;
    if (it->value().is_string()) {
        bool ok = false;
        const double d = json::fromStd(it->value().get_string()).trimmed().toDouble(&ok);
        if (ok && std::isfinite(d))
            return JsonNumber::real(d);
    }
    return std::nullopt;
}

template <typename R>
constexpr auto packagingFields()
{
    using P = PackagingInfo<R>;
    // `if constexpr` lets the two branches return entries of different types.
    constexpr auto weight = [] {
        if constexpr (R::lenientPackagingWeight)
            return records::custom("packagingWeight", &P::packagingWeight, &lenientWeight,
                                   [](const std::optional<JsonNumber> &v) { return json::toValue(v); });
        else
            return records::field("packagingWeight", &P::packagingWeight);
    }();
    // The list is split around the weight to keep its place between type and capacity.
    return records::table(YARD_FIELDS(P, packagingOwner, packagingType), weight,
                          YARD_FIELDS(P, packagingCapacity, weightUnit, isFromInventory, packagingId,
                                      packagingMaterial, width, length, height, sizeUnit, packagingColor));
}

} // namespace

template <typename R>
PackagingInfo<R> PackagingInfo<R>::fromJson(const boost::json::value &v)
{
    return records::readRecord<PackagingInfo>(v, R::names.packaging, packagingFields<R>());
}

template <typename R>
boost::json::object PackagingInfo<R>::toJson() const
{
    return records::writeRecord(*this, packagingFields<R>());
}

template struct PackagingInfo<reading::Dashboard>;
template struct PackagingInfo<reading::LoadingInstruction>;

} // namespace yard::equipment_records

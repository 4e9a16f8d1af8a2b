/*
 * Converts unit notes from and to JSON, with one field table shared by both directions.
 */
#include "model/equipment/equipment_note.h"

#include "model/record_fields.h"

namespace yard::equipment_records {

namespace {

// The table doesn't vary with the reading; `R` is needed for the record type, and the reading's
// name for a note is passed in fromJson.
template <typename R>
constexpr auto noteFields()
{
    using N = EquipmentNote<R>;
    return YARD_FIELDS(N, note, createdBy, createdDate);
}

} // namespace

template <typename R>
EquipmentNote<R> EquipmentNote<R>::fromJson(const boost::json::value &v)
{
    return records::readRecord<EquipmentNote>(v, R::names.note, noteFields<R>());
}

template <typename R>
boost::json::object EquipmentNote<R>::toJson() const
{
    return records::writeRecord(*this, noteFields<R>());
}

template struct EquipmentNote<reading::Gate>;
template struct EquipmentNote<reading::Yard>;

} // namespace yard::equipment_records

/*
 * Declares the note record that a unit's equipmentNotes list holds, one type for each reading.
 */
#pragma once

#include "model/equipment/readings.h"

namespace yard::equipment_records {

// A note kept on a unit.
template <typename Reading>
struct EquipmentNote
{
    std::optional<QString> note;
    std::optional<QString> createdBy;
    std::optional<QDateTime> createdDate;

    static EquipmentNote fromJson(const boost::json::value &v);
    boost::json::object toJson() const;
    // Notes of different readings are unrelated types, so only notes of the same reading compare.
    friend bool operator==(const EquipmentNote &, const EquipmentNote &) = default;
};

extern template struct EquipmentNote<reading::Gate>;
extern template struct EquipmentNote<reading::Yard>;

} // namespace yard::equipment_records

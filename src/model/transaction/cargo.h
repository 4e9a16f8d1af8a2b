#pragma once

// One cargo carried by a piece of equipment, as the equipment offered for
// assignment and the inbound task list read it (model/equipment/): the same
// keys in the same order; the inbound row keeps its amounts as real numbers,
// its loose values null when absent, and adds the cargo's id last.

#include "model/equipment/cargo.h"

namespace yard {

namespace equipement_model {

// One cargo of an equipment offered for assignment.
using Cargo = equipment_records::Cargo<equipment_records::reading::Assignment>;

} // namespace equipement_model

namespace inbound_task_list {

// One cargo carried by an inbound row.
using Cargo = equipment_records::Cargo<equipment_records::reading::InboundTasks>;

} // namespace inbound_task_list

} // namespace yard

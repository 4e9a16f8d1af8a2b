#pragma once

#include "controller/sidebar/sidebar_controller.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

namespace yard {

// Jumps that start on a screen of another section and end in the Yard
// section. They sit apart from the yard's controller, so that what links it
// does not take in the shell's screens with it.
namespace section_jumps {

// To a container's yard record: the Yard section selects it (reloading its
// inventory with the number as the EQ # search); once it is selected, runs
// `leaving` (the asking screen lets go of what it shows) and, when the
// operator is still where the jump was asked, pushes `record`. True once
// the record is pushed.
QCoro::Task<bool> toYardRecord(QString number, std::function<void()> leaving, SidebarController::ScreenFactory record);

// To the Yard section's "Booking/Ref #" search: puts `bookingNumber` in it,
// runs that search and shows the Yard section.
void toYardBookingSearch(const QString &bookingNumber);

} // namespace section_jumps
} // namespace yard

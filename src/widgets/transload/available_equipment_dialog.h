#pragma once

#include <QPointer>

namespace yard {

class OverlayDialog;

// The "All available equipment" dialog, in which containers are assigned to
// the selected booking. For now it shows its title and a Close button; the
// grid, search and assignment come with the transload workspace.
QPointer<OverlayDialog> showAllAvailableEquipement();

} // namespace yard

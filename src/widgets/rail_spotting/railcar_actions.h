#pragma once

#include "model/schedule/rail_spotting.h"
#include "model/sites.h"

#include <QPointer>

namespace yard {

class OverlayDialog;

// The dialogs of the railcar actions on the track grid. The confirmations
// close, then start the controller's action with the chosen date and time;
// the controller opens and closes the progress dialogs through the hooks
// installRailcarActionUi() gives it.
namespace railcar_actions {

// Gives the rail-spotting controller its dialogs (once; again is harmless).
void installRailcarActionUi();

QPointer<OverlayDialog> showIndividualReleaseConfirmation(const rail_spotting::Datum &railcar);
QPointer<OverlayDialog> showIndividualOutgateConfirmation(const rail_spotting::Datum &railcar);
QPointer<OverlayDialog> showReleaseConfirmation(const sites::TrackConfig &track);
QPointer<OverlayDialog> showOutgateAllConfirmation(const sites::TrackConfig &track);
// "Place Equipment on Hold": the server's hold reasons as chips, loaded
// anew; "Save" (enabled once a reason is chosen) closes it, opens "Placing
// on hold..." and sends the hold.
QPointer<OverlayDialog> showHoldDialog(const rail_spotting::Datum &railcar);

} // namespace railcar_actions
} // namespace yard

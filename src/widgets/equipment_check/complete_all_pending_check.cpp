#include "widgets/equipment_check/complete_all_pending_check.h"

#include "widgets/overlays/title_only_dialog.h"

namespace yard {

QPointer<OverlayDialog> completeAllPendingInspection(bool forLoadingInstruction, PendingInspectionTarget target)
{
    Q_UNUSED(forLoadingInstruction);
    Q_UNUSED(target);
    return openTitleOnlyDialog(QStringLiteral("completePendingCheck"), QStringLiteral("Complete pending inspection"));
}

} // namespace yard

#include "widgets/transload/available_equipment_dialog.h"

#include "widgets/overlays/title_only_dialog.h"

namespace yard {

QPointer<OverlayDialog> showAllAvailableEquipement()
{
    return openTitleOnlyDialog(QStringLiteral("availableEquipment"), QStringLiteral("All available equipment"));
}

} // namespace yard

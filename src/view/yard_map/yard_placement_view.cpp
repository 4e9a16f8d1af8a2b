#include "view/yard_map/yard_placement_view.h"

namespace yard {

YardPlacementView::YardPlacementView(QWidget *parent)
    : SectionPlaceholder(QStringLiteral("Yard Placement"), parent)
{
    setObjectName(QStringLiteral("yardPlacementView"));
}

} // namespace yard

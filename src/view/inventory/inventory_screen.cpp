#include "view/inventory/inventory_screen.h"

namespace yard {

InventoryScreen::InventoryScreen(QWidget *parent)
    : SectionPlaceholder(QStringLiteral("Inventory"), parent)
{
    setObjectName(QStringLiteral("inventoryScreen"));
}

} // namespace yard

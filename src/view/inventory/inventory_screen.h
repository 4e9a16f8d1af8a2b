#pragma once

#include "widgets/sidebar/section_placeholder.h"

namespace yard {

// The Inventory section.
class InventoryScreen : public SectionPlaceholder
{
    Q_OBJECT
public:
    explicit InventoryScreen(QWidget *parent = nullptr);
};

} // namespace yard

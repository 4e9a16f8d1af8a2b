#pragma once

#include "widgets/sidebar/section_placeholder.h"

namespace yard {

// The Yard Placement section.
class YardPlacementView : public SectionPlaceholder
{
    Q_OBJECT
public:
    explicit YardPlacementView(QWidget *parent = nullptr);
};

} // namespace yard

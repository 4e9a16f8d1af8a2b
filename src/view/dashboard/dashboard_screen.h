#pragma once

#include "widgets/sidebar/section_placeholder.h"

namespace yard {

// The Dashboard section.
class DashboardScreen : public SectionPlaceholder
{
    Q_OBJECT
public:
    explicit DashboardScreen(QWidget *parent = nullptr);
};

} // namespace yard

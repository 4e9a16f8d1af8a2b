#pragma once

#include "widgets/sidebar/section_placeholder.h"

namespace yard {

// The Schedule section.
class ScheduleView : public SectionPlaceholder
{
    Q_OBJECT
public:
    explicit ScheduleView(QWidget *parent = nullptr);
};

} // namespace yard

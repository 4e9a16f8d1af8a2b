#pragma once

#include "widgets/sidebar/section_placeholder.h"

namespace yard {

// The Task List section.
class TaskList : public SectionPlaceholder
{
    Q_OBJECT
public:
    explicit TaskList(QWidget *parent = nullptr);
};

} // namespace yard

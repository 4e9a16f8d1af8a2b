#pragma once

#include "widgets/sidebar/section_placeholder.h"

namespace yard {

// The Yard section.
class YardView : public SectionPlaceholder
{
    Q_OBJECT
public:
    explicit YardView(QWidget *parent = nullptr);
};

} // namespace yard

#pragma once

#include "widgets/sidebar/section_placeholder.h"

namespace yard {

// The Print & Label section.
class PrintHome : public SectionPlaceholder
{
    Q_OBJECT
public:
    explicit PrintHome(QWidget *parent = nullptr);
};

} // namespace yard

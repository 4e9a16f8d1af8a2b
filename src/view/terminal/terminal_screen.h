#pragma once

#include "widgets/sidebar/section_placeholder.h"

namespace yard {

// The Terminal Operations section.
class TerminalScreen : public SectionPlaceholder
{
    Q_OBJECT
public:
    explicit TerminalScreen(QWidget *parent = nullptr);
};

} // namespace yard

#pragma once

#include "widgets/sidebar/section_placeholder.h"

namespace yard {

// The Scan In/Out section.
class ScanInOut : public SectionPlaceholder
{
    Q_OBJECT
public:
    explicit ScanInOut(QWidget *parent = nullptr);
};

} // namespace yard

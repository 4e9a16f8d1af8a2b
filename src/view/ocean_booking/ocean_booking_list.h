#pragma once

#include "widgets/sidebar/section_placeholder.h"

namespace yard {

// The Planning section.
class OceanBookingList : public SectionPlaceholder
{
    Q_OBJECT
public:
    explicit OceanBookingList(QWidget *parent = nullptr);
};

} // namespace yard

#include "view/ocean_booking/ocean_booking_list.h"

namespace yard {

OceanBookingList::OceanBookingList(QWidget *parent)
    : SectionPlaceholder(QStringLiteral("Planning"), parent)
{
    setObjectName(QStringLiteral("oceanBookingList"));
}

} // namespace yard

/*
 * A placeholder section titled "Planning" under the object name "oceanBookingList".
 */
#include "view/planning/ocean_booking_list.h"

namespace yard {

OceanBookingList::OceanBookingList(QWidget *parent)
    : SectionPlaceholder(QStringLiteral("Planning"), parent)
{
    setObjectName(QStringLiteral("oceanBookingList"));
}

} // namespace yard

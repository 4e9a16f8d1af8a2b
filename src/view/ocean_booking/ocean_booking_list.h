#pragma once

#include <QWidget>

namespace yard {

class OceanBookingGrid;
class OceanBookingHeader;

// The Planning section: the booking header over the booking grid, in the
// white content panel. It holds nothing and loads nothing as it opens: the
// controller keeps the bookings, the searches and the plans.
// The grid is built in the turn after the screen (grid() is null until
// then).
class OceanBookingList : public QWidget
{
    Q_OBJECT
public:
    explicit OceanBookingList(QWidget *parent = nullptr);

    OceanBookingHeader *header() const { return m_header; }
    OceanBookingGrid *grid() const { return m_grid; }

private:
    OceanBookingHeader *m_header = nullptr;
    OceanBookingGrid *m_grid = nullptr;
};

} // namespace yard

/*
 * Puts the header at the top of the container's body at once and the grid under it one turn later.
 * Until then a stretch fills the space below, so the header keeps its place when the grid arrives.
 */
#include "view/ocean_booking/ocean_booking_list.h"

#include "utils/turn_queue.h"
#include "view/yard/yard_details.h"
#include "widgets/chrome/customized_app_bar.h"
#include "widgets/ocean_booking/ocean_booking_grid.h"
#include "widgets/ocean_booking/ocean_booking_header.h"

#include <QVBoxLayout>

namespace yard {

OceanBookingList::OceanBookingList(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("oceanBookingList"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *container = new RightSideContainer(this);
    outer->addWidget(container);
    QWidget *content = container->body();
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    m_header = new OceanBookingHeader(content);
    column->addWidget(m_header);
    column->addStretch(1);
    // The grid comes in a turn of its own: the tap that opens the section
    // builds only the header.
    nextTurn(this, [this, column, content] {
        // The last item is the stretch; it goes first, or it would share the spare height with the
        // grid. takeAt hands over ownership, hence the delete.
        delete column->takeAt(column->count() - 1);
        m_grid = new OceanBookingGrid([](QWidget *parent) { return new YardDetails(parent); }, content);
        column->addWidget(m_grid, 1);
    });
}

} // namespace yard

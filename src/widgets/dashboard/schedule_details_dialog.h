#pragma once

#include "model/dashboard/schedule_list_dashboard.h"

#include <QPointer>

class QWidget;

namespace yard {

class OverlayDialog;

// The read-only details of one scheduled equipment: its header band, the
// equipment and requirement cards, cargo, dunnage, packaging and bookings.
// `windowWidth` chooses the wide or narrow layout.
QPointer<OverlayDialog> showTransloadDetails(const ScheduleListDashboard::Datum &item, int windowWidth,
                                             int windowHeight);
// The card the dialog shows, for the dialog and for tests.
QWidget *buildTransloadDetails(const ScheduleListDashboard::Datum &item, bool wide, std::function<void()> onClose);

} // namespace yard

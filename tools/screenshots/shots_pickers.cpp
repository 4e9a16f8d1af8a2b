// The shared pickers over the home screen: the inspection's month (the days
// after today faint) and its time step, the cleaning log's time step, and
// the two choosers of a picture's source.

#include "shots.h"

#include "utils/clock.h"
#include "widgets/equipment_check/check_dialog_parts.h"
#include "widgets/fields/check_widgets.h"
#include "widgets/transload/cleaning_log_dialog.h"

#include <QDateTime>

namespace yard::screenshots {

namespace {

void showHomeQuiet()
{
    openShell();
    settle(200);
    closeOverlays();
}

const RegisterShots YARD_SHOTS_REGISTRATION({
    {QStringLiteral("pickers_inspection_date"),
     [] {
         showHomeQuiet();
         (new InspectionDatePicker)->open();
         settle(300);
     }},
    {QStringLiteral("pickers_inspection_time"),
     [] {
         showHomeQuiet();
         auto *picker = new InspectionDatePicker;
         picker->open();
         settle(200);
         picker->acceptDate();
         settle(300);
     }},
    {QStringLiteral("pickers_cleaning_log_time"),
     [] {
         showHomeQuiet();
         auto *picker = new CleaningLogTimePicker(Clock::now(), [](auto) {});
         picker->open();
         settle(200);
         picker->acceptDate();
         settle(300);
     }},
    {QStringLiteral("pickers_photo_source"),
     [] {
         showHomeQuiet();
         openPhotoSourceChooser([](const std::optional<QString> &) {});
         settle(300);
     }},
    {QStringLiteral("pickers_add_image"),
     [] {
         showHomeQuiet();
         openAddImageChooser();
         settle(300);
     }},
});

} // namespace

} // namespace yard::screenshots

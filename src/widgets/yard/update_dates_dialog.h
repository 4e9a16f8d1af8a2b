#pragma once

#include <QPointer>
#include <QString>

#include <optional>

namespace yard {

class OverlayDialog;

// The "Update Dates" dialog of one unit for `action` ("ARRIVE", "OUTGATE" or
// "RELEASE"). Returns at once; its opener learns nothing of the outcome.
// Until the dialog is built it opens a titled notice that says so.
QPointer<OverlayDialog> updateDates(QString action, QString equipmentId, QString equipmentNumber,
                                    QString equipmentType, std::optional<QString> equipmentStatus = std::nullopt);

} // namespace yard

#pragma once

#include <QDateTime>
#include <QString>

namespace yard {

// What the "Update Dates" dialog holds when its Save is pressed: the unit,
// the action it was opened with, the chosen local date and time and, for a
// railcar's arrival, the chosen yard track and the sequence as typed.
struct EquipmentDatesForm
{
    QString action;
    QString equipmentId;
    QString equipmentNumber;
    QString equipmentType;
    // The unit's status, shown by the release-as-empty confirmation; empty
    // when the opener gave none.
    QString equipmentStatus;
    // The yard the unit's record names; empty when the opener gave none.
    // The change goes with the current yard all the same.
    QString recordedYard;
    QDateTime chosenDate;
    // Fixed when the dialog opens: the track and sequence are asked for.
    bool railcarArrival = false;
    QString track;
    QString sequence;
};

} // namespace yard

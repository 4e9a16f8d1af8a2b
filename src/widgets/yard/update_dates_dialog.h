#pragma once

#include "model/yard/equipment_dates_form.h"
#include "widgets/equipment_check/check_dialog_parts.h"

#include <QDateTime>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class QLabel;
class QLineEdit;

namespace yard {

class AnimatedButton;

// "Update Dates - <action>": when a unit arrived at the current yard, was
// released or left by the gate. A railcar arriving at a yard other than
// QUAV is also put on a yard track at a sequence. Save runs
// YardController::saveEquipmentDates.
class UpdateDatesDialog : public CheckDialogCard
{
    Q_OBJECT
public:
    UpdateDatesDialog(EquipmentDatesForm unit, QWidget *parent = nullptr);

    // The form as Save sends it: the unit, the chosen date, track and
    // sequence.
    EquipmentDatesForm form() const;
    bool railcarArrival() const { return m_unit.railcarArrival; }
    QDateTime chosenDate() const { return m_chosen; }
    void setChosenDate(const QDateTime &chosen);
    // A tap on a track chip.
    void chooseTrack(const QString &name);
    QString chosenTrack() const { return m_track; }
    QLineEdit *sequenceField() const { return m_sequence; }
    // "This unit is recorded at <yard>", shown while the unit's recorded
    // yard is not the current one.
    QLabel *recordedYardNote() const { return m_recordedYard; }
    AnimatedButton *saveButton() const { return m_save; }

private:
    void rebuildTracks();

    EquipmentDatesForm m_unit;
    QDateTime m_chosen;
    QString m_track;
    QLabel *m_dateText = nullptr;
    QLabel *m_recordedYard = nullptr;
    QWidget *m_tracks = nullptr;
    QLineEdit *m_sequence = nullptr;
    AnimatedButton *m_save = nullptr;
};

// Opens the "Update Dates" dialog of one unit for `action` ("ARRIVE",
// "OUTGATE" or "RELEASE") and returns at once; its opener learns nothing of
// the outcome. The yard tracks load again at every opening. `equipmentStatus`
// is what the release-as-empty confirmation shows. `recordedYard`, the yard
// the unit's record names, is told beside the current yard while the two
// differ ("This unit is recorded at EASTPIER").
QPointer<OverlayDialog> updateDates(QString action, QString equipmentId, QString equipmentNumber,
                                    QString equipmentType, std::optional<QString> equipmentStatus = std::nullopt,
                                    std::optional<QString> recordedYard = std::nullopt);

} // namespace yard

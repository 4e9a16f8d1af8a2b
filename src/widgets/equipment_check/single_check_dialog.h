#pragma once

#include "utils/json.h"
#include "widgets/equipment_check/check_dialog_parts.h"

#include <QPointer>
#include <qcoro/qcorotask.h>
#include <QPropertyNotifier>
#include <QString>

#include <concepts>
#include <optional>

class QLineEdit;
class QPlainTextEdit;
class QRadioButton;

namespace yard {

// What an inspection dialog needs of the record it was opened for: the
// transload service (inbound jobs have one, yard records none) and the cargo
// type of its first cargo. Either is none when the record lacks it.
struct InspectedRecord
{
    std::optional<QString> transloadService;
    std::optional<QString> firstCargoType;

    // From a record as the server sent it; a field of another type is none.
    static InspectedRecord fromJson(const json::value &record);
};

// The facts of any record type that has `transloadService` and/or a `cargo`
// list whose entries have `cargoType` (optional texts or texts).
template <typename Record>
InspectedRecord inspectedRecordOf(const Record &record)
{
    InspectedRecord facts;
    if constexpr (requires { record.transloadService; }) {
        if constexpr (requires { record.transloadService.has_value(); }) {
            if (record.transloadService)
                facts.transloadService = QString(*record.transloadService);
        } else {
            facts.transloadService = QString(record.transloadService);
        }
    }
    if constexpr (requires { record.cargo; }) {
        auto readFirst = [&facts](const auto &list) {
            if (!list.empty()) {
                const auto &first = *list.begin();
                if constexpr (requires { first.cargoType.has_value(); }) {
                    if (first.cargoType)
                        facts.firstCargoType = QString(*first.cargoType);
                } else {
                    facts.firstCargoType = QString(first.cargoType);
                }
            }
        };
        if constexpr (requires { record.cargo.has_value(); }) {
            if (record.cargo)
                readFirst(*record.cargo);
        } else {
            readFirst(record.cargo);
        }
    }
    return facts;
}

// Whether an inspection of `inspectionType` needs a picture: always, except a
// loaded inbound equipment whose transload service or first cargo is "BLK".
bool inspectionNeedsPicture(const QString &inspectionType, const InspectedRecord &record);

// One inspection of one equipment: condition, crew, seals of a loaded inbound
// equipment, one picture and a comment.
class SingleInspectionDialog : public CheckDialogCard
{
    Q_OBJECT
public:
    SingleInspectionDialog(QString equipmentId, QString equipmentNumber, QString inspectionType,
                           InspectedRecord record, QWidget *parent = nullptr);

    bool pictureRequired() const;
    // Saves through the controller; true for a done save.
    QCoro::Task<bool> save();

private:
    QString m_equipmentId;
    QString m_equipmentNumber;
    QString m_inspectionType;
    InspectedRecord m_record;
    QRadioButton *m_good = nullptr;
    QRadioButton *m_damaged = nullptr;
    QPropertyNotifier m_condition;
};

// Opens the single inspection dialog and returns at once. The dialog starts
// with no picture, seal or comment and the inspection date at now; the crew
// and the condition stay from the previous dialog.
QPointer<OverlayDialog> doInspectionSingle(QString equipmentId, QString equipmentNumber, QString inspectionType,
                                           InspectedRecord record = {});

} // namespace yard

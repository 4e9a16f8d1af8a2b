#pragma once

#include "services/transload/cleaning_log_service.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

#include <qcoro/qcorotask.h>

namespace yard {

// The load about to run on the machine (the "To" load), each value as the
// selections give it (absent when they have none).
struct CleaningLogCharacteristics
{
    std::optional<QString> commodityName;
    std::optional<QString> grade;
    std::optional<QString> lotNumber;
    std::optional<QString> customerName;
    std::optional<QString> commoditySpecification;
    std::optional<QString> commodityType;
    std::optional<QString> transloadType;
    std::optional<QString> inboundEquipmentNumber;
    std::optional<QString> bookingNumber;
};

// The "From" fields of the dialog, as typed or filled.
struct CleaningLogFrom
{
    QString inboundEquipmentNumber;
    QString bookingNumber;
    QString commodityName;
    QString grade;
    std::optional<QString> commoditySpecification; // none: "N/A"/"Select"
    QString lotNumber;
    QString customerName;
};

// Everything the operator entered in the dialog.
struct CleaningLogForm
{
    bool endOfDay = false;
    CleaningLogFrom from;
    QString machine; // empty: none chosen
    QStringList employees;
    QDateTime start;
    QDateTime end;
};

namespace cleaning_log {

inline constexpr auto kBulk = "Bulk";
inline constexpr auto kNoMachineText = "Please select the machine (Bagger 1 or Bagger 2)";
inline constexpr auto kNoCrewText = "Please select the employee(s) who cleaned";
// How long a cleaning takes unless the operator says otherwise.
inline constexpr int kDefaultCleaningSeconds = 900;

// "ORGANIC", "IDENTITY PRESERVED", "NON-GLYPHOSATE".
QStringList commoditySpecifications();
// The entry of that list `text` names (trimmed, any letter case), as the list
// writes it; none for an absent, blank or unknown text.
std::optional<QString> matchSpecification(const std::optional<QString> &text);
// The booking numbers of a text separated by "," or ";", trimmed, empty
// pieces dropped; ["N/A"] when none is left.
QStringList bookingList(const std::optional<QString> &text);
// Whether the load runs on the bulk line ("BLK", any case and blanks).
bool isBulk(const CleaningLogCharacteristics &current);
// The machines to choose from: "Bulk" alone, or "Bagger 1" and "Bagger 2".
QStringList machinesFor(const CleaningLogCharacteristics &current);
// The From fields an end-of-day cleaning starts with: the current load's.
CleaningLogFrom fromCurrent(const CleaningLogCharacteristics &current);
// What changed between the two loads: the end-of-day change, the
// characteristics that differ (ignoring case and surrounding blanks), or
// the single "Manual" change when none does.
QList<CleaningLogChange> changes(bool endOfDay, const CleaningLogFrom &from, const CleaningLogCharacteristics &current);
// What stops a save (the popup's text), or none.
std::optional<QString> refusal(const CleaningLogForm &form);
// The log the form records.
CleaningLog build(const CleaningLogForm &form, const CleaningLogCharacteristics &current);
// Records the log the form describes, after the checks of refusal(): a
// refused form shows its popup and records nothing.
QCoro::Task<CleaningLogSaved> save(CleaningLogForm form, CleaningLogCharacteristics current);

} // namespace cleaning_log
} // namespace yard

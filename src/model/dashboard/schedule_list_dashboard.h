#pragma once

#include "model/equipment/cargo.h"
#include "model/equipment/transload_booking.h"
#include "utils/json_values.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace yard {

// The schedule of one day at the current yard, as the dashboard shows it.
// These records are the dashboard's own, not the same-named records of the
// task lists. Dates marked "as written" keep the wall time and zone the
// server wrote; a text that is no date fails the whole reply.
namespace ScheduleListDashboard {

// The equipment sub-records as the dashboard reads them (model/equipment/):
// every cargo figure a number, the booking's cut-off as written and its
// packaging.
using PackagingInfo = equipment_records::PackagingInfo<equipment_records::reading::Dashboard>;
using Cargo = equipment_records::Cargo<equipment_records::reading::Dashboard>;
using TransloadBooking = equipment_records::TransloadBooking<equipment_records::reading::Dashboard>;

struct Datum
{
    std::optional<QString> id;
    std::optional<QString> equipmentNumber;
    std::optional<QString> equipmentStatus;
    std::optional<QString> equipmentSize;
    std::optional<QString> line;
    std::optional<QString> equipmentType;
    std::optional<QDateTime> callDate;      // as written
    std::optional<QDateTime> availableDate; // as written
    std::optional<QString> tracingStatus;
    std::optional<QString> currentLocation;
    std::vector<Cargo> cargo;
    std::vector<TransloadBooking> transloadBookings;
    std::optional<JsonNumber> billedAmount;
    std::optional<QString> commodityType;
    std::optional<QString> transloadService;
    std::optional<QString> age;
    std::vector<boost::json::value> pictures;
    std::vector<boost::json::value> inspections;
    std::optional<QString> cargoCodes;
    std::optional<bool> isLabelRequired;
    std::optional<bool> isTaggingRequired;
    std::optional<PackagingInfo> packagingInfo;
    std::optional<std::vector<QString>> dunnage;

    bool labelRequired() const { return isLabelRequired.value_or(false); }
    bool taggingRequired() const { return isTaggingRequired.value_or(false); }

    static Datum fromJson(const boost::json::value &v);
    boost::json::object toJson() const;
};

} // namespace ScheduleListDashboard

struct ScheduleEquipmentDashboard
{
    std::optional<bool> success;
    std::optional<boost::json::value> errors;
    std::optional<boost::json::value> errorDetail;
    std::vector<QString> messages;
    std::optional<JsonNumber> totalCount;
    std::vector<ScheduleListDashboard::Datum> data;

    static ScheduleEquipmentDashboard fromJson(const boost::json::value &v);
    boost::json::object toJson() const;
};

} // namespace yard

#pragma once

#include "model/equipment/transload_booking.h"
#include "model/transaction/cargo.h"
#include "model/stored_picture.h"
#include "utils/json.h"

#include <QDateTime>
#include <QString>

#include <boost/json.hpp>

#include <optional>
#include <vector>

namespace yard {

// The records of the inbound task list and of the inbound print-job list
// (their rows keep them packed: model/task_list/inbound_row.h): inbound
// equipment (railcars and containers) with work on the selected day.
//
// Every member bears the name of its JSON key. Absent keys and nulls read as
// absent members; lists read as empty lists. "Any" members keep the JSON value
// exactly as it arrived (null when absent).
namespace inbound_task_list {

// A stored picture of an inbound row or of one of its inspections.
using Picture = StoredPicture;

// One inspection of an inbound row.
struct Inspection
{
    std::optional<QString> inspectionType;
    std::optional<QString> comment;
    std::optional<QString> inspectedBy;
    std::optional<QDateTime> inspectionDate;
    std::optional<Picture> inspectionPicture;
    std::optional<bool> physicalCondition;
    boost::json::value numeriorAndExterior; // the server spells the key this way
    boost::json::value dirt;
    boost::json::value odor;
    boost::json::value oil;
    boost::json::value insectOrRodent;
    boost::json::value dampness;
    boost::json::value light;
    boost::json::value generalCondition;
    boost::json::value bulkHeadInstalled;

    static Inspection fromJson(const boost::json::value &v);
    boost::json::object toJson() const;
    friend bool operator==(const Inspection &, const Inspection &) = default;
};

} // namespace inbound_task_list

// One transload booking that an inbound row serves (model/equipment/): no
// amount request, the required pictures and inspections a list as sent.
using TransloadBookingTaskListNested = equipment_records::TransloadBooking<equipment_records::reading::InboundTasks>;

// One piece of inbound equipment with work on the selected day.
struct InboundDatum
{
    std::optional<QString> id;
    std::optional<QString> equipmentNumber;
    std::optional<QString> equipmentStatus;
    std::optional<QString> equipmentType;
    std::optional<QString> equipmentSize;
    std::optional<QString> customer;
    boost::json::value inGateDate; // kept as sent, not read as a date
    std::optional<QDateTime> scheduleDate;
    std::optional<QDateTime> callDate;
    std::optional<QDateTime> releaseDate;
    std::optional<QString> tracingStatus;
    std::optional<QString> currentLocation;
    std::optional<QString> workFlow;
    std::vector<inbound_task_list::Cargo> cargo;
    std::vector<TransloadBookingTaskListNested> transloadBookings;
    std::optional<double> balance;
    // Required in a reply: a row without it fails. Absent only in the empty
    // record that stands for "no row selected".
    std::optional<double> billedAmount;
    std::optional<QString> commodityType;
    boost::json::array transloadServiceList;
    std::optional<QString> transloadService;
    std::optional<QString> age;
    std::vector<inbound_task_list::Picture> pictures;
    std::vector<QString> takenPictures;
    boost::json::array requiredPictures;
    std::vector<inbound_task_list::Inspection> inspections;
    boost::json::array pendingPictures;
    std::vector<QString> requiredInspections;
    // Not empty while the unit still needs its inspection.
    boost::json::array pendingInspections;

    static InboundDatum fromJson(const boost::json::value &v);
    boost::json::object toJson() const;

    // The same row with `releaseDate` set to `releaseTime`, made by writing the
    // row out, setting the key to the time's UTC text and reading it back.
    InboundDatum withReleaseDate(const QDateTime &releaseTime) const;

    // True for the empty record (nothing selected).
    // Compares with an empty record; in the .cpp, so that the units
    // that include this header do not build the comparison.
    bool isEmpty() const;
    friend bool operator==(const InboundDatum &, const InboundDatum &) = default;
};

} // namespace yard

#pragma once

#include "model/yard/yard_equipment.h"
#include "utils/json_values.h"
#include "utils/packed_json.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>
#include <tuple>
#include <vector>

namespace yard {

// One row of the yard inventory as its list keeps it: what the row's card
// shows and what finds the row again, read from the record, and the record
// itself kept as the JSON it came in, packed with the rest of its page
// (PackedRecordRow). A list of thousands of rows holds about a kilobyte and a
// half a row this way, where the records read into fields took about eight;
// record() reads the whole record back when the operator opens it.
//
// The row reads as strictly as its record: fromJson() reads the record
// (failing the whole reply as the record does), and toJson() writes the
// record.
struct YardEqRow : PackedRecordRow<YardEqRow, YardEqDatum>
{
    static constexpr auto kRecordName = "yard equipment";

    std::optional<QString> equipmentNumber;
    std::optional<QString> id;
    std::optional<QString> equipmentType;
    std::optional<QString> currentAssignmentType;
    std::optional<QString> lastBookingNumber;
    std::optional<QString> line;
    std::optional<QString> lastYardLocation;
    std::optional<QString> equipmentSize;
    std::optional<QString> equipmentStatus;
    std::optional<QString> age;
    std::optional<JsonNumber> maxWeight;
    std::optional<JsonNumber> tare;
    std::optional<QDateTime> lastDateIn;
    std::optional<QDateTime> lastModifiedDate;
    // Whether an inspection is pending.
    bool pendingInspection = false;
    // Of the current movement (none without one): the trucking company,
    // the driver's name when it is a text, and the movement's type.
    std::optional<QString> currentCompany;
    std::optional<QString> currentDriver;
    std::optional<QString> currentMovementType;

    // What the row shows.
    auto shown() const
    {
        return std::tie(equipmentNumber, id, equipmentType, currentAssignmentType, lastBookingNumber, line,
                        lastYardLocation, equipmentSize, equipmentStatus, age, maxWeight, tare, lastDateIn,
                        lastModifiedDate, pendingInspection, currentCompany, currentDriver, currentMovementType);
    }

private:
    friend PackedRecordRow;
    static YardEqRow read(const YardEqDatum &record, const boost::json::value &v);
};

// A page of the yard inventory. An empty page (as a first-page load starts
// with) has no rows and every other field absent. Its rows keep what their
// cards show and their records compressed (YardEqRow), since the list keeps
// every page the operator scrolled through.
struct YardEquipment
{
    std::optional<bool> success;
    std::optional<boost::json::value> errors;
    std::vector<QString> messages;
    std::optional<JsonNumber> totalCount;
    std::vector<YardEqRow> data;

    static YardEquipment fromJson(const boost::json::value &v);
    // The same, `v` being the reply read from `text`: the rows' records are
    // packed as the text has them, not written out again.
    static YardEquipment fromReply(const boost::json::value &v, const QByteArray &text);
    boost::json::object toJson() const;
    friend bool operator==(const YardEquipment &, const YardEquipment &) = default;
};

} // namespace yard

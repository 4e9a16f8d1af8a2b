#pragma once

#include "model/task_list/inbound_task_model.h"
#include "utils/packed_json.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <tuple>
#include <vector>

namespace yard {

// One row of the inbound task list (and of the inbound print-job list) as
// the list keeps it: what the row's cards show and what a tap on a card
// looks at first, read from the record, and the record itself kept as the
// JSON it came in, packed with the rest of its page (PackedRecordRow).
// record() reads the whole record back when the operator opens the row.
struct InboundRow : PackedRecordRow<InboundRow, InboundDatum>
{
    static constexpr auto kRecordName = "inbound task";

    // What the cards show of one cargo: its lot and its figures.
    struct Cargo
    {
        std::optional<QString> lotNumber;
        std::optional<double> cargoAmount;
        std::optional<double> cargoWeight;

        friend bool operator==(const Cargo &, const Cargo &) = default;
    };

    std::optional<QString> id;
    std::optional<QString> equipmentNumber;
    std::optional<QString> equipmentStatus;
    std::optional<QString> customer;
    std::optional<QString> currentLocation;
    std::optional<QString> commodityType;
    std::optional<QString> transloadService;
    std::vector<Cargo> cargo;
    // Whether the unit still needs its inspection.
    bool pendingInspection = false;

    // What the row shows.
    auto shown() const
    {
        return std::tie(id, equipmentNumber, equipmentStatus, customer, currentLocation, commodityType,
                        transloadService, cargo, pendingInspection);
    }

private:
    friend PackedRecordRow;
    static InboundRow read(const InboundDatum &record, const boost::json::value &v);
};

// The reply of the inbound task list request. Its rows keep what their
// cards show and their records packed (InboundRow), since the list keeps
// every page the operator scrolled through.
struct InboundTaskModel
{
    std::optional<bool> success;
    boost::json::value errors;
    std::vector<QString> messages;
    std::optional<JsonNumber> totalCount;
    std::vector<InboundRow> data;

    static InboundTaskModel fromJson(const boost::json::value &v);
    // The same, `v` being the reply read from `text`: the rows' records are
    // packed as the text has them, not written out again.
    static InboundTaskModel fromReply(const boost::json::value &v, const QByteArray &text);
    boost::json::object toJson() const;
    friend bool operator==(const InboundTaskModel &, const InboundTaskModel &) = default;
};

} // namespace yard

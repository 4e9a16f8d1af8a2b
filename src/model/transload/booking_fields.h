#pragma once

// One booking row. The booking fetch and the transload order's booking list
// send the same keys in the same order; their records differ only in how the
// counts are kept (any number, or a whole number), which `Count` decides.

#include "model/container_size.h"
#include "utils/json_values.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace yard {

template <typename Count>
struct BookingRecord
{
    std::optional<QString> id;
    std::optional<QString> bookingId;
    std::optional<QString> bookingNumber;
    std::optional<QString> customer;
    std::optional<bool> isFlexContainer;
    std::optional<QString> shippingLine;
    std::optional<Count> priority;
    std::optional<QString> forwarder;
    std::optional<QString> bookingType;
    std::vector<booking_model::ContainerSize> containerSizes;
    std::optional<QString> vesselName;
    std::optional<QString> voyageNumber;
    std::optional<QDateTime> documentCutOffDate;
    std::optional<QDateTime> latestReceivingDate;
    std::optional<QString> terminalName;
    std::optional<QString> destination;
    std::optional<QString> status;
    std::optional<Count> quantityOfContainerRequested;
    std::optional<Count> quantityOfContainerAssigned;
    std::optional<Count> loadedContainersAmount;

    // Read and written through the field table in booking_fields.cpp, which
    // compiles them once for both kinds of count.
    static BookingRecord fromJson(const boost::json::value &v);
    boost::json::object toJson() const;

    // The empty selection: id "".
    static BookingRecord empty()
    {
        BookingRecord b;
        b.id = QString();
        return b;
    }
    bool isSelected() const { return id && !id->isEmpty(); }
    friend bool operator==(const BookingRecord &, const BookingRecord &) = default;
};

extern template struct BookingRecord<JsonNumber>;
extern template struct BookingRecord<qint64>;

} // namespace yard

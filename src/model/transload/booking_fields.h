#pragma once

// One booking row. The booking fetch and the transload order's booking list
// send the same keys in the same order; their records differ only in how the
// counts are kept (any number, or a whole number), which `Count` decides.

#include "model/container_size.h"
#include "model/record_fields.h"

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

    static constexpr auto fields()
    {
        using B = BookingRecord;
        return YARD_FIELDS(B, id, bookingId, bookingNumber, customer, isFlexContainer, shippingLine, priority,
            forwarder, bookingType, containerSizes, vesselName, voyageNumber, documentCutOffDate,
            latestReceivingDate, terminalName, destination, status, quantityOfContainerRequested,
            quantityOfContainerAssigned, loadedContainersAmount);
    }

    static BookingRecord fromJson(const boost::json::value &v)
    {
        return records::readRecord<BookingRecord>(v, QStringLiteral("data"), fields());
    }
    boost::json::object toJson() const { return records::writeRecord(*this, fields()); }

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

} // namespace yard

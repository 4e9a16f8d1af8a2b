/*
 * Carries bookings between JSON and the program as plain value records. BookingModel is the reply
 * envelope and owns its Bookings in `data`, so copyWith can swap the list while the rest of the
 * envelope stays. Single values are optional, which lets an absent value stay apart from an empty
 * text or a zero.
 */
#pragma once

#include "model/container_size.h"
#include "utils/json.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace yard {

// One booking of a transload order.
struct Bookings
{
    std::optional<QString> id;
    std::optional<QString> bookingId;
    std::optional<QString> bookingNumber;
    std::optional<QString> customer;
    std::optional<bool> isFlexContainer;
    std::optional<QString> shippingLine;
    std::optional<JsonNumber> priority;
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
    std::optional<JsonNumber> quantityOfContainerRequested;
    std::optional<JsonNumber> quantityOfContainerAssigned;
    std::optional<JsonNumber> loadedContainersAmount;

    static Bookings fromJson(const boost::json::value &v);
    boost::json::object toJson() const;
    // The empty selection: id "".
    static Bookings empty();
    // An absent id and the empty id of empty() both count as not selected, while an id "B1" counts
    // as selected. `id` is tested first because dereferencing an empty optional is undefined.
    bool isSelected() const { return id && !id->isEmpty(); }
    // Compares field by field: the same id with another status is unequal. Compare `id` to ask for
    // identity.
    friend bool operator==(const Bookings &, const Bookings &) = default;
};

// The reply of the booking fetch.
struct BookingModel
{
    std::optional<bool> success;
    std::optional<boost::json::value> errors;
    std::vector<QString> messages;
    std::optional<JsonNumber> totalCount;
    std::vector<Bookings> data;

    static BookingModel fromJson(const boost::json::value &v);
    boost::json::object toJson() const;
    // The same envelope holding `newData`.
    BookingModel copyWith(std::vector<Bookings> newData) const;
    // Whether a booking with this non-empty id is in the list.
    bool holdsId(const QString &id) const;
    friend bool operator==(const BookingModel &, const BookingModel &) = default;
};

} // namespace yard

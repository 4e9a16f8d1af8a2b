#pragma once

#include "utils/json_values.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

namespace yard {

// The ocean booking list reply and the records inside it. Every key may be
// absent (none; lists empty). Texts, numbers (kept with their kind) and
// booleans must have their JSON type, or the whole reply fails naming the
// key; dates are texts the server writes in UTC, held as local time, and a
// text that is no date reads as none; values kept "as sent" are not checked.
// Each record writes back every key in its reading order, none as null.
namespace ocean_booking {

// The vessel voyage a booking sails on.
struct VesselVoyage
{
    std::optional<QString> vesselName;
    std::optional<QString> number;
    std::optional<QString> terminalName;
    std::optional<QString> terminalCode;
    std::optional<QString> terminalAddress;
    std::optional<QString> portOfLoadPortCity;
    std::optional<QString> portOfLoadPortCountry;
    std::optional<QString> shippingLineCode;
    std::optional<QString> shippingServiceCode;
    std::optional<QDateTime> actualTimeOfArrival;
    std::optional<boost::json::value> actualTimeOfDeparture; // as sent
    std::optional<QDateTime> earliestReceivingDate;
    std::optional<QDateTime> estimatedTimeOfArrival;
    std::optional<QDateTime> estimatedTimeOfDeparture;
    std::optional<QDateTime> latestReceivingDate;
    std::optional<QString> status;

    static VesselVoyage fromJson(const boost::json::value &v);
    boost::json::object toJson() const;
    friend bool operator==(const VesselVoyage &, const VesselVoyage &) = default;
};

// The rail ramp's receiving window.
struct RampSchedule
{
    std::optional<QString> rail;
    std::optional<QString> timeZone;
    std::optional<QDateTime> rampEarliestReceivingDateERD;
    std::optional<QDateTime> rampLatestReceivingDateLRD;

    static RampSchedule fromJson(const boost::json::value &v);
    boost::json::object toJson() const;
    friend bool operator==(const RampSchedule &, const RampSchedule &) = default;
};

// One leg of the booking's route.
struct ShippingRoute
{
    std::optional<QString> modeOfTransport;
    std::optional<QString> nameandCode;
    std::optional<QString> carrier;
    std::optional<QDateTime> estimatedTimeOfDeparture;
    std::optional<boost::json::value> actualTimeOfDeparture; // as sent
    std::optional<QString> fromRegionCityCode;
    std::optional<boost::json::value> estimatedTimeOfArrival; // as sent
    std::optional<boost::json::value> actualTimeOfArrival;    // as sent
    std::optional<QString> toRegionCityCode;
    std::optional<bool> isDefault;

    static ShippingRoute fromJson(const boost::json::value &v);
    boost::json::object toJson() const;
    friend bool operator==(const ShippingRoute &, const ShippingRoute &) = default;
};

// A size a transload order asks of the booking.
struct ContainerList
{
    std::optional<QString> code;
    std::optional<QString> name;
    std::optional<JsonNumber> quantityRequestedToOrder;

    static ContainerList fromJson(const boost::json::value &v);
    boost::json::object toJson() const;
    friend bool operator==(const ContainerList &, const ContainerList &) = default;
};

// A transload order that fills the booking.
struct TransloadOrder
{
    std::optional<QString> transloadOrderId;
    std::optional<QString> transloadOrderNumber;
    std::optional<JsonNumber> inboundQuantity;
    std::optional<JsonNumber> transactionsQuantity;
    std::optional<bool> isBookingInvoiced;
    std::vector<ContainerList> containerList;
    std::optional<JsonNumber> totalQuantityRequestedToOrder;

    static TransloadOrder fromJson(const boost::json::value &v);
    boost::json::object toJson() const;
    friend bool operator==(const TransloadOrder &, const TransloadOrder &) = default;
};

// A container assigned to the booking. Its number's key is spelled
// "equipmentnumber"; the order's id is written as the fourth key.
struct BookingEquipment
{
    std::optional<QString> equipmentId;
    std::optional<QString> equipmentnumber;
    std::optional<QString> transloadOrderNumber;
    std::optional<QString> sealNumber;
    std::optional<JsonNumber> netWeight;
    std::optional<JsonNumber> maxWeight;
    std::optional<JsonNumber> tareWeight;
    std::optional<QString> equipmentSize;
    std::optional<QString> equipmentStatus;
    std::optional<QString> pickupLocation;
    std::optional<QString> yardLocation;
    std::optional<QDateTime> inGateDate;
    std::optional<boost::json::value> outGateDate; // as sent
    std::optional<QString> carrierOut;
    std::optional<QString> truckNo;
    std::optional<QString> truckDriver;
    std::optional<boost::json::value> blockType; // as sent
    std::optional<QString> transloadOrderId;

    static BookingEquipment fromJson(const boost::json::value &v);
    boost::json::object toJson() const;
    friend bool operator==(const BookingEquipment &, const BookingEquipment &) = default;
};

struct OceanBookingNote
{
    std::optional<QString> note;
    std::optional<QString> createdBy;
    std::optional<QDateTime> createdAt;

    static OceanBookingNote fromJson(const boost::json::value &v);
    boost::json::object toJson() const;
    friend bool operator==(const OceanBookingNote &, const OceanBookingNote &) = default;
};

// A container size the booking asks for, with the quantities reserved and
// assigned so far.
struct ContainerSize
{
    std::optional<QString> code;
    std::optional<QString> name;
    std::optional<JsonNumber> quantityOfContainerRequested;
    std::optional<JsonNumber> quantityOfContainerReserved;
    std::optional<JsonNumber> quantityOfContainerAssigned;

    static ContainerSize fromJson(const boost::json::value &v);
    boost::json::object toJson() const;
    friend bool operator==(const ContainerSize &, const ContainerSize &) = default;
};

// One ocean booking (44 keys).
struct Datum
{
    std::optional<QString> forwarder;
    std::optional<bool> isForwarderOnly;
    std::optional<QString> customer;
    std::optional<boost::json::value> consignee;
    std::optional<QString> bookingNumber;
    std::optional<boost::json::value> forwarderReferenceNumber;
    std::optional<boost::json::value> shipperReferenceNumber;
    std::optional<bool> shouldHold;
    std::optional<bool> allowSplit;
    std::optional<bool> isFlexContainer;
    std::optional<QString> origin;
    std::optional<QString> portOfLoading;
    std::optional<boost::json::value> portOfDischarge;
    std::optional<QString> destination;
    std::optional<boost::json::value> etaDestination;
    std::optional<QString> shippingLineCode;
    std::optional<QDateTime> documentCutOffDate;
    std::optional<QDateTime> vgMffDate;
    std::vector<ContainerSize> containerSizes;
    std::optional<JsonNumber> totalQuantityRequested;
    std::optional<JsonNumber> totalQuantityAssigned;
    std::optional<JsonNumber> totalQuantityReserved;
    std::optional<JsonNumber> totalQuantityRemaining;
    std::optional<VesselVoyage> vesselVoyage;
    std::optional<RampSchedule> rampSchedule;
    std::vector<ShippingRoute> shippingRoutes;
    std::vector<TransloadOrder> transloadOrders;
    std::vector<BookingEquipment> bookingEquipment;
    std::vector<OceanBookingNote> oceanBookingNotes;
    std::optional<boost::json::value> freeTime;
    std::optional<JsonNumber> oceanbookingId;
    std::optional<boost::json::value> priority;
    std::optional<QString> status;
    std::optional<bool> isActive;
    std::optional<bool> isDummyBooking;
    std::optional<bool> isFFOrderAssigned;
    std::optional<boost::json::value> ffNumber;
    std::optional<bool> hasOrganicCommodity;
    std::optional<QString> id;
    std::optional<QString> createdBy;
    std::optional<bool> isSoftDeleted;
    std::optional<QDateTime> createdDate;
    std::optional<QString> lastModifiedBy;
    std::optional<QDateTime> lastModifiedDate;

    static Datum fromJson(const boost::json::value &v);
    boost::json::object toJson() const;
    friend bool operator==(const Datum &, const Datum &) = default;
};

} // namespace ocean_booking

} // namespace yard

/*
 * Reads and writes a transload booking through a field table put together from the reading's
 * choices: how the cut-off date is read, and whether the amount request and the packaging take
 * part. Both directions use that table, so a key left out for a reading is neither read nor
 * written.
 */
#include "model/equipment/transload_booking.h"

#include "model/record_fields.h"

namespace yard::equipment_records {

namespace {

template <typename R>
constexpr auto bookingFields()
{
    using B = TransloadBooking<R>;
    // The two branches yield entries of different types, so the choice has to be made at compile
    // time.
    constexpr auto cutOff = [] {
        if constexpr (R::cutOffAsWritten)
            return records::dateAsWritten("documentCutOffDate", &B::documentCutOffDate);
        else
            return records::field("documentCutOffDate", &B::documentCutOffDate);
    }();
    // `Dashboard` gets both optional groups at the end, `InboundTasks` gets neither, and `Gate`,
    // `Yard` and `Schedule` get the amount request alone.
    return records::table(
        YARD_FIELDS(B, transloadOrderId, transloadOrderNumber, bookingId, bookingNumber, bookingLine, customer,
                    customerReference, priority, shipper, transloadServiceList, commodityList, containerSizeList,
                    containerSizes, commodities, transloadServices, vesselName, voyageNumber, terminalCode,
                    assignmentType),
        cutOff,
        YARD_FIELDS(B, latestReceivingDate, totalEmpty, totalOutbound, totalOutstanding, totalLoaded, isLabelRequired,
                    isTaggingRequired, requiredPictures, requiredInspections),
        records::when<R::bookingAmountRequest>(YARD_FIELDS(B, amountRequest, amountRequestValue)),
        records::when<R::bookingPackaging>(YARD_FIELDS(B, packagingInfo)));
}

} // namespace

template <typename R>
TransloadBooking<R> TransloadBooking<R>::fromJson(const boost::json::value &v)
{
    return records::readRecord<TransloadBooking>(v, R::names.booking, bookingFields<R>());
}

template <typename R>
boost::json::object TransloadBooking<R>::toJson() const
{
    return records::writeRecord(*this, bookingFields<R>());
}

template struct TransloadBooking<reading::Gate>;
template struct TransloadBooking<reading::Yard>;
template struct TransloadBooking<reading::Schedule>;
template struct TransloadBooking<reading::Dashboard>;
template struct TransloadBooking<reading::InboundTasks>;

} // namespace yard::equipment_records

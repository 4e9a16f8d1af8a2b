#pragma once

#include "controller/load.h"
#include "controller/paged_list.h"
#include "controller/registry.h"
#include "controller/selected_refetch.h"
#include "model/ocean_booking/inbound_distribution_list.h"
#include "model/ocean_booking/ocean_booking.h"
#include "model/ocean_booking/ocean_booking_row.h"
#include "model/ocean_booking/transload_booking_inbound_equipment.h"
#include "services/ocean_booking/ocean_booking_service.h"

#include <QProperty>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

namespace yard {

// Everything the Planning section shows: the ocean bookings with their two
// searches, the booking open in the booking detail, the inbound
// distribution plans of the current yard with their filters, and the
// inbound equipment of one transload order. It lives for the run; its
// lists, searches and selection end at sign-out.
//
// Both lists are PagedLists of 21 rows. Their loads never fail to the
// caller: a failed page is shown (one popup) and logged, the list keeps the
// failure for its panel, and a failed next page is asked for again next
// time. A first-page load supersedes every load of its list still running.
class OceanBookingController : public Controller
{
    Q_OBJECT
public:
    YARD_CONTROLLER_LOOKUP(OceanBookingController)

    static constexpr int kPageSize = 21;
    static constexpr auto kAll = "ALL";

    OceanBookingController();

    // --- Ocean bookings ---------------------------------------------------
    // Its busy flag, page, end and searched flag are the list's own; its
    // search text is the "Booking #" field.
    PagedList<OceanBooking, OceanBookingController> oceanBookingList;
    QProperty<QString> &bookingNumberController = oceanBookingList.search;
    QProperty<QString> customerController;

    // The booking open in the booking detail.
    QProperty<std::optional<ocean_booking::Datum>> selectedOceanBooking;

    // Page 1 with both search texts (as typed), replacing the list; the
    // list empties at once.
    QCoro::Task<void> getOceanBookings();
    // The page after the last one read, appended; nothing while a load runs
    // or at the end.
    QCoro::Task<void> getMoreOceanBookings();
    QCoro::Task<void> refreshOceanBookings();
    // A change of either search field (its new text): both empty reload at
    // once; then page 1 reloads 500 ms after the last change when the text
    // is empty or has 3 characters or more, and counts as searched (so
    // emptying the last text reloads twice).
    void onSearchChangedOceanBookings(QString text);
    // Fetches the selected booking again by its number (a whole page, as the
    // server may match loosely) and replaces the selection with the row of
    // the same number (and id). Nothing is sent without a selected booking
    // number; a failure, a reply without that booking or another booking
    // selected meanwhile leaves the selection as it is. Of two re-fetches
    // running, the one asked last decides.
    QCoro::Task<void> refreshSelectedOceanBooking();

    // --- Distribution plans ------------------------------------------------
    // Plans sent to the current yard; the list reloads when the yard
    // changes. Its search text is the "Release #" field.
    PagedList<InboundDistributionList, OceanBookingController> distributionPlanList;
    QProperty<QString> &releaseNumberController = distributionPlanList.search;
    QProperty<QString> shippingLineController;
    QProperty<QString> selectedSize{QString::fromLatin1(kAll)};
    QProperty<QString> selectedReleaseType{QString::fromLatin1(kAll)};
    QProperty<QStringList> releaseTypes{
        QStringList{QStringLiteral("ALL"), QStringLiteral("IMPORT"), QStringLiteral("EXPORT"), QStringLiteral("REPO")}};

    QCoro::Task<void> getDistributionPlan();
    QCoro::Task<void> getMoreDistributionPlan();
    QCoro::Task<void> refreshDistributionPlan();
    // A change of "Release #" or "SS Line": as the booking search, with 2
    // characters instead of 3.
    void onSearchChangedDistributionPlan(QString text);
    // A choice of the size or release type filter reloads page 1 at once.
    void chooseSize(QString size);
    void chooseReleaseType(QString releaseType);
    // Empties both texts, sets both choices to "ALL" and reloads page 1.
    void clearDistributionPlanSearch();

    // --- Inbound equipment of one transload order -------------------------
    // Its busy flag is isLoadingInboundEquipment.
    Load<TransloadBookingInboundEquipment, OceanBookingController> inboundEquipment;

    // Empties the list and loads it for this booking and order; a failure
    // is shown, logged and kept as the list's failure.
    QCoro::Task<void> getInboundEquipmentByBookingNumber(QString bookingId, QString transloadOrderId);
    // Empties the list; a load still running is dropped.
    void clearTransloadBookingInboundEquipment();

    // --- Adding a container to a booking --------------------------------------
    // What "ADD CONTAINER" of a transload order's group does before the
    // available-equipment dialog opens: the transload workspace's selected
    // booking takes this booking's id, line and sizes, and its selected
    // instruction this order and outbound (fields changed in place). Without
    // an order id nothing changes and it answers false.
    bool selectForAddContainer(const ocean_booking::Datum &booking, std::optional<QString> transloadOrderId);

    // Starts the first page of both lists, without waiting.
    void loadLists();

    void onInit() override;
    void onClose() override;
    void resetForSignOut() override;

private:
    DistributionPlanFilter distributionFilter() const;
    // After containers were assigned: the list, then the open booking.
    QCoro::Task<void> refreshAfterAssignment();

    SelectedRefetch<ocean_booking::Datum>::Rules selectedBookingReads();

    SelectedRefetch<ocean_booking::Datum> m_selectedReads{selectedBookingReads()};
};

} // namespace yard

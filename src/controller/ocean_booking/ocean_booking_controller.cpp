/*
 * Serves planning with a paged list of ocean bookings, a paged list of distribution plans, the
 * open booking and the inbound equipment of a booking. The two lists call back into lambdas that
 * build each request's filter from the current search fields, so a field has to be set before a
 * load is started. An assigned container rereads the booking list and then the open booking, whose
 * reread follows the rules built in selectedBookingReads. Choosing a booking for a container
 * writes into the shared selection of LoadingInstructionController.
 */
#include "controller/ocean_booking/ocean_booking_controller.h"


#include "net/failure_report.h"
#include "net/service_error.h"
#include "controller/current_yard.h"
#include "controller/loading_instruction/loading_instruction_controller.h"
#include "controller/section_events.h"
#include "controller/section_failure.h"
#include "model/packed_page.h"
#include "utils/launch.h"
#include "utils/settle.h"
#include "utils/timings.h"

#include <QDebug>
#include <QPointer>

namespace yard {


namespace {

PagedListOptions bookingOptions(std::function<bool()> customerEmpty)
{
    PagedListOptions options;
    options.name = QStringLiteral("ocean bookings");
    options.path = QString::fromLatin1(OceanBookingService::kListPath);
    options.perPage = OceanBookingController::kPageSize;
    options.searchDelayMs = [] { return Timings::current().planningSearchDelayMs; };
    options.otherSearchesEmpty = std::move(customerEmpty);
    options.firstFailureLog = QStringLiteral("Error loading ocean bookings: ");
    options.moreFailureLog = QStringLiteral("Error loading more ocean bookings: ");
    return options;
}

PagedListOptions distributionOptions(std::function<bool()> shippingLineEmpty)
{
    PagedListOptions options;
    options.name = QStringLiteral("distribution plans");
    options.path = QString::fromLatin1(OceanBookingService::kDistributionPath);
    // The page call for this list passes no size, so the service's own constant is used here; the
    // booking list uses the controller's kPageSize both in its options and in its request.
    options.perPage = OceanBookingService::kPageSize;
    options.searchDelayMs = [] { return Timings::current().planningSearchDelayMs; };
    options.searchMinLength = 2;
    options.otherSearchesEmpty = std::move(shippingLineEmpty);
    options.firstFailureLog = QStringLiteral("Error loading distribution plan: ");
    options.moreFailureLog = QStringLiteral("Error loading more distribution plan: ");
    // The plans are those sent to the current yard.
    options.followsYard = true;
    return options;
}

} // namespace

// The lambdas capture this and read the search fields when called, not while the members are being
// built. Calling one during construction could read fields that do not exist yet.
OceanBookingController::OceanBookingController()
    : oceanBookingList(
          bookingOptions([this] { return customerController.value().isEmpty(); }),
          [this](int page) {
              OceanBookingFilter filter;
              filter.bookingNumber = bookingNumberController.value();
              filter.customer = customerController.value();
              // Every page asks for the same statuses, so the pages are
              // pages of one result.
              filter.status = QString::fromLatin1(OceanBookingService::kListStatuses);
              return OceanBookingService::getAllOceanBookingsPaginated(std::move(filter), page, kPageSize);
          },
          OceanBooking::empty())
    , distributionPlanList(
          distributionOptions([this] { return shippingLineController.value().isEmpty(); }),
          [this](int page) { return OceanBookingService::getAllDistributionPlanPaginated(distributionFilter(), page); },
          InboundDistributionList::empty())
    , inboundEquipment(TransloadBookingInboundEquipment{})
{
}

void OceanBookingController::onInit()
{
    // Containers assigned to a booking change the bookings' counts: the list,
    // then the open booking, are read again before the assignment's next
    // reload.
    SectionEvents::to().react(&SectionEvents::containersAssigned, this, [this] { return refreshAfterAssignment(); });
    // Planning left keeps the first page of its two lists: the operator
    // finds each at its first page when coming back.
    whenSectionLeft(QStringLiteral("Planning"), this, [this] {
        oceanBookingList.keepFirstPage();
        distributionPlanList.keepFirstPage();
    });
    loadLists();
}

QCoro::Task<void> OceanBookingController::refreshAfterAssignment()
{
    QPointer<OceanBookingController> self(this);
    auto list = getOceanBookings();
    co_await std::move(list);
    if (!self)
        co_return;
    auto open = refreshSelectedOceanBooking();
    co_await std::move(open);
}

void OceanBookingController::loadLists()
{
    launch(getOceanBookings(), QStringLiteral("load ocean bookings"));
    launch(getDistributionPlan(), QStringLiteral("load distribution plans"));
}

// Stops searches still waiting for their delay, so none of them starts a load after closing.
// Requests already sent are not cancelled here.
void OceanBookingController::onClose()
{
    oceanBookingList.searchTimer().stop();
    distributionPlanList.searchTimer().stop();
}

void OceanBookingController::resetForSignOut()
{
    oceanBookingList.reset();
    customerController = QString();
    m_selectedReads.drop();
    selectedOceanBooking = std::nullopt;
    distributionPlanList.reset();
    shippingLineController = QString();
    // Assigned directly, because chooseSize and chooseReleaseType would each launch a new load
    // during the sign-out.
    selectedSize = QString::fromLatin1(kAll);
    selectedReleaseType = QString::fromLatin1(kAll);
    clearTransloadBookingInboundEquipment();
}

// --- Ocean bookings -----------------------------------------------------------

QCoro::Task<void> OceanBookingController::getOceanBookings()
{
    auto load = oceanBookingList.loadFirst();
    co_await std::move(load);
}

QCoro::Task<void> OceanBookingController::getMoreOceanBookings()
{
    auto load = oceanBookingList.loadMore();
    co_await std::move(load);
}

QCoro::Task<void> OceanBookingController::refreshOceanBookings()
{
    auto load = oceanBookingList.loadFirst();
    co_await std::move(load);
}

void OceanBookingController::onSearchChangedOceanBookings(QString text)
{
    oceanBookingList.searchChanged(std::move(text));
}

// No coroutine of its own: it hands back the task that m_selectedReads makes, so the caller awaits
// that one directly.
QCoro::Task<void> OceanBookingController::refreshSelectedOceanBooking()
{
    return m_selectedReads.run();
}

// Describes the reread of the open booking step by step: open supplies it or nothing, fetch asks
// for rows with its number, find picks the matching row and replace stores it. Designated
// initialisers have to keep the order in which Rules declares its fields.
SelectedRefetch<ocean_booking::Datum>::Rules OceanBookingController::selectedBookingReads()
{
    using ocean_booking::Datum;
    return {
        .open = [this]() -> std::optional<Datum> {
            // Without a number there is nothing to search by, so such a booking counts as not
            // open. The return hands out a copy, which a later change of the selection cannot
            // alter.
            const std::optional<Datum> &selected = selectedOceanBooking.value();
            if (!selected || selected->bookingNumber.value_or(QString()).isEmpty())
                return std::nullopt;
            return selected;
        },
        .replace = [this](Datum row) { selectedOceanBooking = std::move(row); },
        .identity = {[](const Datum &row) { return row.id; }, [](const Datum &row) { return row.bookingNumber; }},
        // The server may match the number loosely and put longer numbers
        // first: a whole page is asked for.
        .fetch = [](Datum open) -> QCoro::Task<std::vector<Datum>> {
            // The lambda captures nothing and takes the booking by value, so the coroutine keeps
            // its own copy while it waits.
            OceanBookingFilter filter;
            filter.bookingNumber = open.bookingNumber.value_or(QString());
            auto call = OceanBookingService::getAllOceanBookingsPaginated(std::move(filter), 1, kPageSize);
            const OceanBooking reply = co_await std::move(call);
            co_return records::recordsOf<Datum>(reply.data, QStringLiteral("ocean booking"));
        },
        .what = QStringLiteral("the selected booking"),
        // Only the same booking replaces it: the same number, and the same
        // id when it has one.
        .find = [](const std::vector<Datum> &rows, const Datum &open) -> const Datum * {
            // With AB12 and id 7 open, a row AB123 is passed over, and so is AB12 with id 8; AB12
            // with id 7 is returned. Without an id the first row of that number wins. The pointer
            // leads into rows and is valid only as long as they are.
            for (const Datum &row : rows) {
                if (row.bookingNumber == open.bookingNumber && (!open.id || row.id == open.id))
                    return &row;
            }
            return nullptr;
        },
        .failed = [](const std::exception_ptr &failure) {
            qWarning().noquote() << "Error refreshing selected booking: " + scrubbedFailureText(failure);
        },
    };
}

// --- Distribution plans ---------------------------------------------------------

DistributionPlanFilter OceanBookingController::distributionFilter() const
{
    // Built anew at each call, so a page request carries the yard and filters of that moment. A
    // size or release type equal to kAll leaves its field as the filter was constructed.
    DistributionPlanFilter filter;
    filter.dropOffLocation = CurrentYard::value();
    filter.releaseNumber = releaseNumberController.value();
    filter.shippingLine = shippingLineController.value();
    if (selectedSize.value() != QLatin1String(kAll))
        filter.canSize = selectedSize.value();
    if (selectedReleaseType.value() != QLatin1String(kAll))
        filter.releaseType = selectedReleaseType.value();
    return filter;
}

QCoro::Task<void> OceanBookingController::getDistributionPlan()
{
    auto load = distributionPlanList.loadFirst();
    co_await std::move(load);
}

QCoro::Task<void> OceanBookingController::getMoreDistributionPlan()
{
    auto load = distributionPlanList.loadMore();
    co_await std::move(load);
}

QCoro::Task<void> OceanBookingController::refreshDistributionPlan()
{
    auto load = distributionPlanList.loadFirst();
    co_await std::move(load);
}

void OceanBookingController::onSearchChangedDistributionPlan(QString text)
{
    distributionPlanList.searchChanged(std::move(text));
}

// The property is set before the load because distributionFilter reads it from there; the other
// way round the request could still carry the old size.
void OceanBookingController::chooseSize(QString size)
{
    selectedSize = std::move(size);
    launch(getDistributionPlan(), QStringLiteral("filter distribution plans"));
}

void OceanBookingController::chooseReleaseType(QString releaseType)
{
    selectedReleaseType = std::move(releaseType);
    launch(getDistributionPlan(), QStringLiteral("filter distribution plans"));
}

// Clears all four fields first and then loads once. Going through chooseSize and chooseReleaseType
// would start a load for each.
void OceanBookingController::clearDistributionPlanSearch()
{
    releaseNumberController = QString();
    shippingLineController = QString();
    selectedSize = QString::fromLatin1(kAll);
    selectedReleaseType = QString::fromLatin1(kAll);
    launch(getDistributionPlan(), QStringLiteral("clear distribution plan filters"));
}

// --- Adding a container ----------------------------------------------------------

bool OceanBookingController::selectForAddContainer(const ocean_booking::Datum &booking,
                                                   std::optional<QString> transloadOrderId)
{
    // Without an order id nothing is touched and false is returned, so an earlier selection
    // survives a refused call.
    if (!transloadOrderId || transloadOrderId->isEmpty())
        return false;
    LoadingInstructionController &selection = LoadingInstructionController::to();
    // The shared booking is edited in place: id, shipping line and container sizes are
    // overwritten, and its other fields are not set here.
    selection.editSelectedBooking([&booking](Bookings &b) { b.id = booking.id; });
    selection.editSelectedLoadingInstruction([&transloadOrderId](LoadingInstructionDatum &d) {
        d.transloadOrderId = transloadOrderId;
        // The container goes out with the booking; it is no storage container.
        d.isIntoStorage = false;
    });
    selection.editSelectedBooking([&booking](Bookings &b) { b.shippingLine = booking.shippingLineCode; });
    qInfo().noquote() << "Selected Booking Shipping Line: " + booking.shippingLineCode.value_or(QString());
    selection.editSelectedBooking([&booking](Bookings &b) {
        // Emptied first, or the sizes of a previously chosen booking would remain ahead of these.
        b.containerSizes.clear();
        for (const ocean_booking::ContainerSize &size : booking.containerSizes) {
            // The two ContainerSize types are separate, so the fields are copied one by one.
            // Counts go over unchanged: 5 requested and 2 assigned stay 5 and 2, not 3 open.
            booking_model::ContainerSize asked;
            asked.code = size.code;
            asked.name = size.name;
            asked.quantityOfContainerRequested = size.quantityOfContainerRequested;
            asked.quantityOfContainerAssigned = size.quantityOfContainerAssigned;
            b.containerSizes.push_back(std::move(asked));
        }
    });
    return true;
}

// --- Inbound equipment ------------------------------------------------------------

QCoro::Task<void> OceanBookingController::getInboundEquipmentByBookingNumber(QString bookingId,
                                                                            QString transloadOrderId)
{
    QPointer<OceanBookingController> self(this);
    auto load = inboundEquipment.begin();
    inboundEquipment.set(TransloadBookingInboundEquipment{});
    auto call = settle(OceanBookingService::getInboundEquipmentByBookingNumber(std::move(bookingId),
                                                                               std::move(transloadOrderId)));
    Settled<TransloadBookingInboundEquipment> reply = co_await std::move(call);
    // The controller is tested before anything of it is used. A reply that no longer counts stores
    // neither data nor failure.
    if (!self || !load.current())
        co_return;
    if (reply.error) {
        inboundEquipment.setFailure(
            reportFailure(reply.error, QString::fromLatin1(OceanBookingService::kInboundPath),
                          QStringLiteral("Failed to load inbound equipment data")));
        qWarning().noquote() << "Error loading inbound equipment: " + scrubbedFailureText(reply.error);
        co_return;
    }
    inboundEquipment.set(std::move(*reply.value));
}

// Drops the running load before emptying the value, so that a reply still on its way does not
// count for the cleared state.
void OceanBookingController::clearTransloadBookingInboundEquipment()
{
    inboundEquipment.drop();
    inboundEquipment.set(TransloadBookingInboundEquipment{});
}

} // namespace yard

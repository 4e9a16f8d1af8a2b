// The transfers out of temporary storage and the booking search of the
// load-out screen.

#include "net/notices.h"
#include "controller/equipment_check/check_controller.h"
#include "controller/transload/inbound_transload_controller.h"
#include "controller/sidebar/sidebar_controller.h"
#include "controller/section_events.h"
#include "services/transload/transload_service.h"
#include "utils/json.h"

#include <QPointer>

namespace yard {

namespace {

// Shared by both transfers, which refuse to start without an inspector.
constexpr auto kNoEmployeeText = "Please select at least one employee for inspection.";

// The first selected crew member; none when no one is selected.
std::optional<CrewMemberRef> firstEmployee()
{
    InspectionController &inspection = InspectionController::to();
    const QStringList selected = inspection.selectedEmployees.value();
    if (selected.isEmpty())
        return std::nullopt;
    // The names may resolve to no crew member even when some are selected, and front() on an empty
    // list is undefined, hence the second test.
    const QList<CrewMemberRef> crew = inspection.employeeRefs(selected);
    if (crew.isEmpty())
        return std::nullopt;
    return crew.front();
}

// After a done transfer: its screen closes, when it is still the one shown,
// and the list it came from hears of it.
void finishTransfer(quint64 origin)
{
    SidebarController::to().popScreen(origin);
    Q_EMIT SectionEvents::to().storageUnitMoved();
}

} // namespace

// Sends nothing without an employee. The screen is closed before the result is returned, so a
// caller that resumes with true finds finishTransfer already run; an unsaved transfer leaves the
// screen open.
QCoro::Task<bool> InboundTransloadController::moveTemporaryToPermanentStorage(QString notes,
                                                                              QStringList temporaryTransactionIds,
                                                                              quint64 origin)
{
    if (!firstEmployee()) {
        notices::error(QString::fromLatin1(kNoEmployeeText));
        co_return false;
    }
    QPointer<InboundTransloadController> self(this);
    // The employee is read again for the request. Nothing suspends between the check above and
    // this read, so both see the same selection.
    auto call = TransloadService::moveTemporaryToPermanentStorage(temporaryTransactionIds, {firstEmployee(), notes});
    const bool saved = co_await std::move(call);
    // A destroyed controller only skips the follow-up; the caller still learns whether the
    // transfer was saved.
    if (saved && self)
        finishTransfer(origin);
    co_return saved;
}

// Runs the same course as moveTemporaryToPermanentStorage, with the booking, the outbound unit,
// its seals and its loaded flag added to the request. Employee and notes travel together as the
// last member.
QCoro::Task<bool> InboundTransloadController::saveTemporaryStorageToOutbound(QString bookingId,
                                                                            bool isOutboundEquipmentLoaded,
                                                                            QString notes, QString outboundEquipmentId,
                                                                            QStringList temporaryTransactionIds,
                                                                            QStringList sealNumbers, quint64 origin)
{
    if (!firstEmployee()) {
        notices::error(QString::fromLatin1(kNoEmployeeText));
        co_return false;
    }
    QPointer<InboundTransloadController> self(this);
    // The request is filled by position, so the order of these values must match the order of the
    // struct's members; swapping the two id texts would still compile.
    auto call = TransloadService::saveTemporaryStorageToOutbound(
        {temporaryTransactionIds, bookingId, outboundEquipmentId, sealNumbers, isOutboundEquipmentLoaded,
         {firstEmployee(), notes}});
    const bool saved = co_await std::move(call);
    if (saved && self)
        finishTransfer(origin);
    co_return saved;
}

// Not a coroutine itself: it hands on the task of bookingSearch. Whether the search counts as
// empty is read from bookingSearchField, not from `text`. The lambda copies the order id because
// the parameter is gone once this function returns.
QCoro::Task<void> InboundTransloadController::onSearchChangedBooking(QString text, QString transloadOrderId)
{
    return bookingSearch.changed(std::move(text), bookingSearchField.value().isEmpty(),
                                 [this, transloadOrderId] { return getTransloadBooking(transloadOrderId); });
}

} // namespace yard

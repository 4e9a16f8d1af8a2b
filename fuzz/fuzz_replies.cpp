// The back end's replies as the services read them: the first byte of the
// input picks a reader from the table below, the rest is the reply's JSON
// text. The table holds the replies of the Yard inventory, the gate's
// container look-up, the street turns, the schedule, the rail spotting, the
// dashboard, the inbound lists and the switch delivery, each equipment
// sub-record under every reading a reply gives it (model/equipment/), and
// the other sections' replies.
// A reader either reads the value or refuses it with a JSON error, nothing
// else; a record read writes itself back without failing.
#include "model/dashboard/called_not_assigned.h"
#include "model/dashboard/schedule_list_dashboard.h"
#include "model/dashboard/third_party_check.h"
#include "model/equipment_check/crew_model.h"
#include "model/inventory/inventory_alerts.h"
#include "model/loading_instruction/booking_model.h"
#include "model/loading_instruction/loading_instruction_model.h"
#include "model/ocean_booking/inbound_distribution_list.h"
#include "model/ocean_booking/ocean_booking.h"
#include "model/ocean_booking/ocean_booking_row.h"
#include "model/ocean_booking/transload_booking_inbound_equipment.h"
#include "model/profile/user.h"
#include "model/schedule/rail_spotting.h"
#include "model/schedule/schedule_equipment.h"
#include "model/schedule/switch_delivery.h"
#include "model/street_turn/street_turn_request.h"
#include "model/task_list/inbound_row.h"
#include "model/task_list/inbound_task_model.h"
#include "model/task_list/storage_model.h"
#include "model/task_list/temporary_storage.h"
#include "model/terminal/company_entry.h"
#include "model/terminal/container_details_data.h"
#include "model/terminal/moving_reference.h"
#include "model/transaction/add_transaction_model.h"
#include "model/transaction/cargo.h"
#include "model/transload/all_inbound_equipement_model.h"
#include "model/transload/all_transload_order.h"
#include "model/transload/data_summary_report.h"
#include "model/transload/equipement_model.h"
#include "model/transload/incomplete_pallet.h"
#include "model/transload/material_inventory.h"
#include "model/transload/outbound_equipment_model.h"
#include "model/transload/tranaload_transaction.h"
#include "model/transload/transload_booking.h"
#include "model/yard/yard_eq_row.h"
#include "model/yard/yard_equipment.h"
#include "model/yard/yard_move_in_transit.h"
#include "utils/json.h"

#include <QByteArray>

#include <boost/json.hpp>

#include <array>
#include <cstdint>
#include <cstdlib>

namespace {

using namespace yard;
namespace reading = equipment_records::reading;

using Read = void (*)(const boost::json::value &);

// Turns `value` into a Record, turns that back into JSON text and checks that the text parses.
// Record must offer a static `fromJson` and a `toJson`; the template has no other demand on it, so
// one body serves each record in the table that can be written back. Only `JsonParseError` counts
// as a refusal: another exception type passes through the catch, leaves the entry point and stops
// the run as a crash.
template <typename Record>
void readAndWrite(const boost::json::value &value)
{
    try {
        // A refusal throws here and skips the steps below, so nothing is written from a record
        // that was not read.
        const Record record = Record::fromJson(value);
        // The written text is not compared with the input. A record may leave out keys it does not
        // know or write a value in another form and still pass.
        const QByteArray written = json::serialize(record.toJson());
        // An abort is not an exception, so the catch below cannot take it for a refusal; the
        // process ends and the fuzzer keeps the input.
        if (!json::tryParse(written))
            std::abort();
    } catch (const JsonParseError &) {
    }
}

// Records that are only read, never written back.
template <typename Record>
void readOnly(const boost::json::value &value)
{
    // Same rule as in `readAndWrite`: a `JsonParseError` is an ordinary outcome, another exception
    // type ends the run.
    try {
        // The record is built in full and destroyed at the end of the block, so its destructor is
        // exercised as well; the cast to void only quiets the unused-variable warning.
        const Record record = Record::fromJson(value);
        (void)record;
    } catch (const JsonParseError &) {
    }
}

// Has the same signature as the templates so that it fits the table, but no catch: `nonEmptyOf`
// has to cope with whatever `data` holds, and even a `JsonParseError` from it would end the run.
void switchDeliveryRefusal(const boost::json::value &value)
{
    // Stays null when the reply is not an object or has no `data` key. So `[]` and `{}` both pass
    // null on, while `{"data":null}` passes a pointer to a JSON null.
    const boost::json::value *data = nullptr;
    // The kind is tested first because `get_object` does not check it and is undefined on another
    // kind. `if_contains` gives null for a missing key instead of throwing.
    if (value.is_object())
        data = value.get_object().if_contains("data");
    // `data` points into `value` and owns nothing, so it is good only while the caller's reply
    // lives.
    const std::vector<NonEmptyEquipment> railcars = SwitchDeliveryResult::nonEmptyOf(data);
    (void)railcars;
}

// New readers go at the end, so that the seeds keep their readers.
constexpr std::array kReaders = {
    // The replies.
    Read(&readAndWrite<YardEquipment>),                    // 0
    Read(&readAndWrite<ContainerDetailsData>),             // 1
    Read(&readAndWrite<StreetTurnPage>),                   // 2
    Read(&readAndWrite<ScheduleEquipment>),                // 3
    Read(&readAndWrite<RailSpotting>),                     // 4
    Read(&readAndWrite<ScheduleEquipmentDashboard>),       // 5
    Read(&readAndWrite<InboundTaskModel>),                 // 6
    Read(&readAndWrite<TransloadBookingInboundEquipment>), // 7
    Read(&readAndWrite<YardMoveInTransit>),                // 8
    Read(&readOnly<RailcarSpottingReport>),                // 9
    Read(&switchDeliveryRefusal),                          // 10
    // The sub-records, under each reading.
    Read(&readAndWrite<equipment_records::Cargo<reading::Gate>>),                     // 11
    Read(&readAndWrite<equipment_records::EquipmentNote<reading::Gate>>),             // 12
    Read(&readAndWrite<equipment_records::TransloadBooking<reading::Gate>>),          // 13
    Read(&readAndWrite<equipment_records::EquipmentTracking<reading::Gate>>),         // 14
    Read(&readAndWrite<equipment_records::Movement<reading::Gate>>),                  // 15
    Read(&readAndWrite<equipment_records::Cargo<reading::Yard>>),                     // 16
    Read(&readAndWrite<equipment_records::EquipmentNote<reading::Yard>>),             // 17
    Read(&readAndWrite<equipment_records::TransloadBooking<reading::Yard>>),          // 18
    Read(&readAndWrite<equipment_records::EquipmentTracking<reading::Yard>>),         // 19
    Read(&readAndWrite<equipment_records::Movement<reading::Yard>>),                  // 20
    Read(&readAndWrite<equipment_records::Cargo<reading::Schedule>>),                 // 21
    Read(&readAndWrite<equipment_records::TransloadBooking<reading::Schedule>>),      // 22
    Read(&readAndWrite<equipment_records::PackagingInfo<reading::Dashboard>>),        // 23
    Read(&readAndWrite<equipment_records::Cargo<reading::Dashboard>>),                // 24
    Read(&readAndWrite<equipment_records::TransloadBooking<reading::Dashboard>>),     // 25
    Read(&readAndWrite<equipment_records::Cargo<reading::InboundTasks>>),             // 26
    Read(&readAndWrite<equipment_records::TransloadBooking<reading::InboundTasks>>),  // 27
    Read(&readAndWrite<equipment_records::Cargo<reading::Assignment>>),               // 28
    Read(&readAndWrite<equipment_records::PackagingInfo<reading::LoadingInstruction>>), // 29
    Read(&readAndWrite<equipment_records::EquipmentTracking<reading::RailSpotting>>), // 30
    Read(&readAndWrite<equipment_records::EquipmentTracking<reading::InboundEquipment>>), // 31
    Read(&readAndWrite<StreetTurnRequest>),                                   // 32
    // The other replies.
    Read(&readAndWrite<User>),                                  // 33
    Read(&readAndWrite<AllInbound>),                            // 34
    Read(&readAndWrite<BookingModel>),                          // 35
    Read(&readAndWrite<CalledNotAssignedResponse>),             // 36
    Read(&readAndWrite<EquipementModel>),                       // 37
    Read(&readAndWrite<InboundDistributionList>),               // 38
    Read(&readAndWrite<LoadingInstructionModel>),               // 39
    Read(&readAndWrite<MaterialInventory>),                     // 40
    Read(&readAndWrite<MovingReference>),                       // 41
    Read(&readAndWrite<OceanBooking>),                          // 42
    Read(&readAndWrite<OutboundEquipementModel>),               // 43
    Read(&readAndWrite<PackagingInventoryAlerts>),              // 44
    Read(&readAndWrite<StorageModel>),                          // 45
    Read(&readAndWrite<TemporaryStorage>),                      // 46
    Read(&readAndWrite<ThirdPartyInspectionResponse>),          // 47
    Read(&readAndWrite<TransloadTransaction>),                  // 48
    Read(&readAndWrite<IncompletePallet>),                      // 49
    Read(&readOnly<AllTransloadOrder>),                         // 50
    Read(&readOnly<DataSummaryReport>),                         // 51
    Read(&readAndWrite<CrewModel>),                             // 52
    Read(&readAndWrite<CompanyEntry>),                          // 53
    Read(&readAndWrite<transload_booking::TransloadBooking>),   // 54
    Read(&readAndWrite<EmployeesListAddTransactionModel>),      // 55
};

} // namespace

// libFuzzer calls this many times in one process, so an input's outcome should depend on its bytes
// alone; nothing is kept here between calls.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // Without a first byte there is no reader to pick, and `data[0]` would read out of bounds. A
    // size of 1 goes on, with an empty text.
    if (size == 0)
        return 0;
    // The remainder keeps the index inside the table. With 56 entries, byte 10 picks entry 10,
    // byte 56 wraps to 0 and byte 255 picks 31 (255 - 4 * 56). Appending an entry changes the
    // divisor: bytes below the old count keep their reader, higher ones may move, as 56 would then
    // pick the new entry.
    const Read read = kReaders[data[0] % kReaders.size()];
    // Copies the bytes after the selector, as the fuzzer's buffer is read-only and carries no
    // terminating zero.
    const QByteArray text(reinterpret_cast<const char *>(data + 1), static_cast<qsizetype>(size - 1));
    // Text that does not parse stops here, so a reader sees only well-formed JSON, though not
    // necessarily an object. `reply` lives until the call returns, which keeps the reference
    // passed to the reader valid.
    if (const std::optional<boost::json::value> reply = json::tryParse(text))
        read(*reply);
    // Refused and unparsable inputs also return 0, which lets libFuzzer keep them in its corpus
    // when they reach new code.
    return 0;
}

#include "gate_data.h"

#include "ocean_booking_data.h"
#include "standin_server.h"

#include <boost/json/array.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace yard::standin {

namespace {

boost::json::value gateWeight(double value)
{
    if (std::trunc(value) == value)
        return std::int64_t(value);
    return value;
}

} // namespace

GateHooks &gateHooks()
{
    static GateHooks hooks;
    return hooks;
}

void ingateIntoInventory(OceanBookingStore &inventory, const GateMove &move)
{
    const QString yardName = move.toLocation.isEmpty() ? move.fromLocation : move.toLocation;
    if (move.equipmentNumber.isEmpty() || yardName.isEmpty())
        return;
    const bool known = std::any_of(inventory.yardUnits.cbegin(), inventory.yardUnits.cend(), [&](const auto &unit) {
        const boost::json::value *number = unit.if_contains("equipmentNumber");
        return number && number->is_string()
               && QString::fromUtf8(number->get_string().data(), qsizetype(number->get_string().size()))
                          .compare(move.equipmentNumber, Qt::CaseInsensitive) == 0;
    });
    ingateUnit(inventory, move.equipmentNumber, move.equipmentType.toUpper(), yardName, move.equipmentSize,
               move.equipmentStatus);
    // The unit stands first now; its card shows what the gate wrote.
    boost::json::object &unit = inventory.yardUnits.front();
    if (const boost::json::value *in = unit.if_contains("lastDateIn"))
        unit["lastModifiedDate"] = *in;
    // A unit new to the inventory has only what the gate knows of it, not
    // a sample's line and weights.
    if (!move.line.isEmpty())
        unit["line"] = toJsonString(move.line);
    else if (!known)
        unit["line"] = nullptr;
    if (move.tare)
        unit["tare"] = gateWeight(*move.tare);
    else if (!known)
        unit["tare"] = nullptr;
    if (move.maxWeight)
        unit["maxWeight"] = gateWeight(*move.maxWeight);
    else if (!known)
        unit["maxWeight"] = nullptr;
    // Its current movement is this gate-in.
    if (boost::json::value *movements = unit.if_contains("movements"); movements && movements->is_array()) {
        for (boost::json::value &entry : movements->get_array()) {
            boost::json::object *movement = entry.if_object();
            const boost::json::value *current = movement ? movement->if_contains("isCurrentMovement") : nullptr;
            if (!current || !current->is_bool() || !current->get_bool())
                continue;
            (*movement)["movementType"] = "INGATE";
            if (const boost::json::value *in = unit.if_contains("lastDateIn"))
                (*movement)["movementDate"] = *in;
            (*movement)["fromLocation"] =
                move.fromLocation.isEmpty() ? boost::json::value(nullptr) : boost::json::value(toJsonString(move.fromLocation));
            (*movement)["toLocation"] = toJsonString(yardName);
            (*movement)["transportationCompanyName"] =
                move.companyName.isEmpty() ? boost::json::value(nullptr) : boost::json::value(toJsonString(move.companyName));
            (*movement)["driverName"] =
                move.driverName.isEmpty() ? boost::json::value(nullptr) : boost::json::value(toJsonString(move.driverName));
            break;
        }
    }
    // The seal and reference the gate has, not the sample's.
    if (move.equipmentType.compare(QLatin1String("CONTAINER"), Qt::CaseInsensitive) == 0) {
        unit["currentSealNumber"] = toJsonString(move.seal);
        boost::json::array seals;
        if (!move.seal.isEmpty())
            seals.push_back(toJsonString(move.seal));
        unit["currentSealNumberList"] = std::move(seals);
        unit["lastReferenceNumber"] =
            move.reference.isEmpty() ? boost::json::value(nullptr) : boost::json::value(toJsonString(move.reference));
    }
}

GateHooks inventoryGateHooks(OceanBookingStore *inventory, std::function<void(const GateMove &move)> log)
{
    GateHooks hooks;
    hooks.ingate = [inventory, log](const GateMove &move) {
        if (log)
            log(move);
        if (inventory)
            ingateIntoInventory(*inventory, move);
    };
    hooks.outgate = [inventory, log](const GateMove &move) {
        if (log)
            log(move);
        if (inventory && !move.equipmentNumber.isEmpty())
            outgateUnit(*inventory, move.equipmentNumber);
    };
    return hooks;
}

GateStore seededGateStore()
{
    GateStore store;
    const GateContainer seeds[] = {
        {"gate-c1", "MSCU4410021", "MSC", "EMPTY", "40HC", "", "REL-MSC-1001", 30480, 3750, false, ""},
        {"gate-c2", "CMAU2230457", "CMA", "LOADED", "20SD", "SL40771", "REL-CMA-2001", 30480.0, 2200.5, false, "BCT"},
        {"gate-c3", "HLXU8801233", "HLC", "EMPTY", "40SD", "", "", 30480, 3800, true, ""},
        {"gate-c4", "MAEU6120984", "MAEU", "LOADED", "40HC", "SL55120", "REL-MAEU-3001", 32500, 3900, true, "GCT"},
    };
    for (const GateContainer &c : seeds)
        store.containers.insert(c.number, c);
    return store;
}

} // namespace yard::standin

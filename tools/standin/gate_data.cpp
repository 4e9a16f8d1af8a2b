#include "gate_data.h"

#include "ocean_booking_data.h"
#include "standin_server.h"

#include <boost/json/array.hpp>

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
    ingateUnit(inventory, move.equipmentNumber, move.equipmentType.toUpper(), yardName, move.equipmentSize,
               move.equipmentStatus);
    // The unit stands first now; its card shows what the gate wrote.
    boost::json::object &unit = inventory.yardUnits.front();
    if (const boost::json::value *in = unit.if_contains("lastDateIn"))
        unit["lastModifiedDate"] = *in;
    if (!move.line.isEmpty())
        unit["line"] = toJsonString(move.line);
    if (move.tare)
        unit["tare"] = gateWeight(*move.tare);
    if (move.maxWeight)
        unit["maxWeight"] = gateWeight(*move.maxWeight);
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

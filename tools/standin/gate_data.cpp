#include "gate_data.h"

namespace yard::standin {

GateHooks &gateHooks()
{
    static GateHooks hooks;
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

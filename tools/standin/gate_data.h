#pragma once

#include <QHash>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

namespace yard::standin {

// One gate move as the stand-in took it: what went through the gate, which
// way, and from and to where. A move of several units is one call per unit.
struct GateMove
{
    QString movementType;    // "INGATE" or "OUTGATE"
    QString equipmentType;   // "TRUCK", "CHASSIS", "TRAILER" or "CONTAINER"
    QString equipmentNumber;
    QString equipmentStatus; // "EMPTY" or "LOADED"; empty when the move names none
    QString equipmentSize;
    QString line;
    std::optional<double> tare;      // a container's weights, when the move sends them
    std::optional<double> maxWeight;
    QString seal;            // a container's seal and reference as the gate has them; empty: none
    QString reference;
    QString fromLocation;
    QString toLocation;
    QString movementDate;    // as the client sent it
    QString companyName;     // a truck's trucking company and driver as the gate has them; empty: none
    QString driverName;
};

// Where the gate's moves go beyond the gate's own records: the yard's
// inventory is kept elsewhere, and these tell it. Each may be empty.
struct GateHooks
{
    // Called once per unit gated in or out.
    std::function<void(const GateMove &move)> ingate;
    std::function<void(const GateMove &move)> outgate;
    // Whether a container is on one of the company's yards; none: the gate
    // answers from what it has seen itself.
    std::function<std::optional<bool>(const QString &equipmentNumber)> isOnYard;
};

// The hooks of this process's stand-in (main.cpp sets them).
GateHooks &gateHooks();

class OceanBookingStore;

// Hooks that tell the yard's inventory of each move: a unit gated in joins
// it at its yard, with what the gate wrote of it (line, size, status,
// weights, a container's seal and reference, the time); a unit gated out
// leaves it. `log` hears every move.
GateHooks inventoryGateHooks(OceanBookingStore *inventory, std::function<void(const GateMove &move)> log = {});
// What those hooks do with a unit gated in.
void ingateIntoInventory(OceanBookingStore &inventory, const GateMove &move);

// A container the container look-up knows.
struct GateContainer
{
    QString id;
    QString number;
    QString line;
    QString status;
    QString size;
    QString seal;
    QString lastReference;
    double maxWeight = 0;
    double tare = 0;
    bool onYard = false;
    QString bookingTerminal; // the first transload booking's terminal; empty: no booking
};

class TransloadStore;

// The gate's own records: the containers it knows, by number; and the yard
// inventory (following the transload workspace) that the look-up reads
// first: a unit it lists is on one of the company's yards, and the look-up
// answers with its record.
struct GateStore
{
    QHash<QString, GateContainer> containers;
    QPointer<OceanBookingStore> inventory;
    QPointer<TransloadStore> workspace;
};

GateStore seededGateStore();

} // namespace yard::standin

#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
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
    QString seal;            // a container's seals ("S1, S2") and reference as the gate has them; empty: none
    QString reference;
    QString fromLocation;
    QString toLocation;
    QString movementDate;    // as the client sent it
    QString companyName;     // a truck's trucking company and driver as the gate has them; empty: none
    QString driverName;
    QDateTime takenAt;       // when the stand-in took the move (UTC); invalid: now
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
// What those hooks do with a unit gated in. A unit new to the inventory
// shows only what the gate knows of it: its number, kind, line, size, seal,
// reference, status, weights, yard and this gate-in; nothing else.
void ingateIntoInventory(OceanBookingStore &inventory, const GateMove &move);

// A unit the gate's look-up knows: the seeded containers and every unit
// gated since.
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
    QString type = QStringLiteral("CONTAINER"); // TRUCK, CHASSIS, TRAILER or CONTAINER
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
    // The gate's file in the stand-in's data folder (gate.json), holding
    // every move taken, so that a restart knows the units gated since;
    // empty: the moves live in memory only.
    QString journalPath;
    QList<GateMove> journal;
};

GateStore seededGateStore();

// The gate's record of a unit after a move: its kind, what the move says
// of it, and whether it is on the yard now. Fills in the move what it left
// out and the record knows (a loaded container sends no seal).
void recordGateMove(GateStore &store, GateMove &move);
// Reads the moves of the journal file and takes each again: into the gate's
// records, and into the yard inventory when the store has one. Appends them
// to `store.journal`.
void replayGateJournal(GateStore &store);
// Writes `store.journal` to its file (nothing when it has none).
void saveGateJournal(const GateStore &store);

} // namespace yard::standin

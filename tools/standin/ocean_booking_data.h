#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <boost/json/array.hpp>
#include <boost/json/object.hpp>

#include <optional>

namespace yard {
struct ServedReply;
}

namespace yard::standin {

class LoadingInstructionStore;
class StandinServer;
class TaskListStore;
class TransloadStore;

// What an ocean booking adds to a booking of a transload order: its planning
// status, its vessel voyage and ports, and further transload orders it
// fills. Its containers are the transload store's.
struct StandinOceanBooking
{
    QString bookingId; // its `id`: the workspace booking's own, or a repeat's
    // The booking of the transload workspace its record is drawn from (its
    // `id`): the booking itself, or the one a repeat of a bigger day repeats.
    QString sourceId;
    int index = 0;     // its place in the sample, for the figures drawn from it
    // What the list is searched by, kept so that a search reads no record.
    QString bookingNumber;
    QString customer;
    QString status;
    bool shouldHold = false;
    bool allowSplit = false;
    QString portOfLoading;
    boost::json::object vesselVoyage;
    // Further orders (`transloadOrderId`, `transloadOrderNumber`) beside the
    // booking's own.
    QList<boost::json::object> moreOrders;
};

// The Planning section's data of the EASTPIER yard, tied to the rest of the
// stand-in: one ocean booking per booking of the transload orders (the
// containers assigned in the workspace show in it at once), the inbound
// units of the task lists as the orders' inbound equipment, and the inbound
// distribution plans sent to the yards.
//
// A list request reads only what it filters by; the records it sends are
// built for the rows of the page asked for alone.
class OceanBookingStore : public QObject
{
    Q_OBJECT
public:
    explicit OceanBookingStore(QObject *parent = nullptr);

    QList<StandinOceanBooking> bookings;
    QList<boost::json::object> distributionPlans; // newest release first
    // The number of each transload order, by its id.
    QHash<QString, QString> orderNumbers;

    // A day of `dayScale` holds that many times the sample's bookings (the
    // repeats under their own ids and numbers, with no containers yet) and
    // distribution plans.
    void seed(const TaskListStore *tasks, const LoadingInstructionStore *instructions,
              const TransloadStore *transload, int dayScale = 1);

    // The yard inventory of the three yards, in the inventory's record
    // shape: containers, trailers, railcars, trucks and chassis (300 and
    // more, `dayScale` times as many), the task lists' inbound units and the
    // workspace's containers among them. Picture addresses are paths
    // ("/yard-pictures/...") that the route makes absolute.
    QList<boost::json::object> yardUnits;
    // The moves between yards still in transit, in the in-transit row shape.
    QList<boost::json::object> yardMoves;
    // The served pictures' bytes, by name.
    QHash<QString, int> yardPictures; // a picture's name: the seed it is drawn from when asked for

    void seedYard(const TaskListStore *tasks, const TransloadStore *transload, int dayScale = 1);

    // The booking as the ocean booking list sends it, with the containers
    // its workspace booking holds now (each under the order it was assigned
    // for) and those that left, counted as every other list counts them.
    boost::json::object record(const StandinOceanBooking &booking, const TransloadStore *transload) const;
};

OceanBookingStore *oceanBookingStore(StandinServer &server);

// The yard inventory follows the transload workspace, the one record of its
// containers: a container assigned since joins it, and a unit that is a
// workspace container shows the container's seals, booking (its reference
// too), size, status and weights. Called before the inventory is read.
void followWorkspace(OceanBookingStore &store, const TransloadStore *transload);

// The Yard section's routes, on the store's yard inventory and moves.
void addYardRoutes(StandinServer &server, OceanBookingStore *store);

// A unit arrives at a gate of `yard`: it joins the yard inventory as the
// newest unit, or its record moves there when its number (any letter case)
// is known already. `equipmentType` is one of CONTAINER, TRAILER, RAILCAR,
// TRUCK, CHASSIS. Gives the unit's record as it stands now.
boost::json::object ingateUnit(OceanBookingStore &store, const QString &equipmentNumber, const QString &equipmentType,
                               const QString &yard, const QString &equipmentSize = QString(),
                               const QString &equipmentStatus = QString());
// A unit leaves by a gate: it is gone from the inventory and from the moves
// in transit. False when no unit has that number.
bool outgateUnit(OceanBookingStore &store, const QString &equipmentNumber);
// The dates of yard units: an ARRIVE moves them to `yard`, a RELEASE of a
// unit that is not empty is refused with "confirm" in its error until
// `confirmEmpty` says how (true: released as empty), an OUTGATE takes them
// out of the inventory. None when an id is no yard unit.
std::optional<ServedReply> setYardUnitDates(OceanBookingStore &store, const QString &action, const QString &date,
                                            const QString &yard, const QStringList &ids,
                                            std::optional<bool> confirmEmpty);
// The yard units of `ids` (those there are) show the release of `date`.
void markYardUnitsReleased(OceanBookingStore &store, const QStringList &ids, const QString &date);
// The track and sequence of yard units (a railcar's arrival); none when an
// id of the list is no yard unit.
std::optional<ServedReply> setYardUnitTrackSequence(OceanBookingStore &store, const boost::json::object &body);
// The tracks of a yard as the lookup "<Yard>YardTrack" lists them; empty
// for any other type.
boost::json::array yardTrackLookup(const QString &type);
// The PNG of a yard picture, drawn from its seed when it is asked for.
QByteArray yardPictureOf(int seed);

// The inbound units of the task lists whose work belongs to the order, as
// the Planning section's inbound equipment list sends them.
boost::json::array inboundUnitsOfOrder(const TaskListStore *tasks, const QString &orderId);

} // namespace yard::standin

#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QByteArray>
#include <QDate>
#include <QString>
#include <QUrl>

#include <boost/json/object.hpp>

namespace yard::standin {

class LoadingInstructionStore;
class StandinServer;
class TaskListStore;

// A booking of a transload order, as the booking list returns it (its
// container counts as they were seeded: bookingRecord() gives them as they
// stand).
struct StandinTransloadBooking
{
    QString transloadOrderId;
    boost::json::object record;
};

// How many containers a booking asked for and holds, by state: read from
// its containers, so every list that shows a booking shows the same counts.
struct BookingCounts
{
    int requested = 0;
    int assigned = 0; // in the yard and gone
    int loaded = 0;
    int partial = 0;
    int empty = 0;
};

// What the transload workspace reads: the bookings of the transload orders
// the task lists show, the containers assigned to each booking, the
// transactions recorded and the incomplete pallets in the warehouse. Kept as
// records so that later calls (assignments, transactions) can change them and
// a later read shows the change.
class TransloadStore : public QObject
{
    Q_OBJECT
public:
    explicit TransloadStore(QObject *parent = nullptr);

    QList<StandinTransloadBooking> bookings;
    // Containers by the booking row's id (the same as its `bookingId`): those
    // in the yard that the workspace lists. Each names the transload order
    // it was assigned for (`transloadOrderId`).
    QHash<QString, QList<boost::json::object>> containers;
    // The booking's other containers, in the ocean booking's shape: loaded
    // and gated out, and one still in the yard that was assigned without an
    // order.
    QHash<QString, QList<boost::json::object>> earlierContainers;
    // Every outbound and storage container of the yard, in the
    // available-equipment shape: one that is on no booking's list can be
    // assigned (its `age` is counted from its gate-in when it is read).
    QList<boost::json::object> yardContainers;
    // Each carries `transloadBookingId` besides the keys the client reads.
    QList<boost::json::object> transactions;
    QList<boost::json::object> incompletePallets;
    // The bytes of the containers' pictures, by the name under which
    // "/container-pictures/{name}" serves them.
    QHash<QString, QByteArray> pictures;

    // The container record of `equipmentId`, or null.
    boost::json::object *container(const QString &equipmentId);
    // Whether `equipmentId` is on a booking's list.
    bool isAssigned(const QString &equipmentId) const;
    // The containers that can be assigned now: storage ones or empty outbound
    // ones, with their age on `today`.
    QList<boost::json::object> availableContainers(bool storage, const QDate &today) const;
    // Takes a container off a booking's list (of `bookingId`, or of any for
    // storage): it can be assigned again, in the state it is in. False when
    // it was on none.
    bool unassign(const QString &equipmentId, const QString &bookingId, bool storage);

    const StandinTransloadBooking *booking(const QString &bookingId) const;
    BookingCounts countsOf(const QString &bookingId) const;
    // The booking row with its assigned and loaded counts, in all and per
    // size, as its containers stand.
    boost::json::object bookingRecord(const StandinTransloadBooking &booking) const;
    // An inbound unit's row (of the task lists or the dashboard) with the
    // totals of each transload booking it names as its containers stand:
    // requested, outstanding (not yet assigned), loaded and empty.
    void withBookingTotals(boost::json::object &unit) const;
    // Keeps a picture of `container` (its `equipmentId`) and lists it under
    // the container's `pictures`, with its address under `base`.
    void addPicture(boost::json::object &container, const QString &pictureType, const QString &pictureName,
                    QByteArray bytes, const QUrl &base);

    // The bookings of the loading-instruction screen's orders (or, without
    // it, one per order of the task lists' inbound units), containers for
    // them, a couple of transactions per order (`scale` times as many), and
    // the EASTPIER warehouse's incomplete pallets.
    void seed(const TaskListStore *tasks, const LoadingInstructionStore *instructions, int scale = 1);
};

// The store of a server that has the transload routes; null otherwise.
TransloadStore *transloadStore(StandinServer &server);

} // namespace yard::standin

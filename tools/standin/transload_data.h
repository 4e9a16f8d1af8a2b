#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QByteArray>
#include <QString>
#include <QUrl>

#include <boost/json/object.hpp>

namespace yard::standin {

class LoadingInstructionStore;
class StandinServer;
class TaskListStore;

// A booking of a transload order, as the booking list returns it.
struct StandinTransloadBooking
{
    QString transloadOrderId;
    boost::json::object record;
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
    // Containers by the booking row's id (the same as its `bookingId`).
    QHash<QString, QList<boost::json::object>> containers;
    // Each carries `transloadBookingId` besides the keys the client reads.
    QList<boost::json::object> transactions;
    QList<boost::json::object> incompletePallets;
    // The bytes of the containers' pictures, by the name under which
    // "/container-pictures/{name}" serves them.
    QHash<QString, QByteArray> pictures;

    // The container record of `equipmentId`, or null.
    boost::json::object *container(const QString &equipmentId);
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

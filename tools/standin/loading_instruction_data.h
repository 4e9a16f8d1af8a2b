#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <boost/json/object.hpp>

namespace yard::standin {

class StandinServer;
class TaskListStore;

// The loading instructions and bookings of the transload orders that the
// task lists' work belongs to. An inbound unit's instructions are those of
// the orders its bookings name; a storage cargo's are those of one order.
class LoadingInstructionStore : public QObject
{
    Q_OBJECT
public:
    explicit LoadingInstructionStore(QObject *parent = nullptr);

    // Instructions and bookings by transload order id, in reply order.
    QHash<QString, QList<boost::json::object>> instructionsByOrder;
    QHash<QString, QList<boost::json::object>> bookingsByOrder;
    // Which orders the work of an inbound unit or a storage cargo belongs to.
    QHash<QString, QStringList> ordersOfInbound;
    QHash<QString, QStringList> ordersOfStorage;

    // Builds the orders from the task lists' rows (their transload bookings),
    // or a small set of its own when there are none.
    void seed(const TaskListStore *tasks);
};

// The store of a server that has the loading-instruction routes; null
// otherwise.
LoadingInstructionStore *loadingInstructionStore(StandinServer &server);

} // namespace yard::standin

#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <boost/json/object.hpp>

namespace yard::standin {

class StandinServer;

// An inbound unit (railcar or container) with work at a yard on a day.
struct StandinInboundTask
{
    QString yard;
    QDateTime scheduled;        // when the work is due (UTC)
    bool printingRequired = false; // a booking it serves needs labels
    boost::json::object record; // the row as the task list returns it
};

// Cargo held in storage at a yard.
struct StandinStorageCargo
{
    QString yard;
    QDate scheduleDate;         // the day it is scheduled to move (UTC date)
    boost::json::object record;
};

// The pallets of one inbound unit in temporary storage.
struct StandinTemporaryPallets
{
    boost::json::object record;
};

// The day's work of the yards: what the three task-list endpoints read.
// Rows are kept as records so that other endpoints can change them and a
// later read shows the change.
class TaskListStore : public QObject
{
    Q_OBJECT
public:
    explicit TaskListStore(QObject *parent = nullptr);

    QList<StandinInboundTask> inbound;
    QList<StandinStorageCargo> storage;
    QList<StandinTemporaryPallets> temporary;

    // The EASTPIER yard's work: 50 inbound units due on `today` (local time)
    // and a few on the days around it, storage cargo and temporary storage;
    // `scale` times the units and the storage rows.
    void seed(const QDate &today, int scale = 1);
};

// The store of a server that has the task-list routes; null otherwise.
TaskListStore *taskListStore(StandinServer &server);

} // namespace yard::standin

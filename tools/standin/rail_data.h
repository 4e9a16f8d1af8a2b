#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <boost/json/object.hpp>

#include <optional>

namespace yard {
struct ServedReply;
}

namespace yard::standin {

class StandinServer;

// The scheduled equipment of the sample yards and the railcars on the
// tracks of EASTPIER and BAYSIDE: two railcars reported for one slot, one
// beyond its track's slots, released, outgated, held and loaded ones. What
// the Schedule section and the rail-spotting editors write (track
// sequences, release and outgate dates, holds) stays for later reads.
class RailStore : public QObject
{
    Q_OBJECT
public:
    explicit RailStore(int dayScale, QObject *parent = nullptr);

    // The scheduled rows of `yard` whose number holds `search`.
    QList<boost::json::object> schedule(const QString &yard, const QString &search) const;
    // The railcars reported on the tracks of `yard`.
    QList<boost::json::object> spotted(const QString &yard) const;
    // The railcars of `yard` not outgated, searched by number.
    QList<boost::json::object> notOutgated(const QString &yard, const QString &search) const;

    // Whether every id names one of the railcars here.
    bool ownsAll(const QStringList &ids) const;
    // An arrival, release or outgate of railcars here; a release of a loaded railcar
    // asks for confirmation unless `confirmEmpty` says how.
    ServedReply setDates(const QString &action, const QString &date, const QStringList &ids,
                         std::optional<bool> confirmEmpty);
    // The arrival of scheduled containers (not railcars); none when an id
    // is none of them.
    std::optional<ServedReply> arriveScheduledContainers(const QString &date, const QStringList &ids);
    bool ownsRailcar(const QString &id) const;
    ServedReply setTrackSequence(const boost::json::object &body);
    ServedReply setHold(const QStringList &ids, const QStringList &reasons);

    // The railcar spotting reports of `yard`, newest first: at BAYSIDE the
    // last switch delivery's report (and an older one), elsewhere none.
    QList<boost::json::object> spottingReports(const QString &yard) const;
    // When the last switch delivery at BAYSIDE arrived (UTC; invalid: none).
    void setLastSwitchDelivery(const QDateTime &arrivedUtc) { m_lastSwitchDelivery = arrivedUtc; }
    // A switch delivery: refused at BAYSIDE within 8 hours of the last one,
    // refused listing the railcars that are not empty until the operator
    // confirms them (which releases them); then every railcar is placed in
    // its slot with the arrival as its arrival date.
    ServedReply switchDelivery(const boost::json::object &body);

private:
    struct Railcar
    {
        QString yard;
        boost::json::object record; // the spotting record (id, number, track, sequence, tracking...)
    };
    Railcar *find(const QString &id);
    boost::json::object scheduleRowOf(const Railcar &railcar) const;

    QList<Railcar> m_railcars;
    QList<boost::json::object> m_containers; // scheduled containers, with "yardLocation"
    QDateTime m_lastSwitchDelivery;
};

// The store of `server`, made on first use.
RailStore *railStore(StandinServer &server);

} // namespace yard::standin

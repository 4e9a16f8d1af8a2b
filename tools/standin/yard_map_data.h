#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <boost/json/object.hpp>

#include <functional>
#include <optional>

namespace yard::standin {

class StandinServer;
class TransloadStore;

// The yard map: a few bays in each of the three mapped yards, and a few
// hundred containers placed in them, the EASTPIER ones led by the
// containers of the transload bookings; a larger day scale grows the bays,
// their rows and the placements (EASTPIER: 6,000 at 100). Placements created
// and moved while the stand-in runs are kept, and with a data folder kept
// across restarts (keepIn()).
class YardMapStore : public QObject
{
    Q_OBJECT
public:
    explicit YardMapStore(QObject *parent = nullptr);

    // Bays by yard code, ascending by bay number.
    QHash<QString, QList<boost::json::object>> spots;
    // Every yard's placements, oldest first.
    QList<boost::json::object> placements;

    void seed(const TransloadStore *transload, int dayScale = 1);

    // The bay of a yard with this number, or null.
    const boost::json::object *bay(const QString &yard, qint64 bayNumber) const;
    // The placement with this id, or null.
    boost::json::object *placement(const QString &id);
    // The placement in position of the yard that fills the cell, other than
    // `exceptId`; null when it is free.
    const boost::json::object *occupant(const QString &yard, qint64 bay, qint64 row, qint64 tier,
                                        const QString &exceptId = {}) const;
    // Whether a placement other than `exceptId` stands in the cell with its
    // main slot (and so holds up the tier above).
    bool supports(const QString &yard, qint64 bay, qint64 row, qint64 tier, const QString &exceptId) const;
    // A new placement id.
    QString nextId();

    // Keeps the placements in `file` (JSON, written whole and atomically
    // after every create and move) for a stand-in of the same day scale:
    // when the file holds the placements of one, they replace the seeded
    // ones now, and a restart finds them as they were left. A file that
    // does not read, or was written at another day scale, is left alone
    // (logged) and the seeded map stands until the next change writes it.
    // False when the file existed and was not taken. Called once, after
    // seed().
    bool keepIn(const QString &file, int dayScale, const std::function<void(const QString &)> &log = {});
    // Writes the placements to the file given to keepIn(); nothing without one.
    void save() const;

Q_SIGNALS:
    // A placement was created or moved (the placement as it stands now).
    void placementChanged(const boost::json::object &placement);

private:
    int m_next = 1;
    QString m_file;
    int m_dayScale = 1;
};

// The store of a server that has the yard-map routes; null otherwise.
YardMapStore *yardMapStore(StandinServer &server);

} // namespace yard::standin

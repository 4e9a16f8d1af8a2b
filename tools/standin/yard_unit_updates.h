#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <boost/json/object.hpp>
#include <boost/json/value.hpp>

namespace yard::standin {

class OceanBookingStore;
class TransloadStore;

// A hold of yard units: each unit of the yard inventory among `ids` gets one
// holding per reason, dated `holdDate`. Gives the ids that are no yard unit
// (the rail store's railcars, or unknown ones).
QStringList holdYardUnits(OceanBookingStore &store, const QStringList &ids, const QStringList &reasons,
                          const QString &holdDate);

// The reasons of the unit's holds still in force, in the order placed.
QStringList activeHoldReasons(const boost::json::object &unit);

// The unit as a reply shows it: a unit on hold has the assignment HOLD,
// which the yard's cards and details show; its status stays as it is.
void showHold(boost::json::object &unit);

// An inspection received for a yard unit joins its inspections, with its
// comment and general condition, and its picture (when it has one) its
// pictures, served from the picture store of the transload containers.
// Nothing for an id that is no yard unit.
void recordYardInspection(OceanBookingStore &store, TransloadStore *pictures, const QUrl &base,
                          const QString &equipmentId, const boost::json::object &received,
                          const QString &pictureName, const QByteArray &bytes);

// The record a change of equipment `id` belongs in: the workspace's
// container when the id, or the number of the yard unit of that id, is one
// of the workspace's (the yard unit follows it), else the yard unit. Null
// when the id is neither. `isYardUnit` says which it is.
boost::json::object *changedEquipment(OceanBookingStore *yards, TransloadStore *transload, const QString &id,
                                      bool *isYardUnit);

// Keeps a picture received for a yard unit and lists it among the unit's
// pictures; the picture's address.
QString addYardPicture(boost::json::object &unit, TransloadStore *pictures, const QUrl &base, const QString &unitId,
                       const QString &pictureType, const QString &pictureName, const QString &uploadedBy,
                       const QString &uploadDate, const QByteArray &bytes);

} // namespace yard::standin

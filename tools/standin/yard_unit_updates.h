#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace yard::standin {

class OceanBookingStore;
class TransloadStore;

// A hold of yard units: each unit of the yard inventory among `ids` gets one
// holding per reason, dated `holdDate`. Gives the ids that are no yard unit
// (the rail store's railcars, or unknown ones).
QStringList holdYardUnits(OceanBookingStore &store, const QStringList &ids, const QStringList &reasons,
                          const QString &holdDate);

// An inspection received for a yard unit joins its inspections, and its
// picture (when it has one) its pictures, served from the picture store of
// the transload containers. Nothing for an id that is no yard unit.
void recordYardInspection(OceanBookingStore &store, TransloadStore *pictures, const QUrl &base,
                          const QString &equipmentId, const QString &inspectionType, const QString &inspectedBy,
                          const QString &inspectionDate, const QString &pictureName, const QByteArray &bytes);

} // namespace yard::standin
